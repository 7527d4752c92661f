#include "tools/inventory/reading_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tools {
namespace {

using namespace std::chrono_literals;

// A reader that counts the pieces it did: each worker has its own.
struct Counter {
  int done = 0;
};

using Pool = ReadingPool<Counter, std::string>;

Pool::MakeReader counters() {
  return [] { return std::make_unique<Counter>(); };
}

std::string take_when_done(Pool& pool, Pool::Ticket& ticket) {
  while (!pool.wait(ticket, 100ms)) {
  }
  return pool.take(ticket);
}

// Whatever order the pieces end in, each ticket gives its own piece's
// result, and a failure comes out where its result is taken. Without
// workers, as where no thread can be started, the waiting thread does the
// work.
TEST(ReadingPool, EachTicketGivesItsOwnResultOrFailure) {
  for (const std::size_t workers : {std::size_t{0}, std::size_t{1}, std::size_t{4}}) {
    SCOPED_TRACE(workers);
    Pool pool(workers, counters());
    std::vector<Pool::Ticket> tickets;
    for (int i = 0; i < 40; ++i) {
      tickets.push_back(pool.submit([i](Counter& counter) {
        ++counter.done;
        // Early pieces take longest, so later ones end first.
        if (i < 4) std::this_thread::sleep_for(std::chrono::milliseconds(4 - i));
        if (i % 7 == 3) throw std::runtime_error("piece " + std::to_string(i));
        return std::to_string(i);
      }));
    }
    for (int i = 39; i >= 0; --i) {
      if (i % 7 == 3) {
        EXPECT_THROW(
            {
              try {
                take_when_done(pool, tickets[i]);
              } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "piece " + std::to_string(i));
                throw;
              }
            },
            std::runtime_error);
      } else {
        EXPECT_EQ(take_when_done(pool, tickets[i]), std::to_string(i));
      }
    }
  }
}

// A piece done alone starts only once the pieces begun are done, and none
// begins while it runs; the rest are done after it.
TEST(ReadingPool, APieceDoneAloneHasNoOtherBesideIt) {
  Pool pool(2, counters());
  std::atomic<int> running{0};
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  const auto held = [&](Counter&) {
    ++running;
    open.wait();
    std::this_thread::sleep_for(2ms);
    --running;
    return std::string("held");
  };
  Pool::Ticket first = pool.submit(held);
  Pool::Ticket second = pool.submit(held);
  while (running.load() != 2) std::this_thread::yield();
  Pool::Ticket third = pool.submit([&](Counter&) {
    ++running;
    --running;
    return std::string("after");
  });

  std::vector<int> seen;
  std::thread alone([&] {
    seen.push_back(-1);  // not yet
    pool.do_alone([&](Counter&) {
      seen.push_back(running.load());
      std::this_thread::sleep_for(10ms);
      seen.push_back(running.load());
      return std::string("alone");
    });
  });
  gate.set_value();
  alone.join();
  EXPECT_EQ(seen, (std::vector<int>{-1, 0, 0}));
  EXPECT_EQ(take_when_done(pool, first), "held");
  EXPECT_EQ(take_when_done(pool, second), "held");
  EXPECT_EQ(take_when_done(pool, third), "after");
}

// After fewer(), as after a shortage, fewer pieces are done at once, one
// at least.
TEST(ReadingPool, FewerDoesFewerAtOnce) {
  Pool pool(4, counters());
  pool.fewer();
  pool.fewer();
  pool.fewer();
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  std::vector<Pool::Ticket> tickets;
  for (int i = 0; i < 12; ++i) {
    tickets.push_back(pool.submit([&](Counter&) {
      const int now = ++running;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(1ms);
      --running;
      return std::string("x");
    }));
  }
  for (Pool::Ticket& ticket : tickets) EXPECT_EQ(take_when_done(pool, ticket), "x");
  EXPECT_EQ(most.load(), 1);
}

}  // namespace
}  // namespace tools
