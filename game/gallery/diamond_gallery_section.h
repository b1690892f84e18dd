#pragma once
// The pieces of one group of the gallery: its two titles (shown while the group is unlocked and
// while it is locked), the control that unlocks it with a rewarded video, the section that holds
// them with the group's level buttons, and a two-state tab button.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace facet {

/// A group title with a progress bar and a lock mark.
class DiamondGroupTitle : public engine::Component {
 public:
  engine::Ref<engine::GameObject> object_Locked;
  /// Drawn as a bar filled to a fraction (a Filled image).
  engine::Ref<engine::Image> image_Progress;
  engine::Ref<engine::Text> text_Progress;
  int groupID = 0;

  /// Fills the bar to `n` (clamped to 0..1) and writes "i/max".
  void SetProgress(float n, int i, int max);
  void SetLocked(bool locked);
};

/// The control of a locked group that unlocks it with a video.
class DiamondGroupDivider : public engine::Component {
 public:
  engine::Ref<engine::Button> button_Unlock;
  engine::Ref<engine::GameObject> object_Locked;
  int groupID = 0;

  /// Registers the click handler: DiamondLevelSelectUI::Instance()->UnlockGroup(groupID).
  void Awake() override;
  /// Shows the unlock button and the lock mark while locked, hides both otherwise.
  void SetLocked(bool locked);

 private:
  uint64_t clickHandler_ = 0;
};

/// One group of six levels: a title block and a container for the group's level buttons.
class DiamondGallerySection : public engine::Component {
 public:
  engine::Ref<engine::Transform> buttonHost;
  /// Shown while the group is unlocked.
  engine::Ref<DiamondGroupTitle> levelCompleted;
  /// Shown while the group is locked; its progress bar is the one filled in.
  engine::Ref<DiamondGroupTitle> levelDivider;
  engine::Ref<DiamondGroupDivider> levelRV;
  int groupID = 0;

  /// Sets the group, writes `v` into the first text of each title, and tells the unlock control.
  void Initialize(const std::string& v, int level);
  void SetLocked(bool groupLocked);
  void SetProgress(float l_n, int lCompleted, int max);
};

/// A tab whose picture and icons follow its state. Both operations are for button bindings.
class DiamondTabButton : public engine::Component {
 public:
  using engine::Component::SetEnabled;

  /// Its own image shows the tab.
  engine::Ref<engine::Button> button_Tab;
  engine::Sprite enabledTabImage;
  engine::Sprite disabledTabImage;
  engine::Ref<engine::Image> enabledIcon;
  engine::Ref<engine::Image> disabledIcon;

  void SetEnabled();
  void SetDisabled();
};

}  // namespace facet
