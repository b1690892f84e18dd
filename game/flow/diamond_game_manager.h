#pragma once
// DiamondGameManager: the controller of the game scene. It owns the game state machine and the
// saved progress record of the scene; sections, tiles and the canvas ask it for the state, the
// advertisement lock and the record.
//
// This holds the members the canvas, its sections and tiles use today: the state machine with the
// work of entering and leaving each state that concerns the canvas, the current section, the
// record, the advertisement lock, symbol and material set-up on enable and disable. The scene
// start and the HUD, tool, camera, advertisement and analytics hand-offs are added with the
// controller's own work.
#include <memory>
#include <string_view>

#include "engine/core/instance.h"
#include "game/flow/state_machine.h"
#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondTexture;
class DiamondTool;
class DiamondSection;

enum class DiamondGameState : int {
  None = 0,
  Select_Section = 1,
  Peel_Section = 2,
  Paint_Section = 3,
  Celebration = 4,
};
std::string_view EnumName(DiamondGameState state);

class DiamondGameManager : public engine::SceneSingleton<DiamondGameManager> {
 public:
  DiamondGameManager();
  ~DiamondGameManager() override;

  /// The saved progress record of this scene; the canvas reads and saves it too.
  DiamondSaveData saveData;

  /// The scene's canvas, looked up on first use and kept.
  DiamondTexture* Texture();
  /// The scene's placement tool, looked up on first use and kept (null when there is none).
  DiamondTool* Tool();

  bool IsNewGame() const { return isNewGame_; }
  /// True while an interstitial advertisement is prepared or shown: sections ignore taps.
  bool LockForAd() const { return lockForAd_; }
  /// Sets the advertisement lock (the advertisement routines do this).
  void SetLockForAd(bool locked) { lockForAd_ = locked; }
  void SetIsNewGame(bool isNew) { isNewGame_ = isNew; }

  DiamondGameState GetGameState() const;
  DiamondSaveData& GetSaveData() { return saveData; }
  void SetState(DiamondGameState state);
  /// Makes `section` the canvas's current section.
  void SetCurrentSection(DiamondSection* section);
  /// Writes the record (DiamondData::SaveLevelData).
  void SaveData();

  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void HandleBeginState(DiamondGameState state);
  void HandleEndState(DiamondGameState state);
  void HandleSelectSectionEvent();

  std::unique_ptr<StateMachine<DiamondGameState>> gameState_;
  engine::Ref<DiamondTexture> texture_;
  engine::Ref<DiamondTool> tool_;
  bool isNewGame_ = false;
  bool lockForAd_ = false;
};

}  // namespace facet
