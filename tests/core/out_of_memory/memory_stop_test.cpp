// The stop for exhausted memory, under an allocator that refuses every
// request once told to. Replacing operator new is the business of a whole
// program, so this test is a program of its own.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "core/call_stack.h"
#include "core/error_codes.h"
#include "core/unrecoverable.h"
#include "support/test_support.h"

namespace {

// operator new takes no state but its size, so what it is told lives
// here: from the moment this is set, every allocation fails.
std::atomic<bool> allocations_fail{false};

}  // namespace

void* operator new(std::size_t size) {
  if (allocations_fail.load()) throw std::bad_alloc();
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

// What operator new above took from malloc goes back to free; the
// compiler, seeing only the delete, takes it for a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

namespace core {
namespace {

TEST(FailingAllocator, RefusesOnceTold) {
  EXPECT_EXIT(
      {
        allocations_fail = true;
        try {
          std::string grown(64, 'x');
        } catch (const std::bad_alloc&) {
          std::_Exit(3);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(3), "");
}

// Nothing is left to allocate: the stop still writes its whole message
// and the routines that were running, and ends the process with code 1.
TEST(MemoryStop, WritesItsMessageWithoutAllocating) {
  testing_support::TempDir dir;
  const std::string output = dir.file("stop.txt");
  EXPECT_EXIT(
      {
        testing_support::ScopedCwd cwd(dir.path());
        CallStack stack;
        Activation main(stack, "MAIN", "quillmark");
        stack.set_line(16);
        Activation lesenha(stack, "LESENHA", "quillmark");
        stack.set_line(52);
        const platform::Directory here;
        Unrecoverable stop(stack, here);
        stop.set_error_output(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
        allocations_fail = true;
        stop.stop_out_of_memory();
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(testing_support::read_file(output),
            "\r\nUnrecoverable error 9006: The memory allocator cannot allocate memory\r\n"
            "Called from LESENHA(52)\r\nCalled from MAIN(16)\r\n");
}

}  // namespace
}  // namespace core
