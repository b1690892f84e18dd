// LatestJob: the newest request wins. Requests made while the worker is busy replace each other,
// a result made for a request that a newer one has overtaken is never handed over, and a result
// is handed over once.
#include "engine/core/latest_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace {

/// Work that notes each request it starts and waits at a gate before answering ten times it.
struct GatedWork {
  std::binary_semaphore started{0}, gate{0};
  std::mutex mutex;
  std::vector<int> seen;

  int operator()(int request) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back(request);
    }
    started.release();
    gate.acquire();
    return request * 10;
  }
};

void WaitUntilIdle(const engine::LatestJob<int, int>& job) {
  for (int i = 0; i < 2000 && job.Busy(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(job.Busy());
}

TEST(LatestJob, TheNewestRequestWinsAndOvertakenOnesAreSkippedOrDropped) {
  GatedWork work;
  engine::LatestJob<int, int> job([&work](const int& r) { return work(r); });
  EXPECT_FALSE(job.TakeResult().has_value()) << "nothing asked yet";

  EXPECT_EQ(job.Request(1), 1u);
  work.started.acquire();  // 1 is under way
  EXPECT_TRUE(job.Busy());
  EXPECT_FALSE(job.TakeResult().has_value()) << "1 is not done";
  EXPECT_EQ(job.Request(2), 2u);
  EXPECT_EQ(job.Request(3), 3u);  // replaces 2, which never starts
  work.gate.release();            // 1 ends, overtaken: its result is dropped
  work.started.acquire();         // 3 is under way
  EXPECT_FALSE(job.TakeResult().has_value()) << "the result of 1 was overtaken";
  work.gate.release();
  WaitUntilIdle(job);
  const std::optional<int> result = job.TakeResult();
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 30);
  EXPECT_FALSE(job.TakeResult().has_value()) << "handed over once";
  {
    std::lock_guard<std::mutex> lock(work.mutex);
    EXPECT_EQ(work.seen, (std::vector<int>{1, 3}));
  }

  // A request made after a result is ready makes that result stale too.
  job.Request(4);
  work.started.acquire();
  work.gate.release();
  WaitUntilIdle(job);
  job.Request(5);
  work.started.acquire();
  EXPECT_FALSE(job.TakeResult().has_value()) << "the result of 4 is older than the request for 5";
  work.gate.release();
  WaitUntilIdle(job);
  EXPECT_EQ(job.TakeResult(), std::optional<int>(50));
}

}  // namespace
