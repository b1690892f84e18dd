/*
 * Feeds one picture from at most one open camera stream; Play opens it, Update pulls frames and
 * Stop releases it.
 */
#include "engine/camera/camera_texture.h"

#include "engine/core/log.h"

namespace engine {

CameraTexture::CameraTexture(int requestedWidth, int requestedHeight, int requestedFps) {
  request_.width = requestedWidth;
  request_.height = requestedHeight;
  request_.fps = requestedFps;
  picture_->name = "Camera";
}

CameraTexture::~CameraTexture() { Stop(); }

bool CameraTexture::Play(int index) {
  // The old stream is released before opening, so the same device can be reopened. If opening
  // fails, nothing is left playing.
  Stop();
  std::string error;
  stream_ = Cameras().Open(index, request_, &error);
  if (!stream_) {
    log::Warningf("The camera does not start: {}", error);
    return false;
  }
  return true;
}

void CameraTexture::Stop() {
  if (stream_) stream_->Stop();
  stream_.reset();
}

bool CameraTexture::isPlaying() const { return stream_ && stream_->isPlaying(); }

bool CameraTexture::Update() { return stream_ && stream_->TakeFrame(*picture_); }

}  // namespace engine
