/*
 * Walks the wax game through its phases and the steps inside each. After Start sets Intro,
 * ProgressState does the advancing: it disables the running step's tool, then begins the next step
 * or, when the phase has none left, sets the following state. HandleBeginState calls ProgressState
 * in turn to enter that phase's first step. The Next button and the celebration's timer come in
 * through the same call, with currentPhaseIndex and currentPhase holding the position between
 * calls. Once EndGame has set ended_, further calls do nothing.
 */
#include "game/wax/wax_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/tween/tween.h"
#include "game/services/ground/debug_controls.h"
#include "game/wax/face_manager.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/tool.h"
#include "game/wax/wax_ui.h"

namespace facet {

// The switch has no default, so a compiler can warn when a new phase lacks a name; "Unknown"
// catches numbers outside the enum.
std::string_view EnumName(GamePhase phase) {
  switch (phase) {
    case GamePhase::None: return "None";
    case GamePhase::Intro: return "Intro";
    case GamePhase::Apply_Wax: return "Apply_Wax";
    case GamePhase::Apply_QTips: return "Apply_QTips";
    case GamePhase::Remove_Wax: return "Remove_Wax";
    case GamePhase::Remove_QTips: return "Remove_QTips";
    case GamePhase::Celebrate: return "Celebrate";
  }
  return "Unknown";
}

void WaxManager::Awake() {
  // The callback may hold a bare `this` because the manager owns the machine. Until it exists
  // GetGameState answers None.
  gameState = std::make_unique<StateMachine<GamePhase>>([this](GamePhase phase) { HandleBeginState(phase); },
                                                        [](GamePhase) {});
}

void WaxManager::Start() {
  // A second run would turn gravity again and save the turned value as the one to restore.
  if (started_) return;
  started_ = true;
  gameState->SetState(GamePhase::Intro);
  // Every other object of the scene exists by now.
  hairPositions.clear();
  // Taken at the start, so the sparkles later also mark hairs that have been pulled out by then.
  for (HairStrand* strand : engine::FindObjectsOfType<HairStrand>()) hairPositions.push_back(strand->transform().position());
  // Things fall along the camera's view axis, towards the character lying in front of it.
  // The turn is this scene's own: OnDestroy puts the gravity back as it found it.
  engine::PhysicsWorld& physics = engine::Physics();
  const engine::Vec3 g = physics.gravity;
  gravityBefore_ = g;
  gravityTurned_ = true;
  // A quarter turn about x: (0, -9.81, 0) becomes (0, 0, 9.81).
  physics.gravity = engine::Vec3(g.x, g.z, -g.y);
}

void WaxManager::OnEnable() { engine::Tweens().KillAll(); }

void WaxManager::OnDisable() { engine::Tweens().KillAll(); }

void WaxManager::OnDestroy() {
  // Without the flag, a manager destroyed before Start would write its zero gravityBefore_ into
  // the physics world.
  if (gravityTurned_) engine::Physics().gravity = gravityBefore_;
  gravityTurned_ = false;
}

int WaxManager::HairsLeft() const {
  int left = 0;
  for (HairStrand* strand : engine::FindObjectsOfType<HairStrand>()) {
    if (!strand->snapped()) ++left;
  }
  return left;
}

void WaxManager::Update() {
  // The expression keys are development controls, offered with --debug.
  if (!faceManager || !DebugControls::Enabled()) return;
  const engine::Input& input = engine::GetInput();
  if (input.GetKeyDown(engine::Key::C)) faceManager->PlayAnimation("Worried", 0.66f);
  if (input.GetKeyDown(engine::Key::X)) faceManager->PlayAnimation("Base", 0.66f);
}

const GamePhaseMapping* WaxManager::GetPhaseMappingFor(GamePhase phase) const {
  for (const GamePhaseMapping& m : phaseMappings) {
    if (m.phase == phase) return &m;
  }
  return nullptr;
}

const GameSubPhaseMapping* WaxManager::GetSubPhaseMappingFor(GamePhase phase, int index) const {
  const GamePhaseMapping* m = GetPhaseMappingFor(phase);
  // Null past the last step is how ProgressState learns that the phase is finished; a phase
  // without a mapping reads the same way.
  if (!m || index < 0 || static_cast<size_t>(index) >= m->mappings.size()) return nullptr;
  return &m->mappings[static_cast<size_t>(index)];
}

void WaxManager::ProgressState() {
  if (ended_) return;
  const GamePhase phase = GetGameState();
  // The index rests at -1 between phases. With two steps mapped, successive calls give 0 and 1;
  // the third gives 2, finds no step, resets to -1 and changes phase, where the next call gives 0
  // again.
  ++currentPhaseIndex;
  // A trace at warning level: the log file keeps it, a quiet console leaves it out.
  engine::log::Diagnostic(engine::LogLevel::Warning, "Attempting to progress to: " + std::to_string(currentPhaseIndex) +
                                                         " of state: " + std::string(EnumName(phase)));
  const GameSubPhaseMapping* step = GetSubPhaseMappingFor(phase, currentPhaseIndex);
  // The old tool is disabled before BeginStep, so a tool used in two steps running ends up
  // enabled. currentPhase survives a phase change, so the last tool of a phase gets DisableTool
  // again as the next phase enters.
  if (currentPhase) {
    Tool* tool = currentPhase->tool.Get();
    engine::log::Info(std::string("Attempting to end subphase. Tool? ") + (tool ? tool->gameObject().name : ""));
    if (tool) tool->DisableTool();
  }
  if (step) {
    BeginStep(*step);
    return;
  }
  currentPhaseIndex = -1;
  switch (phase) {
    case GamePhase::Intro: gameState->SetState(GamePhase::Apply_Wax); break;
    case GamePhase::Apply_Wax: gameState->SetState(GamePhase::Apply_QTips); break;
    case GamePhase::Apply_QTips: gameState->SetState(GamePhase::Remove_Wax); break;
    case GamePhase::Remove_Wax: gameState->SetState(GamePhase::Remove_QTips); break;
    case GamePhase::Remove_QTips: gameState->SetState(GamePhase::Celebrate); break;
    case GamePhase::Celebrate: EndGame(); break;
    case GamePhase::None: break;
  }
}

void WaxManager::EndGame() {
  ended_ = true;
  // Comes before ShowEndCard, whose pop-in is itself a tween and would be stopped at its small
  // starting size.
  engine::Tweens().KillAll();
  const int left = HairsLeft();
  engine::log::Info("The wax game is over: " + std::to_string(left) + " hairs left");
  if (WaxUI* ui = WaxUI::Instance()) ui->ShowEndCard(left == 0);
}

engine::Routine WaxManager::EndAfterCelebration() {
  co_await engine::WaitForSeconds(END_CARD_DELAY);
  if (GetGameState() == GamePhase::Celebrate) ProgressState();
}

void WaxManager::BeginStep(const GameSubPhaseMapping& step) {
  // Points into phaseMappings, so that list must not grow or be rebuilt while a game runs.
  currentPhase = &step;
  if (transform_Camera && step.transform_Camera) {
    engine::TweenManager& tweens = engine::Tweens();
    tweens.Move(transform_Camera, step.transform_Camera->position(), 1.0f).SetEase(engine::EaseType::InOutQuad);
    tweens.Rotate(transform_Camera, step.transform_Camera->rotation(), 1.0f).SetEase(engine::EaseType::InOutQuad);
  }
  const GamePhase phase = GetGameState();
  Tool* tool = step.tool.Get();
  SpreadClient* client = step.client.Get();
  // The tool is enabled for the phase first, and only then is the wax locked to it for removal.
  if (tool) tool->EnableTool(phase, client);
  if (client) {
    if (phase == GamePhase::Apply_Wax) client->EnableWax();
    if (phase == GamePhase::Remove_Wax && tool) client->LockWaxToTool(*tool);
  }
}

void WaxManager::PlayFace(const char* name, float duration) {
  if (faceManager) faceManager->PlayAnimation(name, duration);
}

void WaxManager::HandleBeginState(GamePhase phase) {
  engine::log::Info("Begin state: " + std::string(EnumName(phase)));
  // Enters step 0. Celebrate needs a mapped step as well: with none, this call would reach EndGame
  // at once instead of after END_CARD_DELAY.
  ProgressState();
  WaxUI* ui = WaxUI::Instance();
  switch (phase) {
    case GamePhase::Intro:
    case GamePhase::Apply_Wax:
      if (ui) ui->ShowNext();
      PlayFace("Base", 0.66f);
      break;
    case GamePhase::Apply_QTips:
      if (ui) ui->HideNext();
      PlayFace("Base", 0.66f);
      break;
    case GamePhase::Remove_Wax:
    case GamePhase::Remove_QTips:
      if (ui) ui->HideNext();
      PlayFace("PendingOuch", 0.33f);
      PlayFace("PendingOuch", 0.66f);
      break;
    case GamePhase::Celebrate:
      // The celebration moves on to the end card by itself.
      if (ui) ui->HideNext();
      PlayFace("Happy", 0.66f);
      StartRoutine(PlaySparkles());
      StartRoutine(EndAfterCelebration());
      break;
    case GamePhase::None: break;
  }
}

void WaxManager::HandleFirstInput() {
  const GamePhase phase = GetGameState();
  // Removal phases keep the face that HandleBeginState gave them.
  if (phase == GamePhase::Apply_Wax || phase == GamePhase::Apply_QTips) PlayFace("Worried", 0.66f);
}

engine::Routine WaxManager::PlayOuchAndStop() {
  // Hairs pulled within the second after a flinch began add no further shake; a pull 0.4 s later
  // returns here, one after 1.1 s starts anew.
  if (playing) co_return;
  playing = true;
  if (transform_Camera) engine::Tweens().ShakePosition(transform_Camera, 0.25f, 0.5f, 5, 90.0f, false, true);
  PlayFace("Ouch", 0.15f);
  co_await engine::WaitForSeconds(1.0f);
  PlayFace("Worried", 0.15f);
  playing = false;
}

engine::Routine WaxManager::PlaySparkles() {
  if (!particle_Sparkle) co_return;
  std::vector<engine::Vec3> positions = hairPositions;
  std::stable_sort(positions.begin(), positions.end(),
                   [](const engine::Vec3& a, const engine::Vec3& b) { return a.x < b.x; });
  for (const engine::Vec3& p : positions) {
    engine::GameObject* sparkle = particle_Sparkle.Instantiate(p, engine::QuatIdentity());
    if (auto* burst = sparkle->GetComponentInChildren<engine::ParticleBurst>()) burst->Play();
    // At 0.025 s or more apiece, 80 hairs take at least two seconds, which is END_CARD_DELAY; with
    // more hairs, sparkles still appear behind the end card.
    co_await engine::WaitForSeconds(0.025f);
  }
}

}  // namespace facet
