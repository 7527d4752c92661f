// Settings: the process-wide store of numbered settings.
//
// Each setting has a number (the key change_setting addresses it by), a
// name (the label of the error log), a kind and a default, all in one row
// of setting_rows::kAll. Besides them the store holds the century flag and
// the three output files (alternate, extra, printer).
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/value.h"
#include "platform/file.h"
#include "platform/file_names.h"

namespace core {

namespace setting {
constexpr int exact = 1;
constexpr int fixed = 2;
constexpr int decimals = 3;
constexpr int date_format = 4;
constexpr int epoch = 5;
constexpr int path = 6;
constexpr int default_dir = 7;
constexpr int exclusive = 8;
constexpr int softseek = 9;
constexpr int unique = 10;
constexpr int deleted = 11;
constexpr int cancel = 12;
constexpr int debug = 13;
constexpr int typeahead = 14;
constexpr int color = 15;
constexpr int cursor = 16;
constexpr int console = 17;
constexpr int alternate = 18;
constexpr int altfile = 19;
constexpr int device = 20;
constexpr int extra = 21;
constexpr int extrafile = 22;
constexpr int printer = 23;
constexpr int printfile = 24;
constexpr int margin = 25;
constexpr int bell = 26;
constexpr int confirm = 27;
constexpr int escape = 28;
constexpr int insert = 29;
constexpr int exit = 30;
constexpr int intensity = 31;
constexpr int scoreboard = 32;
constexpr int delimeters = 33;
constexpr int delimchars = 34;
constexpr int wrap = 35;
constexpr int message = 36;
constexpr int mcenter = 37;
constexpr int scrollbreak = 38;
constexpr int eventmask = 39;
constexpr int videomode = 40;
constexpr int mblocksize = 41;
constexpr int mfileext = 42;
constexpr int strictread = 43;
constexpr int optimize = 44;
constexpr int autopen = 45;
constexpr int autorder = 46;
constexpr int autoshare = 47;
constexpr int language = 100;
constexpr int idlerepeat = 101;
constexpr int filecase = 102;
constexpr int dircase = 103;
constexpr int dirseparator = 104;
constexpr int eof_mark = 105;
constexpr int hardcommit = 106;
constexpr int forceopt = 107;
constexpr int dbflockscheme = 108;
constexpr int defextensions = 109;
constexpr int eol = 110;
constexpr int trimfilename = 111;
constexpr int backgroundtasks = 200;
constexpr int backgroundtick = 201;
constexpr int errorlog = 202;
constexpr int errorloop = 203;
constexpr int outputsafety = 205;
constexpr int printerjob = 206;
constexpr int trace = 208;
constexpr int tracefile = 209;
constexpr int tracestack = 210;
// One more than the highest setting number.
constexpr int kNumberLimit = tracestack + 1;
}  // namespace setting

enum class SettingKind { logical, number, text, character, text_and_logical };

// A setting's value at start, as a constant the table below can hold.
struct SettingDefault {
  enum class Type { nil, logical, number, text };
  Type type = Type::nil;
  std::int64_t number = 0;  // a logical's truth as 1 or 0
  const char* text = nullptr;
};

namespace start {
inline constexpr SettingDefault nil{};
inline constexpr SettingDefault on{SettingDefault::Type::logical, 1};
inline constexpr SettingDefault off{SettingDefault::Type::logical, 0};
constexpr SettingDefault number(std::int64_t n) { return {SettingDefault::Type::number, n}; }
constexpr SettingDefault text(const char* t) { return {SettingDefault::Type::text, 0, t}; }
}  // namespace start

// The directory separator of this platform, as DIRSEPARATOR's text.
inline constexpr char kNativeSeparatorText[] = {platform::kNativeSeparator, '\0'};

// One setting: its number, its name (the label of the error log), the
// kind change_setting checks a new value against, and its value at start.
struct SettingDefinition {
  int number;
  const char* name;
  SettingKind kind;
  SettingDefault initial;
};

namespace setting_rows {
using K = SettingKind;
// Every numbered setting, in number order.
inline constexpr SettingDefinition kAll[] = {
    {setting::exact, "EXACT", K::logical, start::off},
    {setting::fixed, "FIXED", K::logical, start::off},
    {setting::decimals, "DECIMALS", K::number, start::number(2)},
    {setting::date_format, "DATEFORMAT", K::text, start::text("mm/dd/yy")},
    {setting::epoch, "EPOCH", K::number, start::number(1900)},
    {setting::path, "PATH", K::text, start::text("")},
    {setting::default_dir, "DEFAULT", K::text, start::text("")},
    {setting::exclusive, "EXCLUSIVE", K::logical, start::on},
    {setting::softseek, "SOFTSEEK", K::logical, start::off},
    {setting::unique, "UNIQUE", K::logical, start::off},
    {setting::deleted, "DELETED", K::logical, start::off},
    {setting::cancel, "CANCEL", K::logical, start::on},
    {setting::debug, "DEBUG", K::logical, start::off},
    {setting::typeahead, "TYPEAHEAD", K::number, start::number(50)},
    {setting::color, "COLOR", K::text, start::text("W/N,N/W,N/N,N/N,N/W")},
    {setting::cursor, "CURSOR", K::number, start::number(1)},
    {setting::console, "CONSOLE", K::logical, start::on},
    {setting::alternate, "ALTERNATE", K::logical, start::off},
    {setting::altfile, "ALTFILE", K::text, start::nil},
    {setting::device, "DEVICE", K::text, start::text("SCREEN")},
    {setting::extra, "EXTRA", K::logical, start::off},
    {setting::extrafile, "EXTRAFILE", K::text, start::nil},
    {setting::printer, "PRINTER", K::logical, start::off},
    {setting::printfile, "PRINTFILE", K::text, start::text("PRN")},
    {setting::margin, "MARGIN", K::number, start::number(0)},
    {setting::bell, "BELL", K::logical, start::off},
    {setting::confirm, "CONFIRM", K::logical, start::off},
    {setting::escape, "ESCAPE", K::logical, start::on},
    {setting::insert, "INSERT", K::logical, start::off},
    {setting::exit, "EXIT", K::logical, start::off},
    {setting::intensity, "INTENSITY", K::logical, start::on},
    {setting::scoreboard, "SCOREBOARD", K::logical, start::on},
    {setting::delimeters, "DELIMETERS", K::logical, start::off},
    {setting::delimchars, "DELIMCHARS", K::text, start::text("::")},
    {setting::wrap, "WRAP", K::logical, start::off},
    {setting::message, "MESSAGE", K::number, start::number(0)},
    {setting::mcenter, "MCENTER", K::logical, start::off},
    {setting::scrollbreak, "SCROLLBREAK", K::logical, start::on},
    {setting::eventmask, "EVENTMASK", K::number, start::number(128)},
    {setting::videomode, "VIDEOMODE", K::number, start::number(0)},
    {setting::mblocksize, "MBLOCKSIZE", K::number, start::number(0)},
    {setting::mfileext, "MFILEEXT", K::text, start::text("")},
    {setting::strictread, "STRICTREAD", K::logical, start::off},
    {setting::optimize, "OPTIMIZE", K::logical, start::on},
    {setting::autopen, "AUTOPEN", K::logical, start::on},
    {setting::autorder, "AUTORDER", K::number, start::number(0)},
    {setting::autoshare, "AUTOSHARE", K::number, start::number(0)},
    {setting::language, "LANGUAGE", K::text, start::text("EN")},
    {setting::idlerepeat, "IDLEREPEAT", K::logical, start::on},
    {setting::filecase, "FILECASE", K::number, start::number(0)},
    {setting::dircase, "DIRCASE", K::number, start::number(0)},
    {setting::dirseparator, "DIRSEPARATOR", K::character, start::text(kNativeSeparatorText)},
    {setting::eof_mark, "EOF", K::logical, start::on},
    {setting::hardcommit, "HARDCOMMIT", K::logical, start::on},
    {setting::forceopt, "FORCEOPT", K::logical, start::off},
    {setting::dbflockscheme, "DBFLOCKSCHEME", K::number, start::number(0)},
    {setting::defextensions, "DEFEXTENSIONS", K::logical, start::on},
    {setting::eol, "EOL", K::text, start::text("\r\n")},
    {setting::trimfilename, "TRIMFILENAME", K::logical, start::off},
    {setting::backgroundtasks, "BACKGROUNDTASKS", K::logical, start::off},
    {setting::backgroundtick, "BACKGROUNDTICK", K::number, start::number(1000)},
    {setting::errorlog, "ERRORLOG", K::text_and_logical, start::text("error.log")},
    {setting::errorloop, "ERRORLOOP", K::number, start::number(8)},
    {setting::outputsafety, "OUTPUTSAFETY", K::logical, start::on},
    {setting::printerjob, "PRINTERJOB", K::text, start::nil},
    {setting::trace, "TRACE", K::logical, start::on},
    {setting::tracefile, "TRACEFILE", K::text, start::text("trace.log")},
    {setting::tracestack, "TRACESTACK", K::number, start::number(2)},
};
}  // namespace setting_rows

// The definitions of every numbered setting, in number order.
constexpr std::span<const SettingDefinition> setting_definitions() { return setting_rows::kAll; }
const SettingDefinition* find_setting(int number);

// One of the three output files that settings open and close.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file `name` of `directory` (creating, or appending when
  // `append`); false on failure, with the OS error code in open_error().
  bool open(const platform::Directory& directory, const std::string& name, bool append);
  std::uint16_t open_error() const { return open_error_; }
  // Writes the end-of-file mark first when asked to.
  void close(bool write_eof_mark = false);
  bool is_open() const { return file_.is_open(); }
  // Failures are ignored by the callers: output to these files never raises.
  void write(const char* bytes, std::size_t length);
  const std::string& name() const { return name_; }

