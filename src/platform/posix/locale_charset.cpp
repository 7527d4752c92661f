// The locale's character set, read from the environment the C library
// would take it from.
#include "platform/terminal_charset.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

namespace platform {
namespace {

bool names_utf8(std::string_view text) {
  std::string upper;
  for (char c : text) {
    if (c != '-') upper += ascii_upper(c);
  }
  return upper.find("UTF8") != std::string::npos;
}

// The character set a locale name states: "UTF-8" of "pt_BR.UTF-8@x";
// empty when the name states none.
std::string_view stated_charset(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view charset = name.substr(dot + 1);
  return charset.substr(0, charset.find('@'));
}

// The locale's own files say which character set it has.
bool loaded_locale_is_utf8() {
  // A locale object of its own: the process's locale stays as it is.
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;  // not installed
  bool utf8 = names_utf8(::nl_langinfo_l(CODESET, locale));
  ::freelocale(locale);
  return utf8;
}

// The locale name the C library would take for LC_CTYPE.
const char* ctype_locale_name() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

// A name that states its character set is judged by it, as the installed
// locale of that name would be, without reading the locale's files; only a
// name that states none (an alias, "pt_BR") has them read. A name whose
// locale is not installed still says what the terminal speaks.
bool locale_is_utf8() {
  const char* name = ctype_locale_name();
  if (name == nullptr) return false;  // the C locale
  std::string_view view(name);
  if (view == "C" || view == "POSIX") return false;
  std::string_view charset = stated_charset(view);
  return charset.empty() ? loaded_locale_is_utf8() : names_utf8(charset);
}

}  // namespace platform
