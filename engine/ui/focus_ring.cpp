/*
 * Draws a two-coloured frame from eight plain image strips on a canvas of its own. Show builds the
 * strips through Make when there is no root, then places them around the given rectangle; Hide
 * only deactivates the root, so they are reused.
 */
#include "engine/ui/focus_ring.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

const Color kOuter{0.09f, 0.10f, 0.32f, 1.0f};
const Color kInner{1.0f, 0.80f, 0.18f, 1.0f};

}  // namespace

void FocusRing::Make() {
  Canvas* canvas = CreateCanvas("FocusRing", CanvasOptions{.sortOrder = kSortOrder});
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  // One canvas unit is one pixel, so Show can use screen coordinates unconverted.
  canvas->SetScaleFactor(1.0f);
  root_ = &canvas->gameObject();
  for (int i = 0; i < 8; ++i) {
    GameObject* band = CreateUiObject(i < 4 ? "Outer" : "Inner", &canvas->transform());
    RectTransform* rect = band->GetComponent<RectTransform>();
    // Anchors and pivot at the bottom left make anchored position and size delta the strip's plain
    // corner and size.
    rect->SetAnchors(Vec2(0.0f), Vec2(0.0f));
    rect->SetPivot(Vec2(0.0f));
    Image* image = band->AddComponent<Image>();
    image->SetColor(i < 4 ? kOuter : kInner);
    image->raycastTarget = false;
    bands_[i] = rect;
  }
}

void FocusRing::Show(const Rect& r) {
  if (!root_) Make();
  root_->SetActive(true);
  // For {100, 100, 200, 50} the frame is {94, 94, 212, 62}; the inner left strip is then {90, 90,
  // 4, 70} and the outer one {86, 86, 4, 78}.
  frame_ = Rect{r.x - kGap, r.y - kGap, r.width + 2.0f * kGap, r.height + 2.0f * kGap};
  // Each band: left, right, bottom, top strips around its own rectangle.
  const auto place = [&](int first, const Rect& f, float w) {
    // The side strips include the corners, so the bottom and top ones span only the width between
    // them.
    const Rect strips[4] = {{f.x - w, f.y - w, w, f.height + 2.0f * w},
                            {f.x + f.width, f.y - w, w, f.height + 2.0f * w},
                            {f.x, f.y - w, f.width, w},
                            {f.x, f.y + f.height, f.width, w}};
    for (int i = 0; i < 4; ++i)
      if (RectTransform* rect = bands_[first + i].Get()) {
        rect->SetAnchoredPosition(Vec2(strips[i].x, strips[i].y));
        rect->SetSizeDelta(Vec2(strips[i].width, strips[i].height));
      }
  };
  place(4, frame_, kInnerWidth);
  const Rect outer{frame_.x - kInnerWidth, frame_.y - kInnerWidth, frame_.width + 2.0f * kInnerWidth,
                   frame_.height + 2.0f * kInnerWidth};
  place(0, outer, kOuterWidth);
}

void FocusRing::Hide() {
  if (GameObject* root = root_.Get()) root->SetActive(false);
}

bool FocusRing::shown() const {
  const GameObject* root = root_.Get();
  return root && root->activeSelf();
}

}  // namespace engine
