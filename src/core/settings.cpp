#include "core/settings.h"

#include <algorithm>
#include <utility>

#include "platform/file_names.h"

namespace core {
namespace {

using K = SettingKind;

const std::vector<SettingDefinition> kDefinitions = {
    {1, "EXACT", K::logical},          {2, "FIXED", K::logical},
    {3, "DECIMALS", K::number},        {4, "DATEFORMAT", K::text},
    {5, "EPOCH", K::number},           {6, "PATH", K::text},
    {7, "DEFAULT", K::text},           {8, "EXCLUSIVE", K::logical},
    {9, "SOFTSEEK", K::logical},       {10, "UNIQUE", K::logical},
    {11, "DELETED", K::logical},       {12, "CANCEL", K::logical},
    {13, "DEBUG", K::logical},         {14, "TYPEAHEAD", K::number},
    {15, "COLOR", K::text},            {16, "CURSOR", K::number},
    {17, "CONSOLE", K::logical},       {18, "ALTERNATE", K::logical},
    {19, "ALTFILE", K::text},          {20, "DEVICE", K::text},
    {21, "EXTRA", K::logical},         {22, "EXTRAFILE", K::text},
    {23, "PRINTER", K::logical},       {24, "PRINTFILE", K::text},
    {25, "MARGIN", K::number},         {26, "BELL", K::logical},
    {27, "CONFIRM", K::logical},       {28, "ESCAPE", K::logical},
    {29, "INSERT", K::logical},        {30, "EXIT", K::logical},
    {31, "INTENSITY", K::logical},     {32, "SCOREBOARD", K::logical},
    {33, "DELIMETERS", K::logical},    {34, "DELIMCHARS", K::text},
    {35, "WRAP", K::logical},          {36, "MESSAGE", K::number},
    {37, "MCENTER", K::logical},       {38, "SCROLLBREAK", K::logical},
    {39, "EVENTMASK", K::number},      {40, "VIDEOMODE", K::number},
    {41, "MBLOCKSIZE", K::number},     {42, "MFILEEXT", K::text},
    {43, "STRICTREAD", K::logical},    {44, "OPTIMIZE", K::logical},
    {45, "AUTOPEN", K::logical},       {46, "AUTORDER", K::number},
    {47, "AUTOSHARE", K::number},      {100, "LANGUAGE", K::text},
    {101, "IDLEREPEAT", K::logical},   {102, "FILECASE", K::number},
    {103, "DIRCASE", K::number},       {104, "DIRSEPARATOR", K::character},
    {105, "EOF", K::logical},          {106, "HARDCOMMIT", K::logical},
    {107, "FORCEOPT", K::logical},     {108, "DBFLOCKSCHEME", K::number},
    {109, "DEFEXTENSIONS", K::logical}, {110, "EOL", K::text},
    {111, "TRIMFILENAME", K::logical}, {200, "BACKGROUNDTASKS", K::logical},
    {201, "BACKGROUNDTICK", K::number}, {202, "ERRORLOG", K::text_and_logical},
    {203, "ERRORLOOP", K::number},     {205, "OUTPUTSAFETY", K::logical},
    {206, "PRINTERJOB", K::text},      {208, "TRACE", K::logical},
    {209, "TRACEFILE", K::text},       {210, "TRACESTACK", K::number},
};

Value on(bool b) { return Value::logical(b); }
Value num(std::int64_t n) { return Value::whole(n); }
Value txt(const char* s) { return Value::text(s); }

}  // namespace

const std::vector<SettingDefinition>& setting_definitions() { return kDefinitions; }

const SettingDefinition* find_setting(int number) {
  auto it = std::lower_bound(
      kDefinitions.begin(), kDefinitions.end(), number,
      [](const SettingDefinition& d, int n) { return d.number < n; });
  if (it == kDefinitions.end() || it->number != number) return nullptr;
  return &*it;
}

bool OutputFile::open(const std::string& name, bool append) {
  close();
  platform::OpenResult opened =
      append ? platform::open_file_to_append(name) : platform::create_file(name);
  open_error_ = opened.os_error;
  if (!opened.ok()) return false;
  file_ = std::move(opened.file);
  name_ = name;
  return true;
}

void OutputFile::close(bool write_eof_mark) {
  if (!file_.is_open()) return;
  constexpr char kEndOfFileMark = 0x1A;
  if (write_eof_mark) file_.write(&kEndOfFileMark, 1);
  file_.close();
  name_.clear();
}

void OutputFile::write(const char* bytes, std::size_t length) {
  if (file_.is_open() && length > 0) file_.write(bytes, length);
}

Settings::Settings() {
  const std::pair<int, Value> defaults[] = {
      {setting::exact, on(false)},
      {setting::fixed, on(false)},
      {setting::decimals, num(2)},
      {setting::date_format, txt("mm/dd/yy")},
      {setting::epoch, num(1900)},
      {setting::path, txt("")},
      {setting::default_dir, txt("")},
      {setting::exclusive, on(true)},
      {setting::softseek, on(false)},
      {setting::unique, on(false)},
      {setting::deleted, on(false)},
      {setting::cancel, on(true)},
      {setting::debug, on(false)},
      {setting::typeahead, num(50)},
      {setting::color, txt("W/N,N/W,N/N,N/N,N/W")},
      {setting::cursor, num(1)},
      {setting::console, on(true)},
      {setting::alternate, on(false)},
      {setting::altfile, Value()},
      {setting::device, txt("SCREEN")},
      {setting::extra, on(false)},
      {setting::extrafile, Value()},
      {setting::printer, on(false)},
      {setting::printfile, txt("PRN")},
      {setting::margin, num(0)},
      {setting::bell, on(false)},
      {setting::confirm, on(false)},
      {setting::escape, on(true)},
      {setting::insert, on(false)},
      {setting::exit, on(false)},
      {setting::intensity, on(true)},
      {setting::scoreboard, on(true)},
      {setting::delimeters, on(false)},
      {setting::delimchars, txt("::")},
      {setting::wrap, on(false)},
      {setting::message, num(0)},
      {setting::mcenter, on(false)},
      {setting::scrollbreak, on(true)},
      {setting::eventmask, num(128)},
      {setting::videomode, num(0)},
      {setting::mblocksize, num(0)},
      {setting::mfileext, txt("")},
      {setting::strictread, on(false)},
      {setting::optimize, on(true)},
      {setting::autopen, on(true)},
      {setting::autorder, num(0)},
      {setting::autoshare, num(0)},
      {setting::language, txt("EN")},
      {setting::idlerepeat, on(true)},
      {setting::filecase, num(0)},
      {setting::dircase, num(0)},
      // The directory separator of this platform.
      {setting::dirseparator, Value::text(std::string(1, platform::kNativeSeparator))},
      {setting::eof_mark, on(true)},
      {setting::hardcommit, on(true)},
      {setting::forceopt, on(false)},
      {setting::dbflockscheme, num(0)},
      {setting::defextensions, on(true)},
      {setting::eol, txt("\r\n")},
      {setting::trimfilename, on(false)},
      {setting::backgroundtasks, on(false)},
      {setting::backgroundtick, num(1000)},
      {setting::errorlog, txt("error.log")},
      {setting::errorloop, num(8)},
      {setting::outputsafety, on(true)},
      {setting::printerjob, Value()},
      {setting::trace, on(true)},
      {setting::tracefile, txt("trace.log")},
      {setting::tracestack, num(2)},
  };
  for (const auto& [number, value] : defaults) values_[static_cast<std::size_t>(number)] = value;
}

void Settings::put(int number, Value value) {
  if (find_setting(number) != nullptr) values_[static_cast<std::size_t>(number)] = std::move(value);
}

std::int64_t Settings::number(int number) const {
  const Value& v = get(number);
  return v.is_number() ? v.as_truncated() : 0;
}

std::string Settings::text(int number) const {
  const Value& v = get(number);
  return v.is_text() ? v.as_text() : std::string();
}

void Settings::close_output_files() {
  bool eof_mark = logical(setting::eof_mark);
  alternate_file_.close(eof_mark);
  extra_file_.close(eof_mark);
  printer_file_.close();
}

}  // namespace core
