// The terminal a person holds, for a question to ask there when standard
// output goes elsewhere (a file, a pipe): the process's controlling
// terminal, opened for reading and writing. It is not open when the
// process has none (a service, a job started with setsid), and on systems
// without controlling terminals.
#pragma once

namespace platform {

class ControllingTerminal {
 public:
  // Not open.
  ControllingTerminal() = default;
  // The process's own; not open when it has none.
  static ControllingTerminal open();
  ~ControllingTerminal();
  ControllingTerminal(ControllingTerminal&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ControllingTerminal& operator=(ControllingTerminal&& other) noexcept;
  ControllingTerminal(const ControllingTerminal&) = delete;
  ControllingTerminal& operator=(const ControllingTerminal&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // Its descriptor; -1 when not open.
  int fd() const { return fd_; }

 private:
  explicit ControllingTerminal(int fd) : fd_(fd) {}
  void close();

  int fd_ = -1;
};

}  // namespace platform
