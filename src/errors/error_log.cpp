#include "errors/error_log.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/error_codes.h"
#include "core/file_name_options.h"
#include "errors/build_info.h"
#include "errors/error_texts.h"
#include "errors/log_text.h"
#include "errors/program_lines.h"
#include "errors/subsystem_codes.h"
#include "platform/ascii_case.h"
#include "platform/file.h"
#include "platform/file_names.h"
#include "platform/os_error.h"
#include "platform/replacement_file.h"
#include "values/compare.h"
#include "values/dates.h"
#include "values/value_text.h"

namespace errors {
namespace {

// The old log is copied behind the new entry in pieces of this size.
constexpr std::size_t kCopyPieceSize = 10;
// Width of the headers that do not follow the screen's width.
constexpr int kFixedHeaderWidth = 79;
constexpr int kFirstWorkArea = 1;
constexpr int kLastWorkArea = 600;
// Routine names in the trace lines are padded or cut to this width.
constexpr std::size_t kTraceNameWidth = 21;
constexpr const char* kFreeSpaceService = "free_disk_space";
constexpr std::uint64_t kBytesPerKilobyte = 1024;

// ---- Choosing and opening the file ----

// The entry is written to a new file beside the log, which takes the log's
// place once it is complete; in append mode the old log is copied behind the
// entry first. The directory thus holds the old log or the whole new one at
// every moment. An entry cut short, or one whose old log is there but cannot
// be read, stays in the side file, and the log keeps its contents.
struct LogTarget {
  std::unique_ptr<platform::ReplacementFile> entry;
  platform::File old;          // the log being replaced, in append mode
  bool old_unreadable = false;  // append mode, and the log is there but cannot be read
};

// A name that already is the default log (by the text comparison of the
// EXACT setting) gets no second try under that name.
bool names_default_log(const std::string& name, const core::Settings& settings) {
  return values::compare_text(settings, platform::ascii_lower(name), kDefaultErrorLog) == 0;
}

// Starts the new log beside `name`; in append mode opens the old log to be
// copied behind the entry.
LogTarget begin_log(const platform::Directory& directory, const std::string& name,
                    const std::string& side_name, bool append) {
  LogTarget target;
  target.entry = std::make_unique<platform::ReplacementFile>(directory, name, side_name);
  if (!append || !target.entry->is_open()) return target;
  platform::OpenResult old = platform::open_file_unlinked(directory, name);
  if (old.ok()) {
    target.old = std::move(old.file);
  } else {
    target.old_unreadable = !platform::names_missing_entry(old.os_error);
  }
  return target;
}

// The log that takes the entry, or the outcome of a log that cannot be
// begun (the code of the configured log's failure).
struct OpenedLog {
  std::optional<LogTarget> target;
  LogOutcome failure;
};

OpenedLog open_log(const platform::Directory& directory, const core::Settings& settings) {
  const platform::FileNameOptions options = core::file_name_options(settings);
  const std::string configured = settings.text(core::setting::errorlog);
  const std::string side_name = platform::convert_file_name(kErrorLogSideFile, options);
  const std::string name = platform::convert_file_name(configured, options);
  LogTarget target = begin_log(directory, name, side_name, settings.errorlog_append());
  if (target.entry->is_open()) return OpenedLog{std::move(target), {}};
  const LogOutcome failure{false, name, target.entry->os_error(), target.entry->failure_text(),
                           {}};
  if (names_default_log(configured, settings)) return OpenedLog{std::nullopt, failure};
  LogTarget fallback = begin_log(directory, platform::convert_file_name(kDefaultErrorLog, options),
                                 side_name, false);
  if (!fallback.entry->is_open()) return OpenedLog{std::nullopt, failure};
  return OpenedLog{std::move(fallback), {}};
}

// Puts the complete entry, with the old log behind it in append mode, in the
// log's place; 0, or the code of the failure. A copy that fails leaves the
// log as it was.
std::uint16_t finish_log(LogTarget& target) {
  if (target.old_unreadable) return target.entry->keep_in_side();
  if (target.old.is_open() && !target.entry->copy_from(target.old, kCopyPieceSize)) {
    return platform::kDiskFull;
  }
  target.old.close();
  return target.entry->commit();
}

// ---- The lines of the entry ----

// What a settings line shows: a setting of the store, or one of the values
// held elsewhere.
enum class SettingSource { store, blink, century, eol, errorlog };

struct SettingLine {
  const char* label;
  int number;
  bool on_off;
  SettingSource source = SettingSource::store;
};

namespace s = core::setting;

const SettingLine kSettingLines[] = {
    {"SET ALTERNATE......: ", s::alternate, true},
    {"SET ALTFILE........: ", s::altfile, false},
    {"SET AUTOPEN........: ", s::autopen, true},
    {"SET AUTORDER.......: ", s::autorder, false},
    {"SET AUTOSHARE......: ", s::autoshare, false},
    {"SET BACKGROUNDTASKS: ", s::backgroundtasks, true},
    {"SET BACKGROUNDTICK.: ", s::backgroundtick, true},
    {"SET BELL...........: ", s::bell, true},
    {"SET BLINK..........: ", 0, false, SettingSource::blink},
    {"SET CANCEL.........: ", s::cancel, true},
    {"SET CENTURY........: ", 0, true, SettingSource::century},
    {"SET COLOR..........: ", s::color, false},
    {"SET CONFIRM........: ", s::confirm, true},
    {"SET CONSOLE........: ", s::console, true},
    {"SET COUNT..........: ", s::autoshare, false},
    {"SET CURSOR.........: ", s::cursor, false},
    {"SET DATE FORMAT....: ", s::date_format, false},
    {"SET DBFLOCKSCHEME..: ", s::dbflockscheme, false},
    {"SET DEBUG..........: ", s::debug, true},
    {"SET DECIMALS.......: ", s::decimals, false},
    {"SET DEFAULT........: ", s::default_dir, false},
    {"SET DEFEXTENSIONS..: ", s::defextensions, true},
    {"SET DELETED........: ", s::deleted, true},
    {"SET DELIMCHARS.....: ", s::delimchars, false},
    {"SET DELIMETERS.....: ", s::delimeters, true},
    {"SET DEVICE.........: ", s::device, false},
    {"SET DIRCASE........: ", s::dircase, false},
    {"SET DIRSEPARATOR...: ", s::dirseparator, false},
    {"SET EOL............: ", s::eol, false, SettingSource::eol},
    {"SET EPOCH..........: ", s::epoch, false},
    {"SET ERRORLOG.......: ", s::errorlog, false, SettingSource::errorlog},
    {"SET ERRORLOOP......: ", s::errorloop, false},
    {"SET ESCAPE.........: ", s::escape, true},
    {"SET EVENTMASK......: ", s::eventmask, false},
    {"SET EXACT..........: ", s::exact, true},
    {"SET EXCLUSIVE......: ", s::exclusive, true},
    {"SET EXIT...........: ", s::exit, true},
    {"SET EXTRA..........: ", s::extra, true},
    {"SET EXTRAFILE......: ", s::extrafile, false},
    {"SET FILECASE.......: ", s::filecase, false},
    {"SET FIXED..........: ", s::fixed, true},
    {"SET FORCEOPT.......: ", s::forceopt, true},
    {"SET HARDCOMMIT.....: ", s::hardcommit, true},
    {"SET IDLEREPEAT.....: ", s::idlerepeat, true},
    {"SET INSERT.........: ", s::insert, true},
    {"SET INTENSITY......: ", s::intensity, true},
    {"SET LANGUAGE.......: ", s::language, false},
    {"SET MARGIN.........: ", s::margin, false},
    {"SET MBLOCKSIZE.....: ", s::mblocksize, false},
    {"SET MCENTER........: ", s::mcenter, true},
    {"SET MESSAGE........: ", s::message, false},
    {"SET MFILEEXT.......: ", s::mfileext, false},
    {"SET OPTIMIZE.......: ", s::optimize, true},
    {"SET OUTPUTSAFETY...: ", s::outputsafety, true},
    {"SET PATH...........: ", s::path, false},
    {"SET PRINTER........: ", s::printer, true},
    {"SET PRINTERJOB.....: ", s::printerjob, false},
    {"SET PRINTFILE......: ", s::printfile, false},
    {"SET SCOREBOARD.....: ", s::scoreboard, true},
    {"SET SCROLLBREAK....: ", s::scrollbreak, true},
    {"SET SOFTSEEK.......: ", s::softseek, true},
    {"SET STRICTREAD.....: ", s::strictread, true},
    {"SET TRACE..........: ", s::trace, true},
    {"SET TRACEFILE......: ", s::tracefile, false},
    {"SET TRACESTACK.....: ", s::tracestack, false},
    {"SET TRIMFILENAME...: ", s::trimfilename, false},
    {"SET TYPEAHEAD......: ", s::typeahead, false},
    {"SET UNIQUE.........: ", s::unique, true},
    {"SET VIDEOMODE......: ", s::videomode, false},
    {"SET WRAP...........: ", s::wrap, true},
};

std::string two_digits(int n) {
  std::string digits = std::to_string(n % 100);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string fitted(const std::string& text, std::size_t width) {
  std::string line = text.substr(0, width);
  line.resize(width, ' ');
  return line;
}

bool is_directory_separator(char c) { return c == '/' || c == platform::kNativeSeparator; }

// The current directory without its drive letter and colon and without its
// leading and trailing separators: C:\DATA\IN\ becomes DATA\IN, and a
// drive's root becomes empty.
std::string directory_text(std::string directory) {
  const bool has_drive = directory.size() >= 2 && directory[1] == ':' &&
                         platform::is_ascii_letter(directory[0]);
  if (has_drive) directory.erase(0, 2);
  while (!directory.empty() && is_directory_separator(directory.front())) directory.erase(0, 1);
  while (!directory.empty() && is_directory_separator(directory.back())) directory.pop_back();
  return directory;
}

// How far an entry got: to its end; stopped by a failed query (the handler
// asked not to go on); or not all of it reached the file.
enum class EntryOutcome { complete, cut_short, not_written };

// The characters of the screen when the entry begins.
struct ScreenCopy {
  int last_row = 0;
  std::vector<std::string> rows;
};

class EntryWriter {
 public:
  EntryWriter(platform::File& file, const core::RuntimeError& error, ErrorLogSources& sources,
              const core::Settings& settings, core::ErrorLauncher& errors,
              core::CallStack& stack, int last_column)
      : file_(file), error_(error), sources_(sources), settings_(settings), errors_(errors),
        stack_(stack), last_column_(last_column) {}

  EntryOutcome write(const std::optional<ScreenCopy>& screen) {
    if (!write_machine_lines()) return EntryOutcome::cut_short;
    write_runtime_lines();
    write_settings();
    write_work_areas();
    write_error_record();
    write_trace();
    write_screen(screen);
    return write_error_ != 0 ? EntryOutcome::not_written : EntryOutcome::complete;
  }

  // The OS error code that stopped the writing, or 0.
  std::uint16_t write_error() const { return write_error_; }

 private:
  void line(std::string_view text = {}) {
    if (write_error_ == 0) write_error_ = write_log_line(file_, text);
  }
  std::string text_of(const core::Value& value, bool on_off = false) const {
    return values::setting_text(value, settings_, on_off);
  }
  std::string number_text(std::int64_t n) const { return text_of(core::Value::whole(n)); }
  // A header as wide as the screen, or the bare text without one.
  std::string screen_header(std::string_view text, std::string_view bare_text) const {
    return last_column_ > 0 ? center_text(text, last_column_, '-') : std::string(bare_text);
  }

  // Title, date and time, program and machine; false when the entry stops
  // because the free-space query failed.
  bool write_machine_lines() {
    line(center_text(" Corvalis Error Log ", kFixedHeaderWidth, '-'));
    line();
    platform::LocalDateTime now = sources_.local_date_time();
    line("Date...............: " + date_text(now));
    line("Time...............: " + two_digits(now.hour) + ":" + two_digits(now.minute) + ":" +
         two_digits(now.second));
    line();
    line("Application name...: " + sources_.application_name());
    line("Workstation name...: " + sources_.computer_name());
    line("Available memory...: " +
         number_text(static_cast<std::int64_t>(sources_.available_memory() / kBytesPerKilobyte)));
    line("Current disk.......: " + sources_.current_drive());
    const std::string directory = sources_.current_directory();
    line("Current directory..: " + directory_text(directory));
    std::optional<std::uint64_t> free = free_space(directory.empty() ? "." : directory);
    if (!free) return false;
    line("Free disk space....: " + number_text(static_cast<std::int64_t>(*free)));
    line();
    return true;
  }

  std::string date_text(const platform::LocalDateTime& now) const {
    std::int64_t day = now.month == 0 ? values::kEmptyDate
                                      : values::day_number_from_date(now.year, now.month, now.day);
    return values::date_to_text(static_cast<std::int32_t>(day),
                                settings_.text(core::setting::date_format));
  }

  // The free-space query of the current directory. A failure is raised as
  // "Open error" 2018 with the directory as argument, inside an activation
  // of the query so that the record names it; unless the handler answers
  // default (the figure is then 0), the entry stops.
  std::optional<std::uint64_t> free_space(const std::string& directory) {
    core::Activation query(stack_, kFreeSpaceService, core::kRuntimeModule);
    platform::FreeSpace free = sources_.free_disk_space();
    if (free.os_error == 0) return free.bytes;
    core::ErrorAnswer answer = errors_.raise_base_os(
        core::kOpenError, kFreeSpaceQuerySubcode, kFreeSpaceService, free.os_error,
        core::flag_can_default, {core::Value::text(directory)});
    if (answer == core::ErrorAnswer::answer_default) return 0;
    return std::nullopt;
  }

  void write_runtime_lines() {
    line("Operating system...: " + sources_.operating_system_text());
    line("Corvalis version...: " + runtime_version_text());
    line("Corvalis built on..: " + build_date_time_text());
    line("C/C++ compiler.....: " + compiler_text());
    line("Multi Threading....: NO");
    line("VM Optimization....: " + number_text(kOptimizationLevel));
    line();
    line("Current Area ......:" + number_text(sources_.current_area_number()));
    line();
  }

  void write_settings() {
    line(center_text(" Environmental Information ", kFixedHeaderWidth, '-'));
    line();
    for (const SettingLine& setting : kSettingLines) line(setting.label + setting_text(setting));
    line();
  }

  std::string setting_text(const SettingLine& setting) const {
    switch (setting.source) {
      case SettingSource::blink:
        return text_of(core::Value::logical(sources_.blink_mode()), setting.on_off);
      case SettingSource::century:
        return text_of(core::Value::logical(settings_.century()), setting.on_off);
      case SettingSource::eol: {
        const std::string eol = settings_.text(setting.number);
        return number_text(eol.empty() ? 0 : static_cast<unsigned char>(eol[0]));
      }
      case SettingSource::errorlog: {
        const core::Value& name = settings_.get(setting.number);
        if (!name.is_text() || name.as_text().empty()) return {};
        return text_of(name) + "," + text_of(core::Value::logical(settings_.errorlog_append()));
      }
      case SettingSource::store: break;
    }
    return text_of(settings_.get(setting.number), setting.on_off);
  }

  // Each value of an area is read with the area selected, and the area that
  // was current is selected again after it.
  template <class Query>
  auto in_area(int number, Query query) {
    sources_.select_area(number);
    auto value = query();
    sources_.select_area(current_area_);
    return value;
  }

  void write_work_areas() {
    line(screen_header("Detailed Work Area Items", "Detailed Work Area Items "));
    line();
    current_area_ = sources_.current_area_number();
    for (int n = kFirstWorkArea; n <= kLastWorkArea; ++n) {
      std::string alias = in_area(n, [&] { return sources_.area_alias(); });
      if (!alias.empty()) write_work_area(n);
    }
    line();
  }

  void write_work_area(int n) {
    ErrorLogSources& s = sources_;
    line("Work Area No ......: " + number_text(in_area(n, [&] { return s.current_area_number(); })));
    line("Alias .............: " + in_area(n, [&] { return s.area_alias(); }));
    line("Current Recno .....: " + number_text(in_area(n, [&] { return s.record_number(); })));
    line("Current Filter ....: " + in_area(n, [&] { return s.filter_text(); }));
    line("Relation Exp. .....: " + in_area(n, [&] { return s.relation_text(); }));
    line("Index Order .......: " + number_text(in_area(n, [&] { return s.index_order(); })));
    line("Active Key ........: " +
         text_of(core::Value::text(in_area(n, [&] { return s.index_key(); }))));
    line();
  }

  void write_error_record() {
    const char* title = " Internal Error Handling Information  ";
    line(screen_header(title, title));
    line();
    line("Subsystem Call ....: " + error_.subsystem);
    line("System Code .......: " + number_text(error_.subcode));
    line("Default Status ....: " + text_of(core::Value::logical(error_.can_default())));
    line("Description .......: " + error_.description);
    line("Operation .........: " + error_.operation);
    line("Arguments .........: " + arguments_text(error_));
    line("Involved File .....: " + error_.filename);
    line("Dos Error Code ....: " + number_text(error_.oscode));
    line();
  }

  // The routine of the error, then its callers outwards.
  void write_trace() {
    line(" Trace Through:");
    line("----------------");
    line(trace_line(error_.procname, error_.procline, error_.modulename));
    for (std::size_t i = 1; i < error_.aastack.size(); ++i) {
      const core::StackEntry& caller = error_.aastack[i];
      if (caller.name.empty()) break;
      line(trace_line(caller.name, caller.line, caller.module));
    }
    line();
    line();
  }

  static std::string trace_line(const std::string& name, int line_number,
                                const std::string& module) {
    return fitted(name, kTraceNameWidth) + " : " + line_number_picture(line_number) +
           " in Module: " + module;
  }

  void write_screen(const std::optional<ScreenCopy>& screen) {
    if (!screen) {
      line(" Video Screen Dump not available");
      return;
    }
    const auto width = static_cast<std::size_t>(last_column_) + 1;
    const std::string border = "+" + std::string(width, '-') + "+";
    line(center_text(" Video Screen Dump ", last_column_, '#'));
    line();
    line(border);
    for (int row = 0; row <= screen->last_row; ++row) {
      const auto index = static_cast<std::size_t>(row);
      const std::string cells = index < screen->rows.size() ? screen->rows[index] : std::string();
      line("|" + fitted(cells, width) + "|");
    }
    line(border);
    line();
    line();
  }

  platform::File& file_;
  const core::RuntimeError& error_;
  ErrorLogSources& sources_;
  const core::Settings& settings_;
  core::ErrorLauncher& errors_;
  core::CallStack& stack_;
  const int last_column_;
  int current_area_ = 0;
  std::uint16_t write_error_ = 0;
};

}  // namespace

LogOutcome write_error_log(const core::RuntimeError& error, ErrorLogSources& sources,
                           core::Services& core) {
  const int last_column = sources.max_col();
  std::optional<ScreenCopy> screen;
  if (last_column > 0) screen = ScreenCopy{sources.max_row(), sources.screen_rows()};
  OpenedLog log = open_log(core.directory, core.settings);
  if (!log.target) return log.failure;
  LogTarget& target = *log.target;
  EntryWriter entry(target.entry->file(), error, sources, core.settings, core.errors,
                    core.call_stack, last_column);
  // An entry that did not reach the file whole is dropped, and the log
  // stays as it was.
  std::uint16_t code = 0;
  switch (entry.write(screen)) {
    case EntryOutcome::complete: code = finish_log(target); break;
    case EntryOutcome::cut_short: code = target.entry->keep_in_side(); break;
    case EntryOutcome::not_written: code = entry.write_error(); break;
  }
  if (code == 0) return LogOutcome{true, target.entry->target(), 0, {}, target.entry->unkept_text()};
  // The entry's own failures are told by their code.
  const bool entry_failed = code != target.entry->os_error();
  return LogOutcome{false, target.entry->target(), code,
                    entry_failed ? std::string() : target.entry->failure_text(), {}};
}

std::string log_failure_line(const LogOutcome& outcome) {
  if (!outcome.written) return not_written_line(outcome.name, outcome.os_error, outcome.reason);
  if (outcome.unkept.empty()) return {};
  return std::string(kProgramName) + ": " + outcome.name + ": " + outcome.unkept + "\n";
}

}  // namespace errors
