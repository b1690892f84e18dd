/*
 * Decides frame by frame whether the remaining tiles of the chosen colour should pulse, and undoes
 * the effect when painting moves on. Update does all the deciding: it checks that painting is
 * under way, counts what is left, restarts the wait on a change, then shows and animates. The
 * button only raises a flag that the next Update uses up. The list of hinted tiles doubles as the
 * "showing" state, and Show and Hide work as a pair: what Show notes about each marker is what
 * Hide needs to restore it.
 */
#include "game/hud/diamond_hint.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_camera.h"

namespace facet {
namespace {

/// The section being painted now, or null.
DiamondSection* SectionBeingPainted() {
  DiamondGameManager* game = DiamondGameManager::Instance();
  if (!game || game->GetGameState() != DiamondGameState::Paint_Section) return nullptr;
  DiamondTexture* canvas = game->Texture();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  return section && !section->IsCovered() && !section->IsCompleted() ? section : nullptr;
}

}  // namespace

void DiamondHint::Start() {
  if (engine::RectTransform* a = arrow.Get()) a->gameObject().SetActive(false);
  if (engine::Button* b = button.Get()) b->onClick.AddListener([this] { ShowNow(); });
}

void DiamondHint::Update() {
  DiamondUI* hud = DiamondUI::Instance();
  DiamondSection* section = SectionBeingPainted();
  if (!hud || !section || hud->BombMode() || hud->PopupOpen()) {
    idle_ = 0.0f;
    requested_ = false;
    // No real count is -1, so the first frame after painting resumes counts as a change and the
    // wait starts from zero.
    lastLeft_ = -1;
    Hide();
    return;
  }
  // Any diamond placed in the section, or another colour chosen, starts the wait again.
  std::vector<DiamondTile*> left;
  // Counts tiles of every colour, unlike the list, so a diamond of another colour also restarts
  // the wait.
  int sectionLeft = 0;
  for (DiamondTile* t : section->GetTiles()) {
    if (!t || t->finalized()) continue;
    ++sectionLeft;
    if (t->color == hud->CurrentColor()) left.push_back(t);
  }
  if (sectionLeft != lastLeft_ || !(hud->CurrentColor() == lastColor_)) {
    idle_ = 0.0f;
    Hide();
  }
  lastLeft_ = sectionLeft;
  lastColor_ = hud->CurrentColor();
  idle_ += engine::GetTime().deltaTime;

  if (!Showing()) {
    // With 5 tiles left the hint comes after 8 seconds; with 6 it comes only by the button.
    const bool due = idle_ >= kIdleSeconds && static_cast<int>(left.size()) <= kFewTiles;
    if (!left.empty() && (due || requested_)) Show(left);
    // Dropped even when no tile of the colour was left, so an old request cannot fire later.
    requested_ = false;
  }
  if (!Showing()) return;

  clock_ += engine::GetTime().deltaTime;
  // One full cosine turn per pulse: scale 1 at 0 s, 1.35 at 0.4 s and 1 again at 0.8 s.
  const float pulse = 1.0f + kPulseGrowth * 0.5f * (1.0f - std::cos(clock_ / kPulseSeconds * 6.2831853f));
  for (const Hinted& h : hinted_)
    if (DiamondTile* t = h.tile.Get())
      if (engine::GameObject* marker = t->highlight.Get()) marker->transform().SetLocalScale(engine::Vec3(pulse));
  PlaceArrow();
}

void DiamondHint::Show(const std::vector<DiamondTile*>& tiles) {
  clock_ = 0.0f;
  for (DiamondTile* t : tiles) {
    // The marker's state is read before it is lit, or Hide could not tell the hint's light from
    // the colour's own.
    const engine::GameObject* marker = t->highlight.Get();
    hinted_.push_back({engine::Ref<DiamondTile>(t), marker && marker->activeSelf()});
    t->SetHighlight(true);
  }
}

void DiamondHint::Hide() {
  for (const Hinted& h : hinted_) {
    DiamondTile* t = h.tile.Get();
    if (!t) continue;
    if (engine::GameObject* marker = t->highlight.Get()) marker->transform().SetLocalScale(engine::Vec3(1.0f));
    // Markers lit before the hint stay lit, and finished tiles are left alone.
    if (!h.litBefore && !t->finalized()) t->SetHighlight(false);
  }
  hinted_.clear();
  if (engine::RectTransform* a = arrow.Get()) a->gameObject().SetActive(false);
}

void DiamondHint::PlaceArrow() {
  engine::RectTransform* a = arrow.Get();
  engine::Camera* camera = DiamondCamera::ViewCamera();
  if (!a || !camera) return;
  const engine::Vec2 screen(static_cast<float>(engine::GetInput().screenWidth()),
                            static_cast<float>(engine::GetInput().screenHeight()));
  // The hinted tile nearest to the screen's middle; the arrow shows only when it is out of view.
  const engine::Vec2 middle = screen * 0.5f;
  bool found = false, inView = false;
  engine::Vec2 target(0.0f);
  float best = 0.0f;
  for (const Hinted& h : hinted_) {
    DiamondTile* t = h.tile.Get();
    if (!t || t->finalized()) continue;
    const engine::Vec3 p = camera->WorldToScreenPoint(t->transform().position());
    const engine::Vec2 s(p.x, p.y);
    const bool visible = p.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= screen.x && s.y <= screen.y;
    const float d = glm::distance(s, middle);
    if (visible) inView = true;
    if (!found || d < best) {
      best = d;
      target = s;
      found = true;
    }
  }
  // One hinted tile in view is enough to hide the arrow, even if others lie outside.
  if (!found || inView) {
    a->gameObject().SetActive(false);
    return;
  }
  // From the middle towards the tile, stopped kArrowMargin inside the screen's edge.
  const engine::Vec2 dir = glm::length(target - middle) > 0.0f ? glm::normalize(target - middle) : engine::Vec2(1, 0);
  const engine::Vec2 room = middle - engine::Vec2(kArrowMargin);
  // The nearer edge limits the way. On a 1080 x 1920 screen the room is (470, 890); for direction
  // (0.6, 0.8) the limits are 783 and 1112, so the arrow stops at x = 540 + 470 = 1010, 70 inside
  // the right edge. 1e9 means an axis sets no limit.
  const float reach = std::min(std::abs(dir.x) > 1e-6f ? room.x / std::abs(dir.x) : 1e9f,
                               std::abs(dir.y) > 1e-6f ? room.y / std::abs(dir.y) : 1e9f);
  if (!a->gameObject().activeSelf()) {
    a->gameObject().SetActive(true);
    // Laid out once first: the first layout pass of a rectangle places it from its anchors.
    engine::Ui().ForceUpdateCanvases();
  }
  const engine::Vec2 at = middle + dir * reach;
  a->transform().SetPosition(engine::Vec3(at.x, at.y, 0.0f));
  a->transform().SetLocalRotation(
      engine::QuatFromEulerDegrees(engine::Vec3(0.0f, 0.0f, std::atan2(dir.y, dir.x) * 57.29578f)));
}

std::vector<DiamondTile*> DiamondHint::HintedTiles() const {
  std::vector<DiamondTile*> out;
  for (const Hinted& h : hinted_)
    if (DiamondTile* t = h.tile.Get()) out.push_back(t);
  return out;
}

bool DiamondHint::ArrowShown() const {
  const engine::RectTransform* a = arrow.Get();
  return a && a->gameObject().activeSelf();
}

}  // namespace facet
