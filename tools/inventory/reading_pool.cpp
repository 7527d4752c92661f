#include "tools/inventory/reading_pool.h"

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

#include "platform/side_file_signals.h"
#include "tools/inventory/installation_search.h"

namespace tools {

ReadingPool::ReadingPool(std::size_t workers) : most_workers_(workers) {}

ReadingPool::~ReadingPool() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_came_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ReadingPool::submit(Work work) {
  bool start = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    slots_.push_back(Slot{std::move(work), false, std::nullopt});
    const std::uint64_t waiting = first_ + slots_.size() - next_to_take_;
    start = waiting > idle_ && workers_.size() < most_workers_ && !starts_failed_;
  }
  if (start) start_worker();
  work_came_.notify_one();
}

// A worker is started with the ending signals held, which it keeps: they
// go to the thread that hands the work in and shows the results. A thread
// that cannot be started leaves the work to the others, or to wait().
void ReadingPool::start_worker() {
  const platform::EndingSignalsHeld held;
  try {
    workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    starts_failed_ = true;
  }
}

std::size_t ReadingPool::pending() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return slots_.size();
}

std::size_t ReadingPool::read_in_a_row() const {
  std::size_t count = 0;
  while (count < slots_.size() && slots_[count].result) ++count;
  return count;
}

bool ReadingPool::wait(std::size_t count, std::chrono::milliseconds patience) {
  // Without workers nothing else is read meanwhile: the oldest is enough.
  if (workers_.empty()) {
    read_first_here();
    return true;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  const std::size_t wanted = std::min(count, slots_.size());
  awaited_ = wanted;
  const bool read = result_came_.wait_for(lock, patience, [&] { return read_in_a_row() >= wanted; });
  awaited_ = 0;
  return read || read_in_a_row() > 0;
}

std::optional<InstallationInfo> ReadingPool::take() {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (slots_.empty() || !slots_.front().result) return std::nullopt;
  InstallationInfo info = std::move(*slots_.front().result);
  slots_.pop_front();
  ++first_;
  return info;
}

// Without workers, the oldest installation is read by the thread that
// waits for it.
void ReadingPool::read_first_here() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (slots_.empty() || slots_.front().taken) return;
  Slot& slot = slots_.front();
  slot.taken = true;
  ++next_to_take_;
  Work work = std::move(slot.work);
  lock.unlock();
  if (!own_reader_) own_reader_.emplace();
  InstallationInfo info = read(*own_reader_, work);
  lock.lock();
  slots_.front().result = std::move(info);
}

void ReadingPool::work() {
  InstallationReader reader;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    ++idle_;
    work_came_.wait(lock, [&] { return stopping_ || next_to_take_ < first_ + slots_.size(); });
    --idle_;
    if (stopping_) return;
    const std::uint64_t number = next_to_take_++;
    Slot& slot = slots_[static_cast<std::size_t>(number - first_)];
    slot.taken = true;
    Work work = std::move(slot.work);
    lock.unlock();
    InstallationInfo info = read(reader, work);
    lock.lock();
    slots_[static_cast<std::size_t>(number - first_)].result = std::move(info);
    if (awaited_ != 0 && read_in_a_row() >= awaited_) result_came_.notify_one();
  }
}

// Whatever goes wrong with one installation is that installation's
// failure; the worker goes on with the next. A directory given that has no
// control file but holds installations below it was likely meant with
// --recursive.
InstallationInfo ReadingPool::read(InstallationReader& reader, Work& work) {
  try {
    if (!work.directory) {
      InstallationInfo info = reader.read(work.path);
      if (info.no_control_file && holds_installations_below(work.path)) {
        info.cause = *info.cause + "; did you mean --recursive?";
      }
      return info;
    }
    return reader.read(work.path, std::move(*work.directory), std::move(work.listing));
  } catch (const std::bad_alloc&) {
    InstallationInfo info;
    info.directory = work.path;
    info.cause = "out of memory";
    return info;
  } catch (const std::exception& e) {
    InstallationInfo info;
    info.directory = work.path;
    info.cause = e.what();
    return info;
  }
}

}  // namespace tools
