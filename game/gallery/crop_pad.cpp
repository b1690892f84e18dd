#include "game/gallery/crop_pad.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"

namespace facet {

void CropPad::Reset(int photoWidth, int photoHeight) {
  width_ = std::max(1, photoWidth);
  height_ = std::max(1, photoHeight);
  crop_ = PhotoCrop{};
  pinchDistance_ = 0.0f;
}

void CropPad::Pan(engine::Vec2 screenDelta, float padPixels) {
  if (padPixels <= 0.0f) return;
  const float photoPerScreen = crop_.side * std::min(width_, height_) / padPixels;
  // The photo follows the finger, so the square moves the other way.
  MoveSquare(engine::Vec2(-screenDelta.x * photoPerScreen / width_, -screenDelta.y * photoPerScreen / height_));
}

void CropPad::MoveSquare(engine::Vec2 photoFraction) {
  crop_.centreX += photoFraction.x;
  crop_.centreY += photoFraction.y;
  Changed();
}

void CropPad::Zoom(float factor) {
  if (!(factor > 0.0f)) return;
  crop_.side = std::clamp(crop_.side * factor, kSmallestSide, 1.0f);
  Changed();
}

void CropPad::OnDrag(const engine::PointerEventData& e) {
  // Two fingers pinch; one drags.
  if (engine::GetInput().touchCount() >= 2) return;
  Pan(e.delta, PadPixels());
}

void CropPad::OnScroll(const engine::PointerEventData& e) {
  if (e.scrollDelta.y != 0.0f) Zoom(std::pow(kWheelStep, e.scrollDelta.y));
}

void CropPad::Update() {
  const engine::Input& input = engine::GetInput();
  if (input.touchCount() < 2) {
    pinchDistance_ = 0.0f;
    return;
  }
  const float d = glm::length(input.GetTouch(0).position - input.GetTouch(1).position);
  // Fingers moving apart bring the photo closer: a smaller square.
  if (pinchDistance_ > 0.0f && d > 0.0f) Zoom(pinchDistance_ / d);
  pinchDistance_ = d;
}

float CropPad::PadPixels() const {
  const auto* rect = gameObject().GetComponent<engine::RectTransform>();
  return rect ? rect->screenRect().width : 0.0f;
}

void CropPad::Changed() {
  // Stored as the square it becomes, so that it never leaves the photo.
  const PhotoCrop::Pixels p = crop_.InPixels(width_, height_);
  const float shorter = static_cast<float>(std::min(width_, height_));
  crop_.side = p.side / shorter;
  crop_.centreX = (p.left + p.side * 0.5f) / width_;
  crop_.centreY = (p.bottom + p.side * 0.5f) / height_;
  if (onChanged) onChanged(crop_);
}

}  // namespace facet
