#pragma once
// LatestJob: runs one kind of work on a worker thread when only the newest request matters. A
// request made while another waits replaces it, and a result is handed over only if no newer
// request came since: a drag that asks for a new picture every frame gets the picture of where it
// is now, as often as the worker keeps up, and the frames never wait for it.
//
// Thread rule: Request, TakeResult, Busy and the destructor run on one thread (the main one);
// `work` runs on the worker and must touch nothing the caller changes while it runs.
//
//   engine::LatestJob<Crop, PicturePtr> job([photo](const Crop& c) { return Reduce(*photo, c); });
//   job.Request(crop);                          // every frame of the drag
//   if (auto picture = job.TakeResult()) Show(*picture);
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace engine {

template <class RequestT, class ResultT>
class LatestJob {
 public:
  explicit LatestJob(std::function<ResultT(const RequestT&)> work) : work_(std::move(work)) {}
  /// Waits for the work under way; a waiting request is dropped.
  ~LatestJob() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      waiting_.reset();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
  }
  LatestJob(const LatestJob&) = delete;
  LatestJob& operator=(const LatestJob&) = delete;

  /// Asks for the work on `request`, in place of any request still waiting; its number (rising
  /// from 1). The worker starts with the first request.
  uint64_t Request(RequestT request) {
    uint64_t number;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      number = ++newest_;
      waiting_ = std::move(request);
      done_.reset();
      if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
    return number;
  }

  /// The result of the newest request, once, when it is made; nothing before that.
  std::optional<ResultT> TakeResult() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<ResultT> out = std::move(done_);
    done_.reset();
    return out;
  }

  /// Whether a request waits or is being worked on.
  bool Busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_.has_value() || working_;
  }

 private:
  void Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || waiting_.has_value(); });
      if (stopping_) return;
      RequestT request = std::move(*waiting_);
      waiting_.reset();
      const uint64_t number = newest_;
      working_ = true;
      lock.unlock();
      ResultT result = work_(request);
      lock.lock();
      working_ = false;
      // A newer request made while this one ran makes its result stale.
      if (number == newest_) done_ = std::move(result);
    }
  }

  const std::function<ResultT(const RequestT&)> work_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<RequestT> waiting_;
  std::optional<ResultT> done_;
  uint64_t newest_ = 0;
  bool working_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
