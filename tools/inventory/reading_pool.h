// Installations read side by side. Worker threads, each with its own
// reader (its own runtime, working in the directory of the installation it
// reads), take the installations in the order they were handed in; the
// results come back in that same order, each as soon as it and every one
// before it are read. So what is shown does not depend on how many read
// at once, and a slow installation holds back only what comes after it.
//
// The workers are started as work comes, up to their number. They never
// take an ending signal (Ctrl-C): the thread that hands the work in does,
// and the process ends with every worker, which leaves that thread free
// to keep the progress line going while an installation hangs. Where no
// thread can be started (or none is asked for), the work is read when its
// result is waited for.
//
// The threads meet as seldom as they can, since each meeting may cost the
// system calls of a wait and a wake: a worker goes from one installation
// to the next without a word, and wakes the thread that takes the results
// only once as many are read as it waits for (or it stops waiting).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/directory.h"
#include "platform/directory_listing.h"
#include "tools/inventory/installation.h"

namespace tools {

class ReadingPool {
 public:
  // An installation to read: a directory given by its path (told when it
  // seems a folder of installations), or one that the search opened, with
  // the listing it took.
  struct Work {
    std::string path;
    std::optional<platform::Directory> directory;
    platform::DirectoryListing listing;
  };

  // Reads up to `workers` installations at once, in as many threads.
  explicit ReadingPool(std::size_t workers);
  // The workers finish what they are reading, and end; what none has
  // taken yet is not read.
  ~ReadingPool();
  ReadingPool(const ReadingPool&) = delete;
  ReadingPool& operator=(const ReadingPool&) = delete;

  void submit(Work work);
  // Handed in and not yet taken back.
  std::size_t pending() const;
  // Waits at most `patience` until the `count` oldest installations not
  // taken back (or all of them, when fewer) are read; true when they are,
  // or when the oldest is read by then, so that one slow installation
  // holds back only what comes after it.
  bool wait(std::size_t count, std::chrono::milliseconds patience);
  // The oldest installation not taken back, once it is read; nothing while
  // it is still read.
  std::optional<InstallationInfo> take();

 private:
  struct Slot {
    Work work;
    bool taken = false;  // a worker reads it, or has read it
    std::optional<InstallationInfo> result;
  };

  void start_worker();
  void work();
  void read_first_here();
  // The oldest slots that are read, one after another.
  std::size_t read_in_a_row() const;
  static InstallationInfo read(InstallationReader& reader, Work& work);

  std::size_t most_workers_;
  std::vector<std::thread> workers_;
  bool starts_failed_ = false;
  // Everything below is shared with the workers, under the mutex.
  mutable std::mutex mutex_;
  std::condition_variable work_came_;
  std::condition_variable result_came_;
  std::deque<Slot> slots_;   // in the order handed in
  std::uint64_t first_ = 0;  // the number of the first slot
  std::uint64_t next_to_take_ = 0;
  std::size_t idle_ = 0;     // workers waiting for work
  std::size_t awaited_ = 0;  // the oldest slots to be read before a wake; 0 when nobody waits
  bool stopping_ = false;
  // The reader of the calling thread, for when no worker could start.
  std::optional<InstallationReader> own_reader_;
};

}  // namespace tools
