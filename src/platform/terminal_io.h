// Plain terminal I/O on file descriptors: is it a terminal, its size,
// writing every byte, waiting for input.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

bool is_terminal(int fd);

// Whether a terminal of this TERM value takes control sequences: TERM set,
// not empty, and not "dumb".
inline bool terminal_type_takes_sequences(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

// Whether `fd` is a terminal that takes control sequences, to draw over a
// line: on POSIX systems by TERM (terminal_type_takes_sequences); a
// Windows console takes them.
bool takes_control_sequences(int fd);

// Whether the process's group is the foreground job of the terminal on
// `fd`: one run in the background (or stopped) is not, and the terminal
// then belongs to someone else, such as the shell the user types in.
bool in_foreground(int fd);

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The text-mode screen's size, taken when the terminal does not tell its own.
constexpr TerminalSize kFallbackSize{25, 80};

// The window size of the terminal on `fd`; kFallbackSize when it cannot be
// read (not a terminal, or a terminal that answers zero).
TerminalSize terminal_size(int fd);

// Writes every byte, going on after interrupted and partial writes; false
// when the descriptor refuses them.
bool write_all(int fd, std::string_view bytes);
// The same, telling why: 0, or the OS error code of the refusal (the broken
// pipe when the reader has gone).
std::uint16_t write_all_telling(int fd, std::string_view bytes);

// hung_up: the terminal has gone away (its window closed, its line
// dropped); no input will ever come. failed: the wait itself failed.
// woken: `wake_fd` has input.
enum class WaitResult { ready, timeout, hung_up, failed, woken };

// Waits until `fd` (or `wake_fd`, when not -1) has input, at most `timeout`
// (no limit when absent); an interrupted wait goes on for the time that is
// left.
WaitResult wait_for_input(int fd, std::optional<std::chrono::milliseconds> timeout,
                          int wake_fd = -1);

// Reads what `fd` has, at most `capacity` bytes, going on after
// interruptions: 0 when nothing is there; nothing at all when the terminal
// has hung up.
std::optional<std::size_t> read_available(int fd, char* buffer, std::size_t capacity);

}  // namespace platform
