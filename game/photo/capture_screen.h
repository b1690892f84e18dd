#pragma once
// The capture scene's screen around DiamondCapture: the shutter and library buttons (the same as
// the S and L keys), a flash and a note when a picture is stored, the strip of stored pictures
// after the library is read, the message when there is no camera (or it went away), and the back
// button and back key to the gallery.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace facet {

class DiamondCapture;

class CaptureScreen : public engine::Component {
 public:
  static constexpr int kGalleryScene = 1;
  /// Side of a thumbnail of the strip, in canvas units.
  static constexpr float kThumbnailSize = 150.0f;

  engine::Ref<DiamondCapture> capture;
  engine::Ref<engine::Button> button_Shutter;
  engine::Ref<engine::Button> button_Library;
  engine::Ref<engine::Button> button_Back;
  /// Shown when no camera plays; its text says why.
  engine::Ref<engine::GameObject> panel_NoCamera;
  engine::Ref<engine::Text> text_NoCamera;
  /// The live picture on the screen and in the scene: shown once the camera has given a frame.
  engine::Ref<engine::Image> image_Live;
  engine::Ref<engine::GameObject> object_LivePicture;
  /// The strip of stored pictures (hidden until the library is read) and the row that holds them.
  engine::Ref<engine::GameObject> panel_Strip;
  engine::Ref<engine::Transform> transform_Strip;
  engine::Ref<engine::Text> text_Strip;
  /// A white veil that flashes when a picture is stored, and the note that follows.
  engine::Ref<engine::Image> image_Flash;
  engine::Ref<engine::Text> text_Toast;

  void Start() override;
  void Update() override;

  /// Back to the gallery.
  void Back();

 private:
  void ShowCameraState();
  void Stored(bool ok);
  void ShowStrip();

  int seenSaves_ = 0;
  int seenLoads_ = 0;
  bool wasPlaying_ = false;
  int shownState_ = -1;  ///< 0 no camera, 1 camera gone, 2 playing
  bool leaving_ = false;
};

}  // namespace facet
