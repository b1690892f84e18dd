/*
 * Picks a canvas section with the arrow keys and Enter by comparing sections as rectangles on
 * screen. Step runs per frame: it first makes sure the mark stands on a covered section, then
 * moves it, then tries to choose it, and last shows or hides the ring. SectionScreenRect supplies
 * the rectangles both for measuring distances and for placing the ring. The mark outlives Hide, so
 * the next arrow brings the ring back where it was if that section is still covered.
 */
#include "game/hud/section_key_choice.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/painting/diamond_camera.h"

namespace facet {

bool SectionScreenRect(DiamondSection& section, engine::Rect* out) {
  engine::Camera* camera = DiamondCamera::ViewCamera();
  if (!camera) return false;
  const engine::Bounds box = section.GetDimensions(section.tileScale);
  engine::Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (int i = 0; i < 8; ++i) {
    // The three low bits of i pick the signs: i = 5 gives the corner at +x, -y, +z.
    const engine::Vec3 corner = box.center + box.extents * engine::Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                                                         i & 4 ? 1.0f : -1.0f);
    const engine::Vec3 p = camera->WorldToScreenPoint(corner);
    // One corner at or behind the camera plane rejects the whole box, since its projection would
    // spoil the minimum and maximum; out is then left untouched.
    if (p.z <= 0.0f) return false;
    lo = glm::min(lo, engine::Vec2(p));
    hi = glm::max(hi, engine::Vec2(p));
  }
  *out = engine::Rect::MinMax(lo, hi);
  return true;
}

void SectionKeyChoice::Step(DiamondTexture& canvas, glm::ivec2 step, bool choose) {
  DiamondSection* current = marked_.Get();
  if (!current || !current->IsCovered()) {
    current = canvas.GetFirstSection();
    if (!current || !current->IsCovered()) {
      current = nullptr;
      for (DiamondSection* s : canvas.sections)
        if (s && s->IsCovered()) {
          current = s;
          break;
        }
    }
    marked_ = current;
  }
  engine::Rect from;
  if (!current || !SectionScreenRect(*current, &from)) {
    Hide();
    return;
  }
  // The first arrow only shows the ring where it stands.
  if (step != glm::ivec2(0) && shown_) {
    // The nearest covered section ahead, straight ahead before the ones off to the side.
    const engine::Vec2 d = glm::normalize(engine::Vec2(step));
    DiamondSection* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (DiamondSection* s : canvas.sections) {
      engine::Rect r;
      if (!s || s == current || !s->IsCovered() || !SectionScreenRect(*s, &r)) continue;
      const engine::Vec2 delta = r.center() - from.center();
      const float along = glm::dot(delta, d);
      // Skips sections behind or level with the current one; the one pixel of slack keeps rounding
      // from counting a neighbour in the same row or column as ahead.
      if (along <= 1.0f) continue;
      // Distance sideways costs double: a section 100 pixels straight ahead scores 100 and beats
      // one 60 ahead and 30 aside, which scores 120.
      const float score = along + 2.0f * std::abs(delta.x * d.y - delta.y * d.x);
      if (score < bestScore) {
        bestScore = score;
        best = s;
      }
    }
    if (best) {
      marked_ = current = best;
      SectionScreenRect(*current, &from);
    }
  }
  // Runs after the move, so an arrow and Enter in the same frame choose the newly marked section.
  if (choose && current->Choose()) {
    Hide();
    return;
  }
  if (engine::GetInput().GetPointerDown()) shown_ = false;
  if (step != glm::ivec2(0)) shown_ = true;
  if (shown_)
    ring_.Show(from);
  else
    ring_.Hide();
}

void SectionKeyChoice::Hide() {
  shown_ = false;
  ring_.Hide();
}

}  // namespace facet
