/*
 * Collects output in a fixed buffer and writes it to a descriptor, remembering the first failure.
 * overflow, xsputn and sync all empty the buffer through flush_buffer, and write_out is the one
 * place that writes and sets failure_. The descriptor is not closed here.
 */
#include "tools/shared/descriptor_stream.h"

#include <string_view>

#include "platform/os_error.h"
#include "platform/terminal_io.h"

namespace tools {

DescriptorStream::Buffer::Buffer(int fd) : fd_(fd) {
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool DescriptorStream::Buffer::write_out(const char* bytes, std::size_t count) {
  if (failure_ != 0) return false;
  failure_ = platform::write_all_telling(fd_, std::string_view(bytes, count));
  return failure_ == 0;
}

bool DescriptorStream::Buffer::flush_buffer() {
  const auto pending = static_cast<std::size_t>(pptr() - pbase());
  // The pointers are reset before the write, so bytes that fail to go out are discarded rather
  // than tried again.
  setp(bytes_.data(), bytes_.data() + bytes_.size());
  return pending == 0 || write_out(bytes_.data(), pending);
}

DescriptorStream::Buffer::int_type DescriptorStream::Buffer::overflow(int_type c) {
  if (!flush_buffer()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

// A piece larger than the buffer goes out at once, after what waits.
std::streamsize DescriptorStream::Buffer::xsputn(const char* bytes, std::streamsize count) {
  const auto room = epptr() - pptr();
  if (count <= room) {
    traits_type::copy(pptr(), bytes, static_cast<std::size_t>(count));
    pbump(static_cast<int>(count));
    return count;
  }
  if (!flush_buffer()) return 0;
  // The buffer is empty now, so a piece smaller than it fits and the call recurses only once.
  if (count < static_cast<std::streamsize>(bytes_.size())) return xsputn(bytes, count);
  return write_out(bytes, static_cast<std::size_t>(count)) ? count : 0;
}

int DescriptorStream::Buffer::sync() { return flush_buffer() ? 0 : -1; }

// The base is built before buffer_ exists, so it starts with no buffer; rdbuf then attaches it and
// clears the error state.
DescriptorStream::DescriptorStream(int fd) : std::ostream(nullptr), buffer_(fd) {
  rdbuf(&buffer_);
}

// What is left goes out; a failure then is for the caller to have asked
// about with flush() before.
DescriptorStream::~DescriptorStream() { buffer_.pubsync(); }

bool DescriptorStream::reader_gone() const { return failure() == platform::kBrokenPipe; }

}  // namespace tools
