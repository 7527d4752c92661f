// Settings: the process-wide store of numbered settings.
//
// Each setting has a number (the key change_setting addresses it by), a
// name (the label of the error log), a kind and a default. Besides them the
// store holds the century flag and the three output files (alternate,
// extra, printer).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "platform/file.h"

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

struct SettingDefinition {
  int number;
  const char* name;
  SettingKind kind;
};

// The definitions of every numbered setting, in number order.
const std::vector<SettingDefinition>& setting_definitions();
const SettingDefinition* find_setting(int number);

// One of the three output files that settings open and close.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens (creating, or appending when `append`); false on failure, with
  // the OS error code in open_error().
  bool open(const std::string& name, bool append);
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

  bool logical(int number) const {
    const Value& v = get(number);
    return v.is_logical() && v.as_logical();
  }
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

 private:
  // Indexed by setting number; numbers without a setting stay nil. Settings
  // are read on every record a table walk passes, so they are found by index.
  std::array<Value, setting::kNumberLimit> values_;
  Value nil_;
  bool century_ = false;
  bool errorlog_append_ = false;
  OutputFile alternate_file_;
  OutputFile extra_file_;
  OutputFile printer_file_;
};

}  // namespace core
