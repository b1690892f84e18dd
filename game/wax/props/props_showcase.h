#pragma once
// PropsShowcase: the props scene's screen, where each stand-alone prop can be tried on a tab of
// its own: the nail to reshape (with its progress ring and a cheer when it is done), the picture
// frame with Insert and Snap (captioned with the picture's name), the marbled ink (painted afresh
// in the next palette on every visit of its tab and with New ink) and the posed figure, which the
// rag doll lets fall limp to the floor. Back (the button or Escape) returns to the scene that
// opened the props.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/image/picture.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/wax/props/rag_doll.h"

namespace facet {

class PictureFrame;
class ShapesMorpher;

class PropsShowcase : public engine::Component {
 public:
  enum class Tab { Nail = 0, Frame = 1, Ink = 2, Pose = 3 };
  static constexpr int kTabCount = 4;

  /// One tab: its 3D stage (with its own camera), its interface group, its button and title.
  struct TabParts {
    engine::Ref<engine::GameObject> stage;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> buttonImage;
    std::string title;
  };
  TabParts tabs[kTabCount];
  engine::Ref<engine::Text> text_Title;
  engine::Ref<engine::Button> button_Back;
  engine::Color tabOnColor = engine::Color::White();
  engine::Color tabOffColor = engine::Color::White();

  // ---- nail ----
  /// Makes a fresh nail under the nail stage (at start and for Again).
  std::function<ShapesMorpher*(engine::Transform* stage)> makeNail;
  engine::Ref<engine::Image> image_Progress;
  engine::Ref<engine::Text> text_Progress;
  engine::Ref<engine::Text> text_Cheer;
  /// The hint to drag, shown until the nail is done.
  engine::Ref<engine::GameObject> object_NailHint;
  engine::Ref<engine::ParticleBurst> particles_Cheer;
  engine::Ref<engine::Button> button_Again;

  // ---- frame ----
  engine::Ref<PictureFrame> pictureFrame;
  /// The pictures offered, in order (the photo library's, or level pictures).
  std::vector<engine::PicturePtr> pictures;
  /// The name shown for each picture (by the same index; "My picture" where there is none).
  std::vector<std::string> pictureNames;
  /// Makes a picture object (a quad of the picture's proportions, longer side 1) where a picture
  /// waits before it is inserted.
  std::function<engine::Transform*(const engine::PicturePtr& picture, engine::Transform* stage)> makePicture;
  engine::Ref<engine::Button> button_Insert;
  engine::Ref<engine::Button> button_Snap;
  engine::Ref<engine::Text> text_Picture;

  // ---- ink ----
  /// Makes the ink panel (with its Ink) under the ink stage, painted in the palette.
  std::function<void(engine::Transform* stage, const std::vector<engine::Color>& palette)> makeInk;
  /// The palettes the sheets are painted in, one after another.
  std::vector<std::vector<engine::Color>> inkPalettes;
  engine::Ref<engine::Button> button_NewInk;

  // ---- figure ----
  engine::Ref<engine::GameObject> figure;
  /// The figure's limbs as the rag doll takes them, and the floor's height.
  std::vector<RagDoll::Limb> figureLimbs;
  float floorY = 0.0f;
  engine::Ref<engine::Button> button_NewPose;
  engine::Ref<engine::Button> button_RagDoll;
  engine::Ref<engine::Text> text_Pose;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  void ShowTab(Tab tab);
  Tab currentTab() const { return current_; }
  void ResetNail();
  /// The next picture glides into the frame / is put there at once.
  void InsertNext();
  void SnapNext();
  void NewInk();
  void NewPose();
  void StartRagDoll();
  void Back();

  /// The nail being shaped (null before start).
  ShapesMorpher* nail() const { return nail_.Get(); }
  /// Pictures inserted or snapped so far.
  int picturesShown() const { return picturesShown_; }

 private:
  void OnProgress(float progress);
  void OnFinished(ShapesMorpher& morpher);
  engine::Transform* NextPicture(engine::Vec2* size);
  /// Puts every limb of the figure back where it stood before a fall.
  void StandFigureUp();
  struct RestPose {
    engine::Ref<engine::Transform> bone;
    engine::Vec3 position;
    engine::Quat rotation;
  };
  std::vector<RestPose> figureRest_;
  size_t nextPalette_ = 0;
  bool leaving_ = false;

  Tab current_ = Tab::Nail;
  engine::Ref<ShapesMorpher> nail_;
  engine::Ref<engine::GameObject> shownPicture_;
  engine::Ref<engine::GameObject> ink_;
  int nextPicture_ = 0;
  int picturesShown_ = 0;
  uint64_t progressListener_ = 0;
  uint64_t finishedListener_ = 0;
  engine::TweenHandle cheerTween_;
};

}  // namespace facet
