/*
 * Polls the manager's phase every frame and refreshes the hint only when it differs from the last
 * one seen.
 */
#include "game/wax/wax_phase_hint.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/wax/wax_manager.h"

namespace facet {

void WaxPhaseHint::Update() {
  WaxManager* manager = WaxManager::Instance();
  const GamePhase phase = manager ? manager->GetGameState() : GamePhase::None;
  if (phase == shown_) return;
  shown_ = phase;
  const size_t index = static_cast<size_t>(phase);
  if (text_Hint && index < hints.size()) text_Hint->SetText(hints[index]);
  if (engine::Transform* card = transform_Card) {
    // Shrunk first, so the tween back to 1.0 has a visible distance to cover.
    card->SetLocalScale(engine::Vec3(0.85f));
    engine::Tweens().Scale(card, 1.0f, 0.35f).SetEase(engine::EaseType::OutBounce);
  }
}

}  // namespace facet
