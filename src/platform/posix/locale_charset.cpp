// The locale's character set, read from the environment the C library
// would take it from.
#include "platform/terminal_charset.h"

#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <string>

#include "platform/ascii_case.h"

namespace platform {
namespace {

bool names_utf8(const char* text) {
  if (text == nullptr) return false;
  std::string upper;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p != '-') upper += ascii_upper(*p);
  }
  return upper.find("UTF8") != std::string::npos;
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

bool locale_is_utf8() {
  // A locale object of its own: the process's locale stays as it is.
  locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) {
    bool utf8 = names_utf8(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return utf8;
  }
  // The locale named is not installed: judge by its name.
  return names_utf8(ctype_locale_name());
}

}  // namespace platform
