#include "game/photo/capture_layout.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"
#include "game/painting/camera_fit.h"

namespace facet {
namespace {

// Landscape places, as fractions of the screen from the bottom-left.
const engine::Vec2 kLiveFrameMin{0.04f, 0.42f}, kLiveFrameMax{0.42f, 0.80f};
const engine::Vec2 kStripMin{0.04f, 0.24f}, kStripMax{0.42f, 0.38f};
/// Where the 3D row goes: right of the column, above the shutter, below the title.
const engine::Rect kRowArea{0.47f, 0.30f, 0.49f, 0.46f};
/// A caption's height over its piece, as a share of the screen's height.
constexpr float kCaptionHeight = 0.05f;

}  // namespace

void CaptureLayout::Remember() {
  if (remembered_) return;
  remembered_ = true;
  if (engine::Transform* r = row.Get()) rowHome_ = r->position();
  for (engine::RectTransform* rect : {liveFrame.Get(), strip.Get()})
    if (rect) phone_.push_back({rect, rect->anchorMin(), rect->anchorMax()});
}

void CaptureLayout::PlaceCaption(engine::RectTransform* caption, const engine::Vec3& centre, float halfSide,
                                 float leastHalfWidth) {
  engine::Camera* cam = camera.Get();
  engine::Transform* r = row.Get();
  engine::Transform* parent = caption ? caption->transform().parent() : nullptr;
  engine::RectTransform* frame = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  const engine::Vec2 screen = engine::GetInput().screenSize();
  if (!caption || !cam || !r || !frame || screen.x <= 0.0f || screen.y <= 0.0f) return;
  const engine::Rect within = frame->screenRect();
  if (within.width <= 0.0f || within.height <= 0.0f) return;
  // Over the piece's top edge, centred on it and as wide as the piece or its words need; in
  // shares of the caption's parent, which the banner may have made shorter than the screen.
  const engine::Vec3 left = cam->WorldToScreenPoint(r->position() + centre + engine::Vec3(-halfSide, halfSide, 0.0f));
  const engine::Vec3 right = cam->WorldToScreenPoint(r->position() + centre + engine::Vec3(halfSide, halfSide, 0.0f));
  const float middle = ((left.x + right.x) * 0.5f - within.x) / within.width;
  const float half = std::max(leastHalfWidth * screen.x, std::abs(right.x - left.x) * 0.5f) / within.width;
  const float bottom = (std::max(left.y, right.y) + 0.005f * screen.y - within.y) / within.height;
  const float height = kCaptionHeight * screen.y / within.height;
  caption->SetAnchors(engine::Vec2(middle - half, bottom), engine::Vec2(middle + half, bottom + height));
  caption->SetOffsetMin(engine::Vec2(0.0f));
  caption->SetOffsetMax(engine::Vec2(0.0f));
}

void CaptureLayout::PlaceCaptions() {
  PlaceCaption(liveLabel.Get(), liveCentre, liveHalfSide, 0.08f);
  PlaceCaption(boardLabel.Get(), boardCentre, boardHalfSide, 0.2f);
}

void CaptureLayout::Apply() {
  const engine::Vec2 screen = engine::GetInput().screenSize();
  if (screen.x <= 0.0f || screen.y <= 0.0f) return;
  // The captions' parent changes with the screen and with the banner.
  const engine::RectTransform* parent = liveLabel ? liveLabel->transform().parent()->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  const engine::Rect within = parent ? parent->screenRect() : engine::Rect{};
  if (screen == laidOutFor_ && within == captionsFor_) return;
  laidOutFor_ = screen;
  captionsFor_ = within;
  Remember();
  engine::Transform* r = row.Get();
  engine::Camera* cam = camera.Get();
  if (screen.x / screen.y <= kLandscapeAspect || !r || !cam) {
    if (r) r->SetPosition(rowHome_);
    for (Anchors& a : phone_)
      if (engine::RectTransform* rect = a.rect.Get()) {
        rect->SetAnchors(a.min, a.max);
        rect->SetOffsetMin(engine::Vec2(0.0f));
        rect->SetOffsetMax(engine::Vec2(0.0f));
      }
    PlaceCaptions();
    return;
  }
  for (auto [rect, min, max] : {std::tuple{liveFrame.Get(), kLiveFrameMin, kLiveFrameMax}, std::tuple{strip.Get(), kStripMin, kStripMax}})
    if (rect) {
      rect->SetAnchors(min, max);
      rect->SetOffsetMin(engine::Vec2(0.0f));
      rect->SetOffsetMax(engine::Vec2(0.0f));
    }
  // Where the camera would stand to see the row at home inside the area; the row moves the other
  // way instead, so that the camera stays put.
  const engine::Vec3 home = rowHome_;
  const std::vector<engine::Vec3> corners{home + engine::Vec3(-rowHalfSize.x, -rowHalfSize.y, 0.0f),
                                          home + engine::Vec3(rowHalfSize.x, -rowHalfSize.y, 0.0f),
                                          home + engine::Vec3(rowHalfSize.x, rowHalfSize.y, 0.0f),
                                          home + engine::Vec3(-rowHalfSize.x, rowHalfSize.y, 0.0f)};
  CameraLens lens;
  lens.rotation = cam->transform().rotation();
  lens.fieldOfView = cam->fieldOfView;
  lens.screen = screen;
  lens.nearClip = cam->nearClipPlane;
  const engine::Rect area{kRowArea.x * screen.x, kRowArea.y * screen.y, kRowArea.width * screen.x, kRowArea.height * screen.y};
  const engine::Vec3 stand = FitPointsInArea(corners, lens, area);
  r->SetPosition(home - (stand - cam->transform().position()));
  PlaceCaptions();
}

void CaptureLayout::Update() { Apply(); }

}  // namespace facet
