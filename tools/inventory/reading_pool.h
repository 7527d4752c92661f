// Installations read side by side. Worker threads, each with its own
// reader (its own runtime, working in the directory of the installation it
// reads), take the installations in the order they were handed in; the
// results come back in that same order, each as soon as it and every one
// before it are read. So what is shown does not depend on how many read
// at once, and a slow installation holds back only what comes after it.
//
// The workers are started as work comes, up to their number. They never
// take an ending signal (Ctrl-C): the thread that hands the work in does,
// and the process ends with every worker. Where no thread can be started,
// the work is read when its result is asked for.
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
  // An installation to read: a directory given by its path, or one that
  // the search opened, with the listing it took.
  struct Work {
    std::string path;
    std::optional<platform::Directory> directory;
    platform::DirectoryListing listing;
  };

  explicit ReadingPool(std::size_t workers);
  // The workers finish what they are reading, and end; what none has
  // taken yet is not read.
  ~ReadingPool();
  ReadingPool(const ReadingPool&) = delete;
  ReadingPool& operator=(const ReadingPool&) = delete;

  void submit(Work work);
  // Handed in and not yet taken back.
  std::size_t pending() const;
  // The oldest installation not taken back: its result once it is read,
  // waiting for it at most `patience`; nothing while it is still read.
  std::optional<InstallationInfo> next(std::chrono::milliseconds patience);

 private:
  struct Slot {
    Work work;
    bool taken = false;  // a worker reads it, or has read it
    std::optional<InstallationInfo> result;
  };

  void start_worker();
  void work();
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
  bool stopping_ = false;
  // The reader of the calling thread, for when no worker could start.
  std::optional<InstallationReader> own_reader_;
};

}  // namespace tools
