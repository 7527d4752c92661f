// Texts of code page 850 as the person at the command line reads and
// writes them: in a UTF-8 locale as UTF-8, in any other locale as the
// bytes they are. The files themselves always hold code page 850.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// How texts meet the user: their bytes as they are, as UTF-8, or (when
// shown) as escapes of every byte outside printable ASCII.
enum class TextForm { bytes, utf8, escapes };

// The locale's form (LC_ALL, else LC_CTYPE, else LANG): utf8 or bytes.
TextForm locale_text_form();

// A text for showing: control bytes (and, for escapes, every byte above
// 0x7E) written \xNN and the backslash \\, so output never drives the
// terminal; the bytes 0x80-0xFF as UTF-8 in the utf8 form.
std::string shown_text(std::string_view cp850, TextForm form);

// The columns a shown text takes: its characters in the utf8 form, else
// its bytes.
std::size_t shown_columns(std::string_view shown, TextForm form);

// A text given on the command line as the bytes to store: in the utf8 form
// converted to code page 850, else as given. A character that code page
// 850 lacks, or text that is not UTF-8, is refused with a UsageError that
// names `what` (the variable or field it is for).
std::string stored_text(std::string_view given, TextForm form, std::string_view what);

}  // namespace tools
