#include "game/wax/wax_phase_hint.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "game/wax/spread_client.h"
#include "game/wax/wax_manager.h"

namespace facet {

void WaxPhaseHint::Update() {
  WaxManager* manager = WaxManager::Instance();
  const GamePhase phase = manager ? manager->GetGameState() : GamePhase::None;
  const size_t index = static_cast<size_t>(phase);
  std::string text = index < hints.size() ? hints[index] : std::string();

  SpreadClient* wax = nullptr;
  if (phase == GamePhase::Apply_Wax && manager && manager->currentPhase) wax = manager->currentPhase->client.Get();
  const float cover = wax ? wax->HairCoverage() : 0.0f;
  if (wax && cover >= ENOUGH_COVER) text = hint_Enough;
  if (phase == GamePhase::Celebrate && manager && manager->HairsLeft() > 0) text = hint_SomeLeft;
  if (object_Cover && object_Cover->activeSelf() != (wax != nullptr)) object_Cover->SetActive(wax != nullptr);
  if (image_CoverFill && wax) image_CoverFill->SetFillAmount(cover);

  if (firstShown_ && text == shownText_) return;
  firstShown_ = true;
  shownText_ = text;
  if (text_Hint) text_Hint->SetText(text);
  if (engine::Transform* card = transform_Card) {
    card->SetLocalScale(engine::Vec3(0.85f));
    engine::Tweens().Scale(card, 1.0f, 0.35f).SetEase(engine::EaseType::OutBounce);
  }
}

}  // namespace facet