 private:
  platform::File file_;
  std::string name_;
  std::uint16_t open_error_ = 0;
};

class Settings {
 public:
  Settings();

  // The current value; nil for an unknown number.
  const Value& get(int number) const {
    if (number < 0 || number >= setting::kNumberLimit) return nil_;
    return values_[static_cast<std::size_t>(number)];
  }
  // Stores a value with no checks (change_setting applies the rules).
  void put(int number, Value value);

  // True when the setting holds the logical true.
  bool logical(int number) const { return get(number).is_true(); }
  std::int64_t number(int number) const;
  std::string text(int number) const;  // "" for a setting without a text

  bool century() const { return century_; }
  void set_century(bool on) { century_ = on; }

  // The error log's append mode (the logical half of ERRORLOG).
  bool errorlog_append() const { return errorlog_append_; }
  void set_errorlog_append(bool on) { errorlog_append_ = on; }

  OutputFile& alternate_file() { return alternate_file_; }
  OutputFile& extra_file() { return extra_file_; }
  OutputFile& printer_file() { return printer_file_; }
  // Exit step: the output files are closed.
  void close_output_files();

  // Back to the store as built: the output files closed, every setting
  // changed since put back to its default, the century and the error
  // log's append mode off. A reader of many installations in one process
  // starts each from here.
  void restore_defaults();

 private:
  // Indexed by setting number; numbers without a setting stay nil. Settings
  // are read on every record a table walk passes, so they are found by index.
  std::array<Value, setting::kNumberLimit> values_;
  // The numbers put since the defaults were set.
  std::bitset<setting::kNumberLimit> changed_;
  Value nil_;
  bool century_ = false;
  bool errorlog_append_ = false;
  OutputFile alternate_file_;
  OutputFile extra_file_;
  OutputFile printer_file_;
};

}  // namespace core
