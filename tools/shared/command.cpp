#include "tools/shared/command.h"

namespace tools {

TextForm given_form(const CommandLine& line, TextForm locale) {
  return line.has("--bytes") ? TextForm::bytes : locale;
}

TextForm shown_form(const CommandLine& line, TextForm locale) {
  return line.has("--bytes") ? TextForm::escapes : locale;
}

}  // namespace tools
