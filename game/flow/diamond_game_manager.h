#pragma once
// DiamondGameManager: the controller of the game scene. When the scene starts it loads the saved
// progress, builds the canvas of level "NXL", restores its progress and enters the first state. It
// owns the game state machine and does the work of entering each state (which interface and tool
// show, which section pulses, whether an interstitial comes first), records every placement,
// reacts to finished colours, sections and the level, and saves the record at those moments.
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "game/flow/state_machine.h"
#include "game/hud/hud_panel.h"
#include "game/level/canvas_events.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondCamera;
class DiamondTexture;
class DiamondTool;
class DiamondUI;
class DiamondSection;
class DiamondTile;

enum class DiamondGameState : int {
  None = 0,
  Select_Section = 1,
  Peel_Section = 2,
  Paint_Section = 3,
  Celebration = 4,
};
std::string_view EnumName(DiamondGameState state);

class DiamondGameManager : public engine::SceneSingleton<DiamondGameManager>, public CanvasEvents {
 public:
  DiamondGameManager();
  ~DiamondGameManager() override;

  /// Frames between two reclamations of unused memory.
  static constexpr int kReclaimFrames = 30;
  /// Seconds between the lock and an interstitial.
  static constexpr float kAdDelay = 1.0f;
  /// Tween capacity reserved at scene start.
  static constexpr int kTweenCapacity = 1250;
  static constexpr int kSequenceCapacity = 50;

  /// The saved progress record of this scene; the canvas reads and saves it too.
  DiamondSaveData saveData;
  /// Not used by the controller (scene).
  engine::MaterialPtr material_Highlight;
  /// The catalogue to play when no QuilloManager runs (a game scene started on its own, tests);
  /// QuilloManager's catalogue wins when there is one.
  const DiamondLevelDefinitions* levelDefinitions = nullptr;
  /// Whether the gallery asked to look at the finished painting of the level with this id (the
  /// request is used up), and the view that shows it; the scene wires both.
  std::function<bool(const std::string& levelID)> takeViewRequest;
  HudPanel finishedView;

  /// The level catalogue in use (empty when there is none).
  const DiamondLevelDefinitions& levelManager() const;

  /// The scene's wiring: the canvas, the tool, the HUD and the game camera the controller calls.
  void Wire(DiamondTexture* canvas, DiamondTool* tool, DiamondUI* hud, DiamondCamera* camera);
  /// The scene's canvas (wired, or looked up on first use and kept).
  DiamondTexture* Texture();
  /// The scene's placement tool (wired, or looked up on first use and kept; null when there is none).
  DiamondTool* Tool();

  bool IsNewGame() const { return isNewGame_; }
  /// True while an interstitial advertisement is prepared or shown: sections ignore taps.
  bool LockForAd() const { return lockForAd_; }
  /// Sets the advertisement lock (the advertisement routines do this).
  void SetLockForAd(bool locked) { lockForAd_ = locked; }
  void SetIsNewGame(bool isNew) { isNewGame_ = isNew; }

  DiamondGameState GetGameState() const;
  DiamondSaveData& GetSaveData() { return saveData; }
  /// The finished painting the view shows for `levelID`: the kept copy of a picture being painted
  /// again when the scene opened that copy, else the saved state.
  DiamondLevelState& PaintingState(const std::string& levelID);
  /// 1-based catalogue position of a level id (0 when unknown).
  int GetPaintingIndexFor(std::string_view missionID) const;
  /// The level to play after the one in "NXL".
  int GetNextLevelIndex();
  /// The level to play after skipping the one in "NXL" (which stays unfinished).
  int GetLevelIndexAfterSkip();
  /// The scene plays a picture of "My pictures", not a catalogue level.
  bool playingPhoto() const { return playingPhoto_; }
  /// Whether the level in "NXL" may start without the gallery.
  bool CanAutoplayCurrentLevel();
  /// At least one section is finished and not all of them are.
  bool ShouldShowAd() const;
  /// False on the player's first play while at most one section is finished.
  bool ShouldShowSegmentInterstitial() const;

  void SetState(DiamondGameState state);
  /// Makes `section` the canvas's current section, frames it and tells the analytics.
  void SetCurrentSection(DiamondSection* section);
  /// Writes the record (DiamondData::SaveLevelData).
  void SaveData();
  /// Records one placement: the pixel indices of `tile` (the tiles it filled, in order) as one
  /// entry of the level's pixel order (saved with the next save).
  void AddPixelToOrder(DiamondSection* diamondSection, const std::vector<DiamondTile*>& tile);
  void HandleColorBegun(int v, DiamondSection* section);
  /// A colour of a section is finished: the record is saved.
  void HandleColorCompleted(int v, DiamondSection* section);
  /// Starts the segment interstitial (the HUD decides when).
  void PlaySegmentAd();

  // --- the canvas's moments ---------------------------------------------------------------------
  /// Records the layout in the level's state and saves it.
  bool OnLayoutChosen(const std::string& levelID, int columns, int rows, int sectionWidth, int sectionHeight) override;
  /// In Select_Section while no interstitial holds the game.
  bool SectionChoiceOpen() const override;
  /// The tapped section becomes the current one and is peeled (Peel_Section).
  void OnSectionChosen(DiamondSection* section) override;
  /// Its cover is off: Paint_Section.
  void OnSectionStarted(DiamondSection* section) override;
  void OnDiamondsPlaced(DiamondSection* section, const std::vector<DiamondTile*>& tiles) override {
    AddPixelToOrder(section, tiles);
  }
  /// In Paint_Section.
  bool PaintingOpen() const override;
  /// Records the section finished and saves; unless it was the last, enters Select_Section after
  /// the camera's move back over the picture. Nothing once the level is recorded finished.
  void OnSectionCompleted(DiamondSection* section) override;
  /// Records the level finished (saved, the daily picture and my works, analytics, ad pacing) and
  /// enters Celebration after the camera's move back over the picture.
  void OnCanvasCompleted() override;
  /// The level is recorded finished and saved.
  void OnFilledAtOnce() override;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void HandleBeginState(DiamondGameState state);
  void HandleEndState(DiamondGameState state);
  void HandleSelectSectionEvent();
  engine::Routine HandleSectionAd();
  engine::Routine HandleSegmentAd();
  void OnSectionAdClosed();
  void OnSegmentAdClosed();
  /// The camera moves back over the whole picture (the final framing when `done`), then `next`.
  void FrameCanvasThen(DiamondGameState next, bool done);

  std::unique_ptr<StateMachine<DiamondGameState>> gameState_;
  engine::Ref<DiamondTexture> texture_;
  engine::Ref<DiamondTool> tool_;
  engine::Ref<DiamondUI> hud_;
  engine::Ref<DiamondCamera> camera_;
  bool isNewGame_ = false;
  bool playingPhoto_ = false;
  bool lockForAd_ = false;
  /// The kept copy of a finished painting opened to be looked at (see my_works), or none.
  std::optional<DiamondLevelState> viewedCopy_;
};

}  // namespace facet
