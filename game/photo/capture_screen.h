#pragma once
// The capture scene's screen around DiamondCapture: the shutter and library buttons (the same as
// the S and L keys), a flash and a note when a picture is stored, the strip of stored pictures
// after the library is read, the message when there is no camera (or it went away) with a way to
// a photo instead, and the back button and back key to the gallery. The shutter works only while
// the camera plays and has given a picture; a refused picture (one flat colour) is explained.
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/i18n/translate.h"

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
  static constexpr const char* kNoCameraMessage = TrNoop("No camera found. Connect one, or add a picture from your photos.");
  static constexpr const char* kCameraStoppedMessage = TrNoop("The camera stopped. Your last picture is kept below.");
  static constexpr const char* kFlatPictureMessage = TrNoop("The picture is one flat colour: is the lens covered?");

  engine::Ref<DiamondCapture> capture;
  engine::Ref<engine::Button> button_Shutter;
  engine::Ref<engine::Button> button_Library;
  engine::Ref<engine::Button> button_Back;
  /// Shown when no camera plays; its text says why.
  engine::Ref<engine::GameObject> panel_NoCamera;
  engine::Ref<engine::Text> text_NoCamera;
  /// On the no-camera message: "Choose a photo" (wired by the scene to the photo picker).
  engine::Ref<engine::Button> button_Photos;
  /// The live picture on the screen and in the scene: shown once the camera has given a frame.
  engine::Ref<engine::Image> image_Live;
  engine::Ref<engine::GameObject> object_LivePicture;
  /// Shown only once the camera has given a picture: the drill board and the row's labels.
  std::vector<engine::Ref<engine::GameObject>> objects_WithPicture;
  /// The shutter's face, dimmed while the shutter is off.
  engine::Ref<engine::Image> image_ShutterFace;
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
  void Note(const std::string& text, const engine::Color& color);
  void ShowStrip();

  int seenSaves_ = 0;
  int seenLoads_ = 0;
  int seenRefusals_ = 0;
  bool wasPlaying_ = false;
  int shownState_ = -1;  ///< 0 no camera, 1 camera gone, 2 playing
  bool leaving_ = false;
};

}  // namespace facet
