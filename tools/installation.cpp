#include "tools/installation.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/change_setting.h"
#include "core/file_name_options.h"
#include "platform/file_search.h"
#include "platform/name_resolution.h"
#include "platform/working_directory.h"
#include "report/descramble.h"
#include "tools/runtime_services.h"
#include "tools/tool_failure.h"
#include "values/compare.h"
#include "values/operators.h"
#include "variables/name_test.h"

namespace tools {
namespace {

using core::Value;

constexpr std::array<const char*, 2> kControlFiles = {"CONTROLE.OVL", "CONTROLE.IC"};
constexpr const char* kTableTested = "FIRMAS.DAT";
constexpr const char* kTableOpened = "firmas.dat";
constexpr const char* kRoutineName = "INVENTORY";
constexpr const char* kModuleName = "quillmark-control";
constexpr int kNameTestOptions = 11;

// A failure the report meets without an error: a file it does not find.
class InstallationFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InstallationReader {
 public:
  explicit InstallationReader(InstallationInfo& info) : info_(info) {}

  void read() {
    core::call_routine(s_.call_stack, kRoutineName, kModuleName, [&] {
      restore_control_file();
      info_.numemp = joined_text("NUMEMP", "Numero de Empresas:");
      core::change_setting(s_.settings, s_.errors, core::setting::deleted, Value::text("off"));
      info_.companies = counted_companies();
      info_.company_name = unscrambled("NOMEMP1001", report::kNameOffsets);
      info_.copy_id = joined_text("NVERSAO1", "Copia: ");
      info_.disk_number = unscrambled("NO_HD", report::kNumberOffsets);
      if (names_something("NO_US1")) info_.users = unscrambled("NO_US1", report::kNumberOffsets);
    });
  }

  // The name of the file or variable the failing step was about, when the
  // runtime's message does not name it.
  const std::string& step() const { return step_; }

 private:
  bool exists(const char* name) {
    return platform::file_exists(name, core::file_name_options(s_.settings));
  }

  void restore_control_file() {
    for (const char* name : kControlFiles) {
      if (!exists(name)) continue;
      info_.control_file = platform::resolve_file_name(name);
      step_ = *info_.control_file;
      variables::RestoreRequest restore(name);
      restore.additive = true;
      variables::restore_memory_file(s_, s_.store, restore);
      return;
    }
    throw InstallationFailure("no control file: neither CONTROLE.OVL nor CONTROLE.IC found");
  }

  std::uint32_t counted_companies() {
    step_.clear();
    if (!exists(kTableTested)) throw InstallationFailure("no companies table: FIRMAS.DAT not found");
    tables::TableToOpen table(kTableOpened);
    table.shared = true;
    s_.work_areas.open_table(table);
    s_.work_areas.go_top();
    std::uint32_t count = 0;
    while (!s_.work_areas.at_end()) {
      ++count;
      s_.work_areas.skip_records();
    }
    return count;
  }

  // A text the report joins to its label: any other kind fails the join.
  std::string joined_text(const char* name, const char* label) {
    step_ = name;
    Value value = s_.store.read_name(name);
    values::add(s_.errors, Value::text(label), value);
    return value.as_text();
  }

  std::string unscrambled(const char* name, report::OffsetPair offsets) {
    step_ = name;
    Value text = report::LESENHA(s_, s_.store.read_name(name), Value::whole(offsets.even_offset),
                                 Value::whole(offsets.odd_offset));
    return text.as_text();
  }

  // The report's test: the name test's answer differs from "U".
  bool names_something(const char* name) {
    std::string type = variables::expression_type(s_.store, name, kNameTestOptions);
    return values::compare_text(s_.settings, type, "U") != 0;
  }

  InstallationInfo& info_;
  RuntimeServices s_;
  std::string step_;
};

// The system's words for a failure; lack of memory as the rest of the
// inventory words it.
std::string reason_text(const std::error_code& error) {
  if (error == std::errc::not_enough_memory) return "out of memory";
  return error.message();
}

// The runtime's message, with the file or variable it was about in front
// when it does not name it itself.
std::string failure_text(const std::string& message, const std::string& step) {
  if (step.empty() || message.find(step) != std::string::npos) return message;
  return step + ": " + message;
}

}  // namespace

InstallationInfo read_installation(const std::string& directory) {
  InstallationInfo info;
  info.directory = directory;
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::status(directory, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    info.error = "cannot read the directory: " + error.message();
    return info;
  }
  if (!std::filesystem::is_directory(status)) {
    info.error = std::filesystem::exists(status) ? "not a directory" : "no such directory";
    return info;
  }
  // Read from inside, as the report runs: the directory's name never
  // passes through the runtime's file-name rules.
  platform::DirectoryVisit visit(directory);
  if (!visit.entered()) {
    info.error = "cannot read the directory: " + reason_text(visit.failure());
    return info;
  }
  InstallationReader reader(info);
  try {
    reader.read();
  } catch (const InstallationFailure& e) {
    info.error = e.what();
  } catch (const RuntimeFailure& e) {
    info.error = failure_text(e.what(), reader.step());
  }
  if (!visit.leave()) {
    throw ToolFailure("cannot return to the working directory: " + reason_text(visit.failure()));
  }
  return info;
}

}  // namespace tools
