/*
 * Worker threads take the newest waiting request, decode its file, crop and shrink the picture,
 * and queue the result until TakeReady collects it. One mutex guards the waiting list, the
 * finished list and the stop flag. Decoding runs outside that mutex, so callers do not wait for
 * file reading.
 */
#include "engine/image/thumbnail_loader.h"

#include <algorithm>

#include "engine/image/square_average.h"

namespace engine {

ThumbnailLoader::ThumbnailLoader(int side, int workers) : side_(std::max(1, side)) {
  for (int i = 0; i < std::max(1, workers); ++i) workers_.emplace_back([this] { Work(); });
}

ThumbnailLoader::~ThumbnailLoader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  // The join comes after the lock is released, since a worker needs the mutex to see stopping_ and
  // return.
  for (std::thread& w : workers_) w.join();
}

void ThumbnailLoader::Request(int key, const std::filesystem::path& path) {
  {
    std::lock_guard lock(mutex_);
    std::erase_if(waiting_, [key](const Job& j) { return j.key == key; });
    waiting_.push_back({key, path});
  }
  wake_.notify_one();
}

// A job that a worker has already taken is no longer in waiting_, so its result still turns up in
// TakeReady.
void ThumbnailLoader::Forget(int key) {
  std::lock_guard lock(mutex_);
  std::erase_if(waiting_, [key](const Job& j) { return j.key == key; });
}

std::vector<ThumbnailLoader::Ready> ThumbnailLoader::TakeReady() {
  std::lock_guard lock(mutex_);
  std::vector<Ready> out;
  out.swap(ready_);
  return out;
}

size_t ThumbnailLoader::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

void ThumbnailLoader::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.back());
      waiting_.pop_back();
    }
    Ready done{job.key, nullptr, {}};
    // A failed load is queued too, with a null picture, so each job taken here yields one Ready.
    if (PicturePtr full = Picture::LoadImageFile(job.path, &done.error, DecodeLimits{}, side_)) {
      done.picture = SquareThumbnail(*full, side_);
    }
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(done));
  }
}

PicturePtr ThumbnailLoader::SquareThumbnail(const Picture& picture, int side) {
  auto out = std::make_shared<Picture>(side, side);
  out->filterMode = FilterMode::Bilinear;
  out->wrapMode = WrapMode::Clamp;
  // A 400 x 300 picture gives square 300, left 50 and bottom 0.
  const int square = std::min(picture.Width(), picture.Height());
  if (square <= 0) return out;
  const int left = (picture.Width() - square) / 2, bottom = (picture.Height() - square) / 2;
  const std::vector<Color> pixels = AverageSquare(picture, left, bottom, square, side);
  out->SetPixels(pixels);
  return out;
}

}  // namespace engine
