// An output stream over a file descriptor that keeps why its first write
// failed. A stream's error flag tells only that a write failed; whether the
// reader has gone (no failure: the output is dropped) or the disk is full
// (a failure the run must report) takes the system's code, which this
// stream keeps from the write that failed.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <streambuf>

namespace tools {

class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int fd);
  ~DescriptorStream() override;
  DescriptorStream(const DescriptorStream&) = delete;
  DescriptorStream& operator=(const DescriptorStream&) = delete;

  // 0, or the OS error code of the first write that failed; every write
  // after it is dropped.
  std::uint16_t failure() const { return buffer_.failure(); }
  bool reader_gone() const;
  int fd() const { return buffer_.fd(); }

 private:
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd);
    std::uint16_t failure() const { return failure_; }
    int fd() const { return fd_; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int sync() override;

   private:
    bool write_out(const char* bytes, std::size_t count);
    bool flush_buffer();

    int fd_;
    std::uint16_t failure_ = 0;
    std::array<char, 1 << 14> bytes_{};
  };

  Buffer buffer_;
};

}  // namespace tools
