#pragma once
// DiamondLevelSelectButton: one level of the gallery. Its thumbnail tells the progress: a level
// never opened is all grey, a level in progress shows its placed pixels in colour and the rest in
// grey, a finished level is all in colour. It carries a highlight frame, a video badge for a
// level that needs a rewarded video, and a group lock badge. A tap opens the group unlock pop-up,
// offers the level's video, or starts the level.
//
// The three images stack: image_Texture (colour) below image_GreyscaleTexture (a PictureGreyscale
// material). image_GreyscaleMask holds the mask picture; the button hands that picture to the grey
// image's material as its mask, so the grey picture shows where the mask is opaque and the colour
// picture where it is transparent.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondLevelSelectButton : public engine::Component {
 public:
  /// Seconds each level index waits before its thumbnail is made.
  static constexpr float THUMBNAIL_DELAY_PER_LEVEL = 0.01f;

  engine::Ref<engine::Image> image_Texture;
  engine::Ref<engine::Image> image_GreyscaleTexture;
  engine::Ref<engine::Image> image_GreyscaleMask;
  engine::Ref<engine::Button> button_Level;
  engine::Ref<engine::Image> image_Highlight;
  engine::Ref<engine::Image> image_LockIcon;
  engine::Ref<engine::Image> image_GroupLock;
  /// Optional badge of a finished level (completed or previouslyCompleted); may stay empty.
  engine::Ref<engine::Image> image_Completed;
  /// Optional button on a finished level (its current run completed): shows the painting as the
  /// diamond mosaic instead of starting the level again. A tap elsewhere starts the level as before.
  engine::Ref<engine::Button> button_View;
  /// Optional badge of a started, unfinished level: its share of placed diamonds ("42%").
  engine::Ref<engine::GameObject> object_Progress;
  engine::Ref<engine::Text> text_Progress;

  /// Set for a picture of "My pictures": the button starts that picture, outside the catalogue's
  /// groups and locks (levelIndex then only spaces out the thumbnails).
  std::string photoID;
  /// Set for a card of My works: a tap anywhere on a finished painting opens its view.
  bool opensView = false;

  /// Fills the button and schedules its thumbnail: after `thumbnailDelay` seconds, or when that is
  /// negative, level i after i x 0.01 s.
  void Initialize(const DiamondLevelState& levelState, const DiamondLevel& levelDefinition, int levelIndex,
                  float thumbnailDelay = -1.0f);
  void SetLocked(bool locked);
  /// Percent of the level's pixels that carry a diamond, rounded down (0 for a level never laid
  /// out).
  int ProgressPercent();
  void EnableHighlight();
  void DisableHighlight();
  void Select() { EnableHighlight(); }
  void Deselect() { DisableHighlight(); }
  /// Takes the new state and hides the video badge.
  void Unlock(const DiamondLevelState& levelState);
  /// The level id: the name of the level picture.
  std::string GetLevelID() const;
  /// Frees the generated pictures.
  void Cleanup();

  const DiamondLevelState& levelState() const { return levelState_; }
  const DiamondLevel& levelDefinition() const { return levelDefinition_; }
  int levelIndex() const { return levelIndex_; }
  bool isHighlighted() const;
  /// The generated mask picture (null until made, and after Cleanup).
  const engine::PicturePtr& cleanupTexture() const { return cleanupTexture_; }
  /// Whether the thumbnail pictures have been given to the images.
  bool thumbnailReady() const { return thumbnailReady_; }

  /// The level needs its video: the catalogue gates it, it is not unlocked and nothing is placed.
  bool RequiresUnlock() const;
  /// The tap rules.
  void HandleClick();
  /// The view button: opens the game scene on the level's finished painting.
  void HandleViewClick();

  void OnDestroy() override;

 private:
  engine::Routine HandleTextureSetup(float delay);
  engine::Sprite CreateTexture() const;
  engine::Sprite CreateMask();
  /// Gives the mask picture to the grey image's material.
  void ApplyMask(const engine::PicturePtr& mask);

  DiamondLevelState levelState_;
  DiamondLevel levelDefinition_;
  int levelIndex_ = 0;
  std::optional<engine::Sprite> cleanupSprite_;
  engine::PicturePtr cleanupTexture_;
  uint64_t clickHandler_ = 0;
  uint64_t viewHandler_ = 0;
  bool thumbnailReady_ = false;
};

}  // namespace facet
