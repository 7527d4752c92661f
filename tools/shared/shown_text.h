// Texts of code page 850 as the person at the command line reads and
// writes them: in a UTF-8 locale as UTF-8, in any other locale as the
// bytes they are. The files themselves always hold code page 850.
//
// Nothing shown ever drives the terminal: every control character, C0
// (below 0x20), DEL and C1 (U+0080-U+009F, or the bytes 0x80-0x9F where
// texts stay bytes), is written as \xNN, one escape per byte, and the
// backslash as \\ so that an escape is never mistaken for text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tools {

// How texts meet the user: their bytes as they are, as UTF-8, or (when
// shown) as escapes of every byte outside printable ASCII.
enum class TextEncoding { bytes, utf8, escapes };

// How an escaped byte is written: always \xNN, or a tab, line feed and
// carriage return as \t, \n and \r, the form of tab-separated values; or
// nothing is escaped at all, every byte written as it is, for a program
// that reads what is written (a field quoted as RFC 4180 quotes it).
enum class EscapeStyle { hex, tab_separated, none };

// The locale's form (LC_ALL, else LC_CTYPE, else LANG): utf8 or bytes.
TextEncoding locale_text_encoding();

// A text for showing: its controls escaped; the bytes 0x80-0xFF as UTF-8
// in the utf8 form.
std::string shown_text(std::string_view cp850, TextEncoding form,
                       EscapeStyle style = EscapeStyle::hex);

// A name from the file system (a directory as given or found, a file as it
// is on disk) for showing: its bytes as they are, taken as UTF-8 in the
// utf8 form, where a byte that is not part of a well-formed character is
// escaped too. Windows names cannot hold a backslash: there it is the
// separator and shows as itself (but in tab-separated values, where a
// backslash always begins an escape).
std::string shown_name(std::string_view name, TextEncoding form,
                       EscapeStyle style = EscapeStyle::hex);

// A name or a text given from outside (the command line, the file system)
// in a message on the error stream: shown as shown_name shows a name, in
// the locale's form.
std::string shown_given(std::string_view given);

// A message for the error stream with what is still a control in it (a
// text from outside that no one showed) escaped as shown_name escapes it;
// a backslash, which begins the escapes made already, stays as it is.
std::string controls_escaped(std::string_view message, TextEncoding form);

// The columns a shown text takes on a terminal: in the utf8 encoding the
// cells of its characters as a reader sees them (display_width.h), else
// its bytes.
std::size_t shown_columns(std::string_view shown, TextEncoding form);

// A shown text cut to at most `columns` columns: unchanged when it fits,
// else as much of it as fits before `mark` (which takes one column). An
// escape (\xNN, \\) and a character as a reader sees it are never cut in
// two.
std::string cut_to_columns(std::string_view shown, std::size_t columns, TextEncoding form,
                           std::string_view mark);

// The same, cut at its start: `mark`, then as much of its end as fits.
std::string cut_from_left(std::string_view shown, std::size_t columns, TextEncoding form,
                          std::string_view mark);

// A text given on the command line as the bytes to store: in the utf8 form
// converted to code page 850, else as given. A character that code page
// 850 lacks, or text that is not UTF-8, is refused with a UsageError that
// names `what` (the variable or field it is for).
std::string stored_text(std::string_view given, TextEncoding form, std::string_view what);

}  // namespace tools
