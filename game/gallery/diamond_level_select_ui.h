#pragma once
// DiamondLevelSelectUI: the gallery's screen controller, one per gallery scene. It builds one
// section per group of six levels and one thumbnail button per level of the catalogue in use,
// marks locked groups, unlocks groups with rewarded videos (behind a blocker), keeps the video
// badges in step with video availability, starts a level with a fade to opaque, and handles the
// back key.
#include <string>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondGallerySection;
class DiamondLevelSelectButton;
class DiamondSettingsPanel;

class DiamondLevelSelectUI : public engine::SceneSingleton<DiamondLevelSelectUI> {
 public:
  /// Seconds of the fade to opaque before the game scene loads.
  static constexpr float FADE_DURATION = 0.35f;
  /// Seconds between two checks of the video availability.
  static constexpr float RV_POLL_INTERVAL = 2.0f;
  /// Build index of the game scene.
  static constexpr int GAME_SCENE = 2;

  /// Templates whose root carries a DiamondLevelSelectButton / a DiamondGallerySection.
  engine::Template prefab_LevelButton;
  engine::Template prefab_GallerySection;
  /// The container in the scroll view that receives the sections (stacked top to bottom).
  engine::Ref<engine::Transform> transform_GalleryHost;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<DiamondSettingsPanel> settings;
  /// Full-screen overlay with one image; fades in when a level starts.
  engine::Ref<engine::GameObject> panel_Fade;
  engine::Ref<engine::GameObject> panel_NoVideo;
  engine::Ref<engine::GameObject> panel_LevelUnlock;
  engine::Ref<engine::Button> button_UnlockGroup;
  /// Swallows input while a rewarded video is requested or shown.
  engine::Ref<engine::GameObject> panel_Blocker;
  /// "Paint it again?": asked before a finished level starts over; shows the finished picture.
  engine::Ref<engine::GameObject> panel_Repaint;
  engine::Ref<engine::Image> image_RepaintPicture;
  engine::Ref<engine::Button> button_Repaint;

  bool previousRVStatus = false;
  int currentGroupSelection = 0;

  /// The catalogue in use (QuilloManager's choice), fetched on every read; an empty catalogue
  /// when no services manager lives.
  const DiamondLevelDefinitions& levelData() const;

  void UnlockGroup(int groupID);
  void ShowGroupUnlockPopup(int group);
  /// Recomputes the group locks of every level button and section from the saved progress.
  void RefreshButtonLocks();
  /// Starts the level at this catalogue position: stores "NXL", fades, loads the game scene.
  void SetSelectedLevel(int levelIndex);
  /// Asks before the finished level at this position starts over (which clears its run); its
  /// picture is shown in colour meanwhile. Without the pop-up the level starts at once.
  void ShowRepaintPopup(int levelIndex, const engine::PicturePtr& picture);
  void HideRepaintPopup();
  /// Starts the picture of "My pictures" with this id (the catalogue's "NXL" stays as it is).
  void SetSelectedPhoto(const std::string& photoID);
  /// "Paint it again?" for a finished picture of "My pictures".
  void ShowRepaintPhotoPopup(const std::string& photoID, const engine::PicturePtr& picture);
  /// The finished level the open "Paint it again?" pop-up is about, or -1.
  int repaintLevel() const { return repaintLevel_; }
  /// Marks the level with this id unlocked and updates its button.
  void UnlockLevel(const std::string& name);
  void ShowNoVideoAd();
  void HideNoVideoPanel();
  void SetBlockerEnabled(bool v);
  /// SetRVAvailable on every DiamondRVIndicator below the screen, inactive ones included.
  void UpdateRVIndicators(bool rvAvailable);

  /// The button highlighted by the last build (null when none; its card is built with the
  /// gallery and again whenever the list comes back near it).
  DiamondLevelSelectButton* highlightedButton() const { return highlighted_.Get(); }
  /// The level position of the highlighted button, or -1.
  int highlightedLevel() const { return highlightedLevel_; }
  /// The sections made by the last build, in order.
  const std::vector<engine::Ref<DiamondGallerySection>>& sections() const { return sections_; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void BuildGallery();
  DiamondGallerySection* MakeSection(int group);
  /// What the first gallery's top edge may rest on: the host's pieces and the levels' slots.
  std::vector<const engine::RectTransform*> GalleryBlocks() const;
  /// Makes level `i`'s card in its slot (a CardSlot's builder).
  engine::GameObject* BuildCard(int i, engine::RectTransform& slot);
  engine::Routine PollVideo();
  /// The back key's step: closes the first open pop-up, or quits.
  void HandleBackKey();
  /// Fades to opaque and loads the game scene.
  void FadeToGame();

  engine::Ref<DiamondLevelSelectButton> highlighted_;
  std::vector<engine::Ref<DiamondGallerySection>> sections_;
  int highlightedLevel_ = -1;
  /// The saved progress the cards are built from (kept up to date by unlocks).
  DiamondSaveData save_;
  /// Set while the first screen's cards are built.
  bool firstBuild_ = false;
  int repaintLevel_ = -1;
  std::string repaintPhoto_;
  engine::TweenHandle fade_;
};

}  // namespace facet
