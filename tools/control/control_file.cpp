/*
 * Writes a control file from a list of variables, and reads such a file into records. Writing goes
 * through the runtime's variable store and its memory-file writer; the same open file is then read
 * back and compared, and committed only when every variable has returned with its value. Reading
 * collects records until the reader stops and describes an early stop in `damage` without
 * throwing, so the records before the damage remain usable. A file that cannot be opened does
 * throw.
 */
#include "tools/control/control_file.h"

#include <cstdint>
#include <optional>

#include "core/file_name_options.h"
#include "platform/file.h"
#include "platform/file_entry.h"
#include "platform/file_names.h"
#include "platform/os_error.h"
#include "tools/shared/output_file.h"
#include "tools/shared/refused_open.h"
#include "tools/shared/runtime_services.h"
#include "tools/shared/shown_text.h"
#include "tools/shared/tool_failure.h"
#include "variables/memory_file.h"

namespace tools {
namespace {

constexpr const char* kRoutineName = "CONTROL";
constexpr const char* kModuleName = "quillmark-control";

// The writer completes the name (directory, extension, length); the tool
// writes only names it keeps as they are.
void expect_name_kept(const std::string& path, const core::Settings& settings) {
  // Puts the path through the steps of splitting, merging and converting under the current
  // settings. Any difference means the file would get another name than the user asked for, so it
  // is refused.
  platform::FileNameOptions options = core::file_name_options(settings);
  std::string completed = platform::convert_file_name(
      platform::merge_file_name(platform::split_file_name(path, options), options), options);
  if (completed != path) {
    throw ToolFailure(shown_given(path) + ": the runtime would write this file as \"" +
                      shown_given(completed) + "\"");
  }
}

// The services are created for this one save, so the variables of another save cannot get into the
// file.
void save_variables(const WriteRequest& request, OutputFile& out) {
  RuntimeServices s;
  // The file is written under the name given, with no ".mem" added.
  s.core.settings.put(core::setting::defextensions, core::Value::logical(false));
  // Has to follow the change of defextensions, since the name options are derived from the
  // settings.
  expect_name_kept(request.path, s.core.settings);
  try {
    core::call_routine(s.core.call_stack, kRoutineName, kModuleName, [&] {
      for (const Assignment& a : request.variables) s.variables.assign_variable(a.name, a.value);
      variables::SaveRequest save(out.path());
      save.long_names = request.long_names;
      variables::save_memory_file(s.core, s.variables, save, out.file());
    });
  } catch (const RuntimeFailure& e) {
    fail_to_write(out.path(), e.os_code());
  }
}

// `a` as written, `b` as read back.
bool same_value(const core::Value& a, const core::Value& b) {
  if (a.kind() != b.kind()) return false;
  if (a.is_number()) {
    // Width and decimals belong to the stored number: 12.5 with one decimal and 12.50 with two are
    // equal as doubles but differ here.
    return a.as_double() == b.as_double() && a.width() == b.width() && a.decimals() == b.decimals();
  }
  return a == b;
}

// Every variable, once, with its value: the writer's silent write failures
// (a full disk) show here.
bool holds_all(const ControlFileContents& contents, const std::vector<Assignment>& variables) {
  // With equal counts, finding each variable below also proves that there is no extra record,
  // provided the names in the request are distinct. The order is not compared.
  if (contents.damage || contents.records.size() != variables.size()) return false;
  for (const Assignment& a : variables) {
    bool found = false;
    for (const variables::MemoryRecord& r : contents.records) {
      found = found || (r.name == a.name && same_value(a.value, r.value));
    }
    if (!found) return false;
  }
  return true;
}

using Ending = variables::MemoryFileReader::Ending;
using Fault = variables::RestoreFailure::Fault;

// "the record of NAME", or its place when it has no name.
std::string record_named(const std::string& name, std::size_t place) {
  return name.empty() ? "record " + std::to_string(place) : "the record of " + name;
}

// Why the records stopped before the end byte, or nothing when they ran
// up to it. `read` are the records read whole.
std::optional<std::string> ending_damage(const variables::MemoryFileReader& reader,
                                         const std::vector<variables::MemoryRecord>& read) {
  // A file that stops between records is told apart from one that stops inside a record's header.
  // After three whole records the first is "cut after" the third, and the second is "cut inside"
  // the fourth, called "record 4" if its name was not read. With no whole record there is nothing
  // to name, so the file is called empty or not a control file.
  switch (reader.ending()) {
    case Ending::end_byte:
      return std::nullopt;
    case Ending::end_of_file:
      if (read.empty()) return "empty";
      return "cut after " + record_named(read.back().name, read.size()) +
             ": the end byte is missing";
    case Ending::cut_header:
      if (read.empty()) return "not a control file";
      return "cut inside " + record_named(reader.cut_name(), read.size() + 1);
  }
  return std::nullopt;
}

// `record` is the one the reader was filling when it failed, so its name may be empty; `place`
// counts from 1 and stands in for it.
std::string failure_damage(const variables::RestoreFailure& failure,
                           const variables::MemoryRecord& record, std::size_t place) {
  switch (failure.fault) {
    case Fault::cut_value:
      return "cut inside " + record_named(record.name, place);
    case Fault::unknown_type:
      // An unknown type in the very first record points to a file of another kind; after good
      // records it is damage to that one record.
      if (place == 1) return "not a control file";
      return record_named(record.name, place) + " has a type that no reader knows (" + failure.first + ")";
    case Fault::empty_text:
      return record_named(record.name, place) + " is a text of stored length 0";
  }
  return "damaged " + record_named(record.name, place);
}

}  // namespace

std::string write_control_file(const WriteRequest& request) {
  OutputFile out(request.path, request.replace);
  save_variables(request, out);
  // Saving leaves the position behind the last byte written, so without this the read back would
  // not start at the first record.
  const platform::SizeResult start = out.file().seek(0);
  if (start.os_error != 0) fail_to_write(out.path(), start.os_error);
  ControlFileContents written = read_control_records(out.file(), request.long_names);
  if (!holds_all(written, request.variables)) {
    // `damage` is empty when the file reads without error but a record is absent or differs; the
    // question about the disk is the text for that case.
    throw ToolFailure(shown_given(out.path()) + ": the file does not read back as written (" +
                      written.damage.value_or("is the disk full?") + ")");
  }
  // Comes after the comparison, so a file that did not read back correctly is never committed.
  return out.commit();
}

ControlFileContents read_control_file(const std::string& path, bool long_names) {
  const platform::Directory working_directory;
  platform::OpenResult opened = platform::open_file(working_directory, path,
                                                    platform::Access::read_only,
                                                    platform::Share::shared);
  if (!opened.ok()) {
    // Asked before the system's error text is used, so that a directory is reported as one
    // whatever code the failed open gave.
    if (platform::entry_kind(working_directory, path).kind == platform::EntryKind::directory) {
      throw ToolFailure(path + ": is a directory");
    }
    std::string reason = platform::os_error_text(opened.os_error);
    // Where refused_open has an explanation, it replaces the plain system text.
    if (auto refusal = refused_open(working_directory, path, platform::Access::read_only,
                                    opened.os_error)) {
      reason = refusal->reason;
    }
    throw ToolFailure(shown_given(path) + ": cannot open: " + reason);
  }
  return read_control_records(opened.file, long_names);
}

ControlFileContents read_control_records(platform::File& file, bool long_names) {
  // The reader's callback can return only a byte count, so an error code is kept here on the side;
  // otherwise a failed read would pass for the end of the file.
  std::uint16_t read_error = 0;
  variables::MemoryFileReader reader(
      [&](char* buffer, std::size_t count) {
        platform::IoResult r = file.read(buffer, count);
        if (r.os_error != 0) read_error = r.os_error;
        return r.bytes;
      },
      long_names ? variables::kLongLayout : variables::kShortLayout);
  ControlFileContents contents;
  variables::MemoryRecord record;
  for (;;) {
    variables::MemoryFileReader::Step step = reader.next(record);
    // Tested before the step, because a reader that got too few bytes may report an end or a cut
    // record, and the read error is the real cause. The record of this step is not added.
    if (read_error != 0) {
      contents.damage = "read error: " + platform::os_error_text(read_error);
      return contents;
    }
    if (step == variables::MemoryFileReader::Step::end) {
      contents.damage = ending_damage(reader, contents.records);
      return contents;
    }
    if (step == variables::MemoryFileReader::Step::failed) {
      // The failed record is not in the list, so after two whole records its place is 3.
      contents.damage = failure_damage(reader.failure(), record, contents.records.size() + 1);
      return contents;
    }
    contents.records.push_back(record);
  }
}

}  // namespace tools
