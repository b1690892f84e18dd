#include "game/photo/capture_layout.h"

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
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
/// Room each side of a caption's words, in canvas units.
constexpr float kCaptionPad = 12.0f;
/// The gap between the header and the live frame (and between the row and its neighbours), as a
/// share of the screen's height.
constexpr float kHeaderGap = 0.03f;
/// The room left and right of the row in an upright window, as a share of the screen's width.
constexpr float kPhoneRowMargin = 0.01f;

}  // namespace

void CaptureLayout::Remember() {
  if (remembered_) return;
  remembered_ = true;
  if (engine::Transform* r = row.Get()) rowHome_ = r->position();
  for (engine::RectTransform* rect : {liveFrame.Get(), strip.Get()})
    if (rect) phone_.push_back({rect, rect->anchorMin(), rect->anchorMax()});
}

float CaptureLayout::PlaceCaption(engine::RectTransform* caption, const engine::Vec3& centre, float halfSide,
                                  float leastHalfWidth, float leftmost) {
  engine::Camera* cam = camera.Get();
  engine::Transform* r = row.Get();
  engine::Transform* parent = caption ? caption->transform().parent() : nullptr;
  engine::RectTransform* frame = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  const engine::Vec2 screen = engine::GetInput().screenSize();
  if (!caption || !cam || !r || !frame || screen.x <= 0.0f || screen.y <= 0.0f) return leftmost;
  const engine::Rect within = frame->screenRect();
  if (within.width <= 0.0f || within.height <= 0.0f) return leftmost;
  // Over the piece's top edge, centred on it and as wide as the piece or its words need; in
  // shares of the caption's parent, which the banner may have made shorter than the screen.
  const engine::Vec3 left = cam->WorldToScreenPoint(r->position() + centre + engine::Vec3(-halfSide, halfSide, 0.0f));
  const engine::Vec3 right = cam->WorldToScreenPoint(r->position() + centre + engine::Vec3(halfSide, halfSide, 0.0f));
  // The words' own width on one line (canvas units, turned into the parent's screen pixels).
  float wordsHalf = leastHalfWidth * screen.x;
  const engine::Rect units = frame->rect();
  if (const engine::Text* words = caption->gameObject().GetComponent<engine::Text>(); words && units.width > 0.0f)
    wordsHalf = (words->PreferredSize().x * 0.5f + kCaptionPad) * within.width / units.width;
  const float half = std::max(wordsHalf, std::abs(right.x - left.x) * 0.5f);
  float from = (left.x + right.x) * 0.5f - half, to = from + 2.0f * half;
  // Clear of the caption to its left: it moves right as far as the parent allows.
  if (from < leftmost) {
    to = std::min(to + (leftmost - from), within.x + within.width);
    from = leftmost;
  }
  const float bottom = (std::max(left.y, right.y) + 0.005f * screen.y - within.y) / within.height;
  const float height = kCaptionHeight * screen.y / within.height;
  caption->SetAnchors(engine::Vec2((from - within.x) / within.width, bottom),
                      engine::Vec2((to - within.x) / within.width, bottom + height));
  caption->SetOffsetMin(engine::Vec2(0.0f));
  caption->SetOffsetMax(engine::Vec2(0.0f));
  return to;
}

void CaptureLayout::PlaceCaptions() {
  const float liveRight = PlaceCaption(liveLabel.Get(), liveCentre, liveHalfSide, 0.08f, -1e9f);
  PlaceCaption(boardLabel.Get(), boardCentre, boardHalfSide, 0.2f, liveRight);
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
    // A banner lifts the footer towards the row: the row then moves and shrinks into the room left
    // between the live frame's captions and the footer.
    const engine::RectTransform* frame = liveFrame.Get();
    float floor = 0.0f;
    for (const engine::Ref<engine::RectTransform>& piece : footer)
      if (const engine::RectTransform* foot = piece.Get()) floor = std::max(floor, foot->screenRect().max().y);
    if (r && cam && frame && floor > 0.0f) {
      const float top = frame->screenRect().y - (kCaptionHeight + kHeaderGap) * screen.y;
      const float bottom = floor + kHeaderGap * screen.y;
      const engine::Rect area{kPhoneRowMargin * screen.x, bottom, (1.0f - 2.0f * kPhoneRowMargin) * screen.x, top - bottom};
      if (area.height > 0.0f && !RowInside(area)) FitRow(area);
    }
    PlaceCaptions();
    return;
  }
  // On flat windows the header reaches lower than the frame's usual top: the frame then ends a gap
  // under the header (in shares of its parent, which the banner may have made shorter).
  engine::Vec2 frameMax = kLiveFrameMax;
  for (const engine::Ref<engine::RectTransform>& piece : header)
    if (const engine::RectTransform* head = piece.Get(); head && within.height > 0.0f) {
      const float underHeader = (head->screenRect().y - kHeaderGap * screen.y - within.y) / within.height;
      frameMax.y = std::max(kLiveFrameMin.y + 0.1f, std::min(frameMax.y, underHeader));
    }
  for (auto [rect, min, max] : {std::tuple{liveFrame.Get(), kLiveFrameMin, frameMax}, std::tuple{strip.Get(), kStripMin, kStripMax}})
    if (rect) {
      rect->SetAnchors(min, max);
      rect->SetOffsetMin(engine::Vec2(0.0f));
      rect->SetOffsetMax(engine::Vec2(0.0f));
    }
  FitRow({kRowArea.x * screen.x, kRowArea.y * screen.y, kRowArea.width * screen.x, kRowArea.height * screen.y});
  PlaceCaptions();
}

std::vector<engine::Vec3> CaptureLayout::RowCorners(const engine::Vec3& centre) const {
  return {centre + engine::Vec3(-rowHalfSize.x, -rowHalfSize.y, 0.0f), centre + engine::Vec3(rowHalfSize.x, -rowHalfSize.y, 0.0f),
          centre + engine::Vec3(rowHalfSize.x, rowHalfSize.y, 0.0f), centre + engine::Vec3(-rowHalfSize.x, rowHalfSize.y, 0.0f)};
}

bool CaptureLayout::RowInside(const engine::Rect& area) const {
  const engine::Camera* cam = camera.Get();
  const engine::Transform* r = row.Get();
  if (!cam || !r) return true;
  for (const engine::Vec3& corner : RowCorners(r->position())) {
    const engine::Vec3 s = cam->WorldToScreenPoint(corner);
    if (!area.Contains(engine::Vec2(s))) return false;
  }
  return true;
}

void CaptureLayout::FitRow(const engine::Rect& area) {
  engine::Camera* cam = camera.Get();
  engine::Transform* r = row.Get();
  if (!cam || !r) return;
  // Where the camera would stand to see the row at home inside the area; the row moves the other
  // way instead, so that the camera stays put.
  CameraLens lens;
  lens.rotation = cam->transform().rotation();
  lens.fieldOfView = cam->fieldOfView;
  lens.screen = engine::GetInput().screenSize();
  lens.nearClip = cam->nearClipPlane;
  const engine::Vec3 stand = FitPointsInArea(RowCorners(rowHome_), lens, area);
  r->SetPosition(rowHome_ - (stand - cam->transform().position()));
}

void CaptureLayout::Update() { Apply(); }

}  // namespace facet
