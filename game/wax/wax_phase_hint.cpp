/*
 * Works the hint out afresh each frame from WaxManager's state, so nothing has to notify it.
 * Update lets PlaceCard react to a new window size, picks the phase's line, and lets wax coverage
 * or leftover hairs replace it. Text and pop are touched only when the words differ from
 * shownText_.
 */
#include "game/wax/wax_phase_hint.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/wax/spread_client.h"
#include "game/wax/wax_manager.h"

namespace facet {

namespace {
/// Space kept between the card and the window's left edge, and the header above it.
constexpr float kMargin = 40.0f;
constexpr float kBelowHeader = -190.0f;
constexpr float kBesideHeight = 200.0f;
/// The header row: Back at the left and Restart at the right leave this much of each side.
constexpr float kHeaderSide = 300.0f;
// Measured down from the parent's top edge to the card's centre: with a height of 100 the card
// spans -60 to -160, clear of the side card's top at -190.
constexpr float kHeaderMiddle = -110.0f;
constexpr float kHeaderHeight = 100.0f;
}  // namespace

void WaxPhaseHint::PlaceCard() {
  engine::RectTransform* card = rect_Card;
  engine::RectTransform* parent = card ? card->parentRect() : nullptr;
  if (!parent) return;
  const engine::Vec2 screen = engine::GetInput().screenSize();
  const engine::Vec2 area = parent->rect().size();
  // A size of zero is not recorded in placedFor_, so placing is tried again next frame.
  if (screen.x <= 0.0f || screen.y <= 0.0f || area.x <= 0.0f || screen == placedFor_) return;
  placedFor_ = screen;
  // The scene's own layout is read once, before the first change, since later reads would return
  // values set below.
  if (!remembered_) {
    remembered_ = true;
    centredAt_ = card->anchoredPosition();
    centredSize_ = card->sizeDelta();
    centredAnchor_ = card->anchorMin();
    centredPivot_ = card->pivot();
  }
  const float unitsPerPixel = area.x / screen.x;
  // Half of what the character leaves free, less two margins. At 1920x1080 with one unit per
  // pixel: (1920 - 669.6) / 2 - 80 = 545.2, enough for the side column; at 1080x1920 it is
  // negative.
  const float column = (screen.x - CHARACTER_WIDTH * screen.y) * 0.5f * unitsPerPixel - 2.0f * kMargin;
  beside_ = column >= NARROWEST_COLUMN;
  inHeader_ = !beside_ && area.x - 2.0f * kHeaderSide >= centredSize_.x;
  if (beside_) {
    card->SetAnchors(engine::Vec2(0.0f, 1.0f), engine::Vec2(0.0f, 1.0f));
    card->SetPivot(engine::Vec2(0.0f, 1.0f));
    card->SetAnchoredPosition(engine::Vec2(kMargin, kBelowHeader));
    card->SetSizeDelta(engine::Vec2(std::min(column, centredSize_.x), kBesideHeight));
  } else if (inHeader_) {
    // Between Back and Restart, above the character's head.
    card->SetAnchors(engine::Vec2(0.5f, 1.0f), engine::Vec2(0.5f, 1.0f));
    card->SetPivot(engine::Vec2(0.5f));
    card->SetAnchoredPosition(engine::Vec2(0.0f, kHeaderMiddle));
    card->SetSizeDelta(engine::Vec2(centredSize_.x, kHeaderHeight));
  } else {
    card->SetAnchors(centredAnchor_, centredAnchor_);
    card->SetPivot(centredPivot_);
    card->SetAnchoredPosition(centredAt_);
    card->SetSizeDelta(centredSize_);
  }
}

void WaxPhaseHint::Update() {
  PlaceCard();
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

  // firstShown_ lets an empty first line through, which would otherwise equal the initial
  // shownText_.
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
