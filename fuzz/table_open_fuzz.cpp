// Feeds arbitrary bytes to the table open path as a table file (with a
// memo file beside it), then walks the table with DELETED on, so that every
// record's mark is read, and reads every field of every record.
//
// The handler answers as the default handler's quiet paths do: default
// when allowed, else a quit request, which unwinds and is cleared here.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tables/table_runtime.h"

namespace {

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The directory the files are written in: a fresh one, the working
// directory from the first input on, removed with its files at exit.
class WorkDirectory {
 public:
  WorkDirectory() : path_((std::filesystem::temp_directory_path() / "qm-fuzz-XXXXXX").string()) {
    if (::mkdtemp(path_.data()) == nullptr || ::chdir(path_.c_str()) != 0) std::abort();
  }
  ~WorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

 private:
  std::string path_;
};

void enter_work_directory() { static const WorkDirectory directory; }

void walk(tables::WorkAreas& areas) {
  areas.go_top();
  for (int steps = 0; !areas.at_end() && steps < 10000; ++steps) {
    tables::WorkArea* area = areas.current_area();
    for (std::size_t i = 1; area != nullptr && i <= area->fields.size(); ++i) {
      core::Value value;
      areas.field_value(i, value);
    }
    areas.skip_records();
  }
  areas.skip_records(core::Value::whole(-3));
  areas.skip_records(core::Value::whole(0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_work_directory();
  // The same bytes serve as the memo file of every memo type.
  write_bytes("fuzz.dbf", data, size);
  for (const char* memo : {"fuzz.dbt", "fuzz.fpt", "fuzz.smt"}) write_bytes(memo, data, size);

  // The handler runs only once the runtime is built.
  tables::TableRuntime runtime([&runtime](core::RuntimeError& e) {
    if (e.can_default()) return core::Value::logical(false);
    runtime.core.call_stack.request_quit();
    return core::Value();
  });
  runtime.core.settings.put(core::setting::deleted, core::Value::logical(true));
  tables::WorkAreas& areas = runtime.work_areas;
  try {
    tables::TableToOpen table("fuzz");
    table.shared = true;
    table.read_only = true;
    if (areas.open_table(table))
      walk(areas);
  } catch (const core::QuitUnwind&) {
    runtime.core.call_stack.clear_quit();
  }
  areas.close_all_tables();
  return 0;
}
