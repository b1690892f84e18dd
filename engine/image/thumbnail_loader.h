#pragma once
// ThumbnailLoader: decodes picture files into small square thumbnails on worker threads, so that
// a grid of hundreds of photos scrolls while they arrive.
//
// Thread rule: Request, Forget and TakeReady are called from the main thread only; each worker
// reads files and makes pictures that no one else touches until TakeReady hands them over. A
// JPEG is decoded scaled down in its decoder (at least the thumbnail's side on its shorter side)
// and turned upright by its EXIF orientation; the centred square is then averaged down to the
// thumbnail's side. The newest request is served first (the cells the player looks at now).
//
//   ThumbnailLoader loader(240);
//   loader.Request(7, "/home/me/Pictures/cat.jpg");
//   ... every frame: for (auto& t : loader.TakeReady()) cells[t.key].SetPicture(t.picture);
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/image/picture.h"

namespace engine {

class ThumbnailLoader {
 public:
  struct Ready {
    int key;
    PicturePtr picture;  ///< null when the file could not be read
    std::string error;
  };

  /// Thumbnails of `side` x `side` pixels, made by `workers` threads (at least 1).
  explicit ThumbnailLoader(int side, int workers = 2);
  /// Stops the workers after the files they are reading; unserved requests are dropped.
  ~ThumbnailLoader();
  ThumbnailLoader(const ThumbnailLoader&) = delete;
  ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

  /// Asks for the thumbnail of `path` under `key` (asking again for a waiting key moves it first).
  void Request(int key, const std::filesystem::path& path);
  /// Drops the waiting request of `key`, if any (a cell scrolled far away).
  void Forget(int key);
  /// Thumbnails made since the last call, in the order they were made.
  std::vector<Ready> TakeReady();
  /// Requests not yet served.
  size_t Waiting() const;
  int side() const { return side_; }

  /// The thumbnail of one picture: its centred square averaged down to `side` x `side` (a smaller
  /// square is scaled up by point sampling), bilinear filtering, clamped wrapping.
  static PicturePtr SquareThumbnail(const Picture& picture, int side);

 private:
  void Work();

  struct Job {
    int key;
    std::filesystem::path path;
  };
  const int side_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Job> waiting_;  ///< the newest at the back
  std::vector<Ready> ready_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
