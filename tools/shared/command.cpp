#include "tools/shared/command.h"

namespace tools {

std::string error_line(std::string_view message) {
  return kProgram + controls_escaped(message, locale_text_form()) + '\n';
}

TextForm given_form(const CommandLine& line, TextForm locale) {
  return line.has("--bytes") ? TextForm::bytes : locale;
}

TextForm shown_form(const CommandLine& line, TextForm locale) {
  return line.has("--bytes") ? TextForm::escapes : locale;
}

}  // namespace tools
