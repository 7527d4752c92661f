/*
 * Changes one numbered setting and hands back the value it had before. The definition found for
 * the number decides which routine takes the new value, and that routine tests the value's type
 * before storing anything. A value of an unsuitable type is passed over silently, while a refused
 * negative number goes to the error launcher and leaves the setting as it was. Text settings that
 * name an output file have a second effect: the file in use is closed and the newly named one
 * opened. The old value is copied before any of this, since the routines overwrite it in the
 * shared settings.
 */
#include "core/change_setting.h"

#include <cerrno>

#include "core/error_codes.h"
#include "core/subsystem_codes.h"
#include "platform/ascii_case.h"

namespace core {
namespace {

constexpr int kDefaultErrorLoop = 8;
constexpr int kDefaultBackgroundTick = 1000;

using platform::ascii_upper;

// A number missing from this list may be negative: it is stored as it stands or goes through
// adjusted_number first, so a typeahead of -5 becomes 16.
bool rejects_negative(int number) {
  switch (number) {
    case setting::decimals:
    case setting::epoch:
    case setting::margin:
    case setting::message:
    case setting::videomode:
    case setting::mblocksize:
    case setting::autorder:
    case setting::autoshare:
    case setting::backgroundtick:
      return true;
    default:
      return false;
  }
}

// A number, or a one-byte text taken as its code; nothing otherwise.
std::optional<std::int64_t> whole_from(const Value& v) {
  if (v.is_number()) return v.as_truncated();
  if (v.is_text() && v.as_text().size() == 1) {
    // The cast keeps bytes above 127 positive where char is signed: byte 0xE9 gives 233, not -23,
    // which change_number could refuse as negative. "A" gives 65.
    return static_cast<unsigned char>(v.as_text()[0]);
  }
  return std::nullopt;
}

// Zero stands for the default in two settings: errorloop 0 becomes 8 and backgroundtick 0 becomes
// 1000. A stored errorloop of 0 would make the launcher stop at the first error, as it compares
// its depth with this limit. For typeahead zero is kept, and other values are held to 16..4096, so
// 5 gives 16 and 5000 gives 4096.
std::int64_t adjusted_number(int number, std::int64_t n) {
  if (number == setting::errorloop && n == 0) return kDefaultErrorLoop;
  if (number == setting::backgroundtick && n == 0) return kDefaultBackgroundTick;
  if (number == setting::typeahead && n != 0) return n < 16 ? 16 : (n > 4096 ? 4096 : n);
  return n;
}

void change_number(Settings& settings, ErrorLauncher& errors, int number, const Value& value) {
  auto n = whole_from(value);
  if (!n) return;
  // Tested before the put, so a refused number never reaches the settings. The handler's answer is
  // not used.
  if (*n < 0 && rejects_negative(number)) {
    errors.raise_base(kArgumentError, kNegativeSettingSubcode, "change_setting",
                      {Value::whole(number), value});
    return;
  }
  settings.put(number, Value::whole(adjusted_number(number, *n)));
}

// Null means that the setting names no output file; change_text relies on this to decide whether
// to reopen one.
OutputFile* output_file_of(Settings& settings, int number) {
  switch (number) {
    case setting::altfile: return &settings.alternate_file();
    case setting::extrafile: return &settings.extra_file();
    case setting::printfile: return &settings.printer_file();
    default: return nullptr;
  }
}

const char* default_extension_of(int number) {
  return number == setting::altfile ? ".txt" : ".prn";
}

// A dot counts only after the last separator of either style: "out.d/list" has its dot at 3 and
// its slash at 5, so it has no extension. A trailing dot, as in "list.", does count and keeps the
// default extension off.
bool has_extension(const std::string& name) {
  auto slash = name.find_last_of("/\\");
  auto dot = name.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Closes the old output file and opens the new one. A failure leaves the
// output closed; it is reported as a create error with the OS code.
void reopen_output_file(Services& services, int number, const std::string& name, bool append) {
  // The number must be one of the three that output_file_of knows, since the pointer is used
  // without a test.
  Settings& settings = services.settings;
  OutputFile* file = output_file_of(settings, number);
  // The old file is closed before the new name is looked at, so an empty name simply ends the
  // output. The end mark is never asked for on the printer file.
  file->close(number != setting::printfile && settings.logical(setting::eof_mark));
  if (name.empty()) return;
  std::string full = has_extension(name) ? name : name + default_extension_of(number);
  if (!file->open(services.directory, full, append)) {
    // The flag lets the handler answer false, after which the program goes on without this output.
    // A new attempt needs another change of the setting.
    services.errors.raise_base_os(kCreateError, kOutputFileCreateSubcode, full,
                                  file->open_error(), flag_can_default);
  }
}

void change_text(Services& services, int number, const Value& value,
                 const std::optional<Value>& extra) {
  if (!value.is_text()) return;
  Settings& settings = services.settings;
  // Stored before the file is opened, so the setting keeps the new name even when the open fails,
  // and without the extension added for opening.
  settings.put(number, Value::text(value.as_text()));
  // The century flag follows the date format: "mm/dd/yyyy" turns it on, "mm/dd/yy" turns it off.
  if (number == setting::date_format) {
    settings.set_century(format_has_century(value.as_text()));
  }
  if (output_file_of(settings, number) != nullptr) {
    bool append = extra && extra->is_logical() && extra->as_logical();
    reopen_output_file(services, number, value.as_text(), append);
  }
}

void change_logical(Settings& settings, int number, const Value& value) {
  if (value.is_logical()) {
    settings.put(number, value);
  } else if (value.is_text()) {
    // A text that is neither ON nor OFF leaves the setting unchanged.
    if (auto b = logical_from_text(value.as_text())) settings.put(number, Value::logical(*b));
  }
}

// The name and the append flag change independently: a value that is not text still lets a logical
// `extra` set the flag.
void change_errorlog(Settings& settings, const Value& value, const std::optional<Value>& extra) {
  if (value.is_text()) settings.put(setting::errorlog, Value::text(value.as_text()));
  if (extra && extra->is_logical()) settings.set_errorlog_append(extra->as_logical());
}

}  // namespace

std::optional<bool> logical_from_text(const std::string& text) {
  // The size tests come first so that short texts are not read past their end. Only the beginning
  // matters: "only" gives true, while "OF" gives nothing.
  if (text.size() >= 2 && ascii_upper(text[0]) == 'O' && ascii_upper(text[1]) == 'N') return true;
  if (text.size() >= 3 && ascii_upper(text[0]) == 'O' && ascii_upper(text[1]) == 'F' &&
      ascii_upper(text[2]) == 'F') {
    return false;
  }
  return std::nullopt;
}

bool format_has_century(const std::string& format) {
  auto first = format.find_first_of("yY");
  if (first == std::string::npos) return false;
  // Later runs are not looked at, so "yy-yyyy" counts 2 and gives false.
  std::size_t run = 0;
  while (first + run < format.size() && ascii_upper(format[first + run]) == 'Y') ++run;
  return run >= 4;
}

Value change_setting(Services& services, int number, const std::optional<Value>& value,
                     const std::optional<Value>& extra) {
  Settings& settings = services.settings;
  const SettingDefinition* definition = find_setting(number);
  if (definition == nullptr) return Value();
  Value previous = settings.get(number);
  if (!value) return previous;
  switch (definition->kind) {
    case SettingKind::logical: change_logical(settings, number, *value); break;
    case SettingKind::number: change_number(settings, services.errors, number, *value); break;
    case SettingKind::text:
    case SettingKind::character: change_text(services, number, *value, extra); break;
    case SettingKind::text_and_logical: change_errorlog(settings, *value, extra); break;
  }
  return previous;
}

}  // namespace core
