#pragma once
// The live picture of a camera as a texture that materials and images can show: Play opens a
// device of the run's cameras, and Update, called once per frame, puts the newest frame into
// picture() (the same picture for the whole life, so a renderer keeps one texture for it).
#include <memory>
#include <string>

#include "engine/camera/camera.h"
#include "engine/image/picture.h"

namespace engine {

class CameraTexture {
 public:
  CameraTexture(int requestedWidth, int requestedHeight, int requestedFps);
  ~CameraTexture();
  CameraTexture(const CameraTexture&) = delete;
  CameraTexture& operator=(const CameraTexture&) = delete;

  /// Opens device `index` (0 the default one). False, with a warning in the log, when there is no
  /// such device or it cannot start.
  bool Play(int index = 0);
  void Stop();
  /// A device is open and delivering frames.
  bool isPlaying() const;
  /// Size of the current frame (0 x 0 before the first one).
  int width() const { return picture_->Width(); }
  int height() const { return picture_->Height(); }
  /// The newest frame; its revision changes with every new frame.
  const PicturePtr& picture() const { return picture_; }
  /// Takes the newest frame into picture(); true when a new one arrived. A stopped or vanished
  /// camera keeps its last frame.
  bool Update();

 private:
  CameraRequest request_;
  std::unique_ptr<CameraStream> stream_;
  PicturePtr picture_ = std::make_shared<Picture>();
};

}  // namespace engine
