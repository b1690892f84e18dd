#pragma once
// WaxManager: runs the wax mini-game as a fixed sequence of phases (Intro, Apply_Wax,
// Apply_QTips, Remove_Wax, Remove_QTips, Celebrate), each cut into the steps of its mapping.
// Each step moves the camera rig to its viewpoint and hands the player one tool on one patch of
// wax; the character reacts with expressions, and flinches when hairs are pulled out.
#include <memory>
#include <vector>

#include "engine/core/instance.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "game/flow/state_machine.h"
#include "game/wax/game_phase.h"
#include "game/wax/game_phase_mapping.h"

namespace engine {
class Transform;
}

namespace facet {

class FaceManager;

class WaxManager : public engine::SceneSingleton<WaxManager> {
 public:
  /// Seconds the celebration plays before the end card offers another go.
  static constexpr float END_CARD_DELAY = 2.0f;

  // Scene data.
  FaceManager* faceManager = nullptr;
  std::vector<GamePhaseMapping> phaseMappings;
  engine::Transform* transform_Camera = nullptr;
  engine::Template particle_Sparkle;

  // State.
  int currentPhaseIndex = -1;
  const GameSubPhaseMapping* currentPhase = nullptr;
  std::unique_ptr<StateMachine<GamePhase>> gameState;
  std::vector<engine::Vec3> hairPositions;
  bool playing = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  GamePhase GetGameState() const { return gameState ? gameState->GetState() : GamePhase::None; }
  void ProgressState();
  void HandleFirstInput();
  /// The pain reaction: a camera shake and the "Ouch" face, once at a time.
  engine::Routine PlayOuchAndStop();
  /// The celebration's sparkles, one per hair position from left to right.
  engine::Routine PlaySparkles();

  /// Hairs still on the skin: active strands that have not snapped out.
  int HairsLeft() const;
  /// Whether the game has ended (the end card is up).
  bool ended() const { return ended_; }

  const GamePhaseMapping* GetPhaseMappingFor(GamePhase phase) const;
  const GameSubPhaseMapping* GetSubPhaseMappingFor(GamePhase phase, int index) const;

 private:
  void HandleBeginState(GamePhase phase);
  void BeginStep(const GameSubPhaseMapping& step);
  void PlayFace(const char* name, float duration);
  void EndGame();
  engine::Routine EndAfterCelebration();
  bool started_ = false;
  bool ended_ = false;
  bool gravityTurned_ = false;
  engine::Vec3 gravityBefore_{0.0f};
};

}  // namespace facet
