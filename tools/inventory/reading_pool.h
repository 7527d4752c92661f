// Work done side by side. Worker threads, each with a reader of its own
// (a Reader, built in the thread, which keeps whatever a piece of work
// needs from one to the next), take the work in the order it was handed
// in. Each piece handed in gets a ticket; the one who handed it in keeps
// the ticket and takes the result with it, in whatever order it likes. The
// pool knows nothing of what the work is.
//
// The workers are started as work comes, up to their number. They never
// take an ending signal (Ctrl-C): the thread that hands the work in does,
// and the process ends with every worker, which leaves that thread free
// to keep a progress line going while one piece hangs. Where no thread can
// be started (or none is asked for), a piece is done when its result is
// waited for, in the waiting thread.
//
// A worker wakes the waiting thread only for the piece it waits for: one
// wake per result waited for, none for the results that come before they
// are asked for.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/side_file_signals.h"

namespace tools {

template <typename Reader, typename Result>
class ReadingPool {
 public:
  // One piece of work: done with the reader of the thread that does it. An
  // exception it throws is kept, and thrown again where its result is
  // taken.
  using Task = std::function<Result(Reader&)>;
  // Makes the reader of a thread, in that thread.
  using MakeReader = std::function<std::unique_ptr<Reader>()>;

 private:
  struct Slot {
    Task task;
    bool taken = false;  // begun, by a worker or by the waiting thread
    bool done = false;
    std::optional<Result> result;
    std::exception_ptr failure;
  };

 public:
  // A piece handed in, until its result is taken.
  class Ticket {
   public:
    Ticket() = default;

   private:
    friend class ReadingPool;
    explicit Ticket(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    std::shared_ptr<Slot> slot_;
  };

  // Does up to `workers` pieces at once, in as many threads.
  ReadingPool(std::size_t workers, MakeReader make_reader)
      : make_reader_(std::move(make_reader)), most_workers_(workers), most_busy_(workers) {}

  // The workers finish what they are doing, and end; what none has begun
  // is not done.
  ~ReadingPool() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    work_came_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  ReadingPool(const ReadingPool&) = delete;
  ReadingPool& operator=(const ReadingPool&) = delete;

  Ticket submit(Task task) {
    auto slot = std::make_shared<Slot>();
    slot->task = std::move(task);
    bool start = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      waiting_.push_back(slot);
      start = waiting_.size() > idle_ && workers_.size() < most_workers_ && !starts_failed_;
    }
    if (start) start_worker();
    work_came_.notify_one();
    return Ticket(std::move(slot));
  }

  // Waits at most `patience` for the ticket's piece to be done; true when
  // it is. Without workers the piece is done here, at once.
  bool wait(const Ticket& ticket, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    Slot& slot = *ticket.slot_;
    if (workers_.empty() && !slot.taken) {
      slot.taken = true;
      lock.unlock();
      do_here(slot);
      return true;
    }
    awaited_ = &slot;
    const bool done = result_came_.wait_for(lock, patience, [&] { return slot.done; });
    awaited_ = nullptr;
    return done;
  }

  bool done(const Ticket& ticket) const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ticket.slot_->done;
  }

  // The result of a piece that is done (wait() said so, or done() does).
  Result take(Ticket& ticket) {
    const std::shared_ptr<Slot> slot = std::move(ticket.slot_);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (slot->failure) std::rethrow_exception(slot->failure);
    return std::move(*slot->result);
  }

  // Does `task` in the calling thread while no worker does anything: once
  // the pieces begun are done, and before any other is begun.
  Result do_alone(const Task& task) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++alone_;
    result_came_.wait(lock, [&] { return busy_ == 0; });
    lock.unlock();
    struct Resume {
      ReadingPool& pool;
      ~Resume() {
        {
          const std::lock_guard<std::mutex> relock(pool.mutex_);
          --pool.alone_;
        }
        pool.work_came_.notify_all();
      }
    } resume{*this};
    return task(own_reader());
  }

  // From now on at most half as many pieces are done at once as before,
  // at least one.
  void fewer() {
    const std::lock_guard<std::mutex> lock(mutex_);
    most_busy_ = std::max<std::size_t>(1, most_busy_ / 2);
  }

 private:
  // A worker is started with the ending signals held, which it keeps: they
  // go to the thread that hands the work in and takes the results. A
  // thread that cannot be started leaves the work to the others, or to
  // wait().
  void start_worker() {
    const platform::EndingSignalsHeld held;
    try {
      std::thread worker([this] { work(); });
      const std::lock_guard<std::mutex> lock(mutex_);
      workers_.push_back(std::move(worker));
    } catch (const std::system_error&) {
      const std::lock_guard<std::mutex> lock(mutex_);
      starts_failed_ = true;
    }
  }

  Reader& own_reader() {
    if (!own_reader_) own_reader_ = make_reader_();
    return *own_reader_;
  }

  void do_here(Slot& slot) {
    finish(slot, own_reader());
    const std::lock_guard<std::mutex> lock(mutex_);
    slot.done = true;
  }

  // Runs the slot's task; what it gives or throws is kept in the slot.
  static void finish(Slot& slot, Reader& reader) {
    try {
      slot.result.emplace(slot.task(reader));
    } catch (...) {
      slot.failure = std::current_exception();
    }
    slot.task = nullptr;
  }

  // The next piece no one has begun: nothing when there is none.
  std::shared_ptr<Slot> next_waiting() {
    while (!waiting_.empty() && waiting_.front()->taken) waiting_.pop_front();
    if (waiting_.empty()) return nullptr;
    std::shared_ptr<Slot> slot = std::move(waiting_.front());
    waiting_.pop_front();
    return slot;
  }

  bool may_begin() const {
    return alone_ == 0 && busy_ < most_busy_ && !waiting_.empty();
  }

  void work() {
    const std::unique_ptr<Reader> reader = make_reader_();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ++idle_;
      work_came_.wait(lock, [&] { return stopping_ || may_begin(); });
      --idle_;
      if (stopping_) return;
      std::shared_ptr<Slot> slot = next_waiting();
      if (!slot) continue;
      slot->taken = true;
      ++busy_;
      lock.unlock();
      finish(*slot, *reader);
      lock.lock();
      slot->done = true;
      --busy_;
      if (awaited_ == slot.get() || (alone_ != 0 && busy_ == 0)) result_came_.notify_one();
    }
  }

  const MakeReader make_reader_;
  std::size_t most_workers_;
  std::vector<std::thread> workers_;
  // Everything below is shared with the workers, under the mutex.
  mutable std::mutex mutex_;
  std::condition_variable work_came_;
  std::condition_variable result_came_;
  std::deque<std::shared_ptr<Slot>> waiting_;  // handed in and not begun, in order
  std::size_t most_busy_;     // pieces done at once, at most
  std::size_t busy_ = 0;      // pieces the workers do now
  std::size_t idle_ = 0;      // workers waiting for work
  std::size_t alone_ = 0;     // the calling thread waits to work alone
  const Slot* awaited_ = nullptr;  // the piece the calling thread waits for
  bool starts_failed_ = false;
  bool stopping_ = false;
  // The reader of the calling thread, for pieces done here.
  std::unique_ptr<Reader> own_reader_;
};

}  // namespace tools
