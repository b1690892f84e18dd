/*
 * Runs a colour swatch from tap to completion, and a separate display of the chosen colour.
 * InitializeColor has to come before the first tap, because the colour it stores is the one a tap
 * sends to the HUD. A tap then moves the selection mark here from the other swatches. The
 * completion badge is display and state in one: UpdateProgress shows it, ResetState hides it and
 * IsCompleted reads it back. References are tested before use, so a swatch with parts left out
 * still works.
 */
#include "game/hud/diamond_button.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/services/diamond_analytics.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {
namespace {

/// Dark symbols on light colours, white ones on dark colours.
engine::Color SymbolColorOn(const engine::Color& c) {
  // Green weighs most and blue least, as the eye sees them. Pure yellow gives 0.299 + 0.587 =
  // 0.886 and gets the dark ink; pure red gives 0.299 and gets white.
  const float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
  return luminance > 0.6f ? engine::Color(0.24f, 0.2f, 0.32f, 1.0f) : engine::Color::White();
}

}  // namespace

void DiamondButton::Awake() {
  if (engine::Button* b = button.Get()) b->onClick.AddListener([this] { HandleClick(); });
  SetDeselected();
  if (engine::GameObject* badge = completed.Get()) badge->SetActive(false);
}

void DiamondButton::InitializeColor(const engine::Color& color) {
  c_ = color;
  if (engine::Image* i = icon.Get()) i->SetColor(color);
  if (engine::Text* s = symbol.Get()) {
    s->SetText(DiamondTile::GetCharFromColor(color));
    s->SetColor(SymbolColorOn(color));
  }
  if (engine::Text* count = colorCount.Get()) {
    // Stays 0 while there is no game or canvas to ask, so the label still gets a number.
    int n = 0;
    if (DiamondGameManager* game = DiamondGameManager::Instance())
      if (DiamondTexture* canvas = game->Texture()) n = canvas->GetColorCount(color);
    count->SetText(std::to_string(n));
  }
}

void DiamondButton::SetSelected() {
  if (engine::Image* s = selected.Get()) s->SetEnabled(true);
  if (engine::Text* count = colorCount.Get()) count->SetEnabled(true);
}

void DiamondButton::SetDeselected() {
  if (engine::Image* s = selected.Get()) s->SetEnabled(false);
  if (engine::Text* count = colorCount.Get()) count->SetEnabled(false);
}

void DiamondButton::UpdateCount(int remaining) {
  if (engine::Text* count = colorCount.Get()) count->SetText(std::to_string(remaining));
}

void DiamondButton::UpdateProgress(float n) {
  engine::GameObject* badge = completed.Get();
  if (!badge) return;
  if (n >= 1.0f) {
    badge->SetActive(true);
    badge->transform().SetLocalScale(engine::Vec3(0.0f));
    // Stops a pop still running from an earlier call, so that two tweens never drive the same
    // scale. A repeated call at 1 plays the pop again from nothing.
    badgeTween_.Kill();
    badgeTween_ = engine::Tweens()
                      .Scale(&badge->transform(), engine::Vec3(1.0f), kBadgeSeconds)
                      .SetEase(engine::EaseType::InOutBounce);
    if (engine::Button* b = button.Get()) b->SetInteractable(false);
    SetDeselected();
  }
  if (engine::Image* fill = image_Progress.Get()) fill->SetFillAmount(n);
}

void DiamondButton::ResetState() {
  engine::GameObject* badge = completed.Get();
  if (!badge) return;
  // Ends a running pop before the badge is hidden. The scale may stay part-way, which does no harm
  // since UpdateProgress starts from zero.
  badgeTween_.Kill();
  badge->SetActive(false);
  if (engine::Button* b = button.Get()) b->SetInteractable(true);
  if (engine::Image* fill = image_Progress.Get()) fill->SetFillAmount(0.0f);
}

bool DiamondButton::IsCompleted() const {
  // An inactive parent also makes this false, even when the badge itself is switched on.
  if (const engine::GameObject* badge = completed.Get()) return badge->activeInHierarchy();
  return !gameObject().activeSelf();
}

void DiamondButton::HandleClick() {
  if (DiamondUI* hud = DiamondUI::Instance()) hud->SetColor(c_);
  // The loop can reach this swatch too, so its own mark has to be set afterwards.
  for (DiamondButton* other : engine::FindObjectsOfType<DiamondButton>()) other->SetDeselected();
  SetSelected();
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance()) analytics->HandleColorChange();
  if (DiamondEffectManager* effects = DiamondEffectManager::Instance())
    effects->PlayEffect(DiamondEffectType::Color_Selected);
}

void DiamondColorIndicator::InitializeIndicator(const engine::Color& c, const std::string& symbol, float n) {
  if (engine::Image* i = image_Color.Get()) i->SetColor(c);
  if (engine::Text* t = text_Symbol.Get()) {
    t->SetText(symbol);
    t->SetColor(SymbolColorOn(c));
  }
  UpdateProgress(n);
}

void DiamondColorIndicator::UpdateProgress(float n) {
  if (engine::Image* fill = image_Progress.Get()) fill->SetFillAmount(n);
}

void DiamondColorIndicator::Show() { gameObject().SetActive(true); }
void DiamondColorIndicator::Hide() { gameObject().SetActive(false); }

}  // namespace facet
