#pragma once
// DiamondCapture: turns the live camera picture into a small picture of at most 32 colours on
// every new camera frame (the largest centred square, sampled down to size x size and reduced by median
// cut), shows the live picture on a screen image and on the first mesh under its object, and the
// reduced one on `target`. The S key stores the reduced picture in the photo library; the L key
// reads the whole library back into `debugTextures`. Only a picture the camera gave is stored:
// before the first camera frame (no camera at all) there is nothing to store, and a frame of one
// flat colour (a covered lens) is refused.
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera_texture.h"
#include "engine/core/component.h"
#include "engine/image/picture.h"

namespace engine {
class Image;
class MeshRenderer;
}  // namespace engine

namespace facet {

class DiamondCapture : public engine::Component {
 public:
  /// Why the last store did not happen.
  enum class Refusal { None, NoPicture, FlatPicture };

  /// Side of the reduced picture in pixels, also the camera size asked for.
  int size = 48;
  /// Shows the live picture; carries an aspect-ratio fitter.
  engine::Image* image_UI = nullptr;
  /// Shows the reduced picture.
  engine::MeshRenderer* target = nullptr;
  /// The photo library, read back with the L key.
  std::vector<engine::PicturePtr> debugTextures;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  /// Stores the reduced picture (the S key); the stored file's path, or "" when it was refused
  /// (refusal() says why) or could not be written (lastSaveFailed()).
  std::string SaveCapture();
  /// Reads the library back into debugTextures (the L key).
  void LoadLibrary();

  const engine::PicturePtr& targetTexture() const { return targetTexture_; }
  const engine::CameraTexture* camTexture() const { return camTexture_.get(); }
  /// Number of the photo library's pictures stored by this capture, and of library reads.
  int savedCount() const { return savedCount_; }
  int loadCount() const { return loadCount_; }
  /// The last store failed (the disk is full or the folder cannot be written); cleared by the screen
  /// once it has told the player.
  bool lastSaveFailed() const { return lastSaveFailed_; }
  void ClearSaveFailure() { lastSaveFailed_ = false; }
  /// A camera frame has been reduced into targetTexture.
  bool hasPicture() const { return hasPicture_; }
  /// Why the last SaveCapture stored nothing (None after a store); counted in refusalCount.
  Refusal refusal() const { return refusal_; }
  int refusalCount() const { return refusalCount_; }

 private:
  std::string Refuse(Refusal why, const std::string& message);

  std::unique_ptr<engine::CameraTexture> camTexture_;
  engine::PicturePtr targetTexture_;
  engine::MeshRenderer* liveRenderer_ = nullptr;
  int savedCount_ = 0;
  int loadCount_ = 0;
  bool lastSaveFailed_ = false;
  bool hasPicture_ = false;
  Refusal refusal_ = Refusal::None;
  int refusalCount_ = 0;
};

}  // namespace facet
