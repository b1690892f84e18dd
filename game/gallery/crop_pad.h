#pragma once
// CropPad: the import card's preview as a window onto the photo. Dragging it moves the chosen
// square over the photo (the picture follows the finger), the wheel and a two-finger pinch make
// the square smaller (closer in) or larger; every change is handed on at once so that the preview
// follows live. The square never leaves the photo.
#include <functional>

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "game/photo/photo_import.h"

namespace facet {

class CropPad : public engine::Component, public engine::IDragHandler, public engine::IScrollHandler {
 public:
  /// The smallest square, as a fraction of the photo's shorter side.
  static constexpr float kSmallestSide = 0.25f;
  /// Each wheel step makes the square this much smaller (away from the user) or larger.
  static constexpr float kWheelStep = 0.9f;

  /// Runs with the new crop whenever it changes.
  std::function<void(const PhotoCrop&)> onChanged;

  /// Starts over on a photo of this size, with the largest centred square.
  void Reset(int photoWidth, int photoHeight);
  const PhotoCrop& crop() const { return crop_; }

  /// Moves the square by a drag of `screenDelta` pixels over a pad `padPixels` wide on screen.
  void Pan(engine::Vec2 screenDelta, float padPixels);
  /// Moves the square's centre by this fraction of the photo's width and height.
  void MoveSquare(engine::Vec2 photoFraction);
  /// Multiplies the square's side by `factor` (below 1: closer in), keeping its centre.
  void Zoom(float factor);

  void OnDrag(const engine::PointerEventData& e) override;
  void OnScroll(const engine::PointerEventData& e) override;
  void Update() override;

 private:
  void Changed();
  float PadPixels() const;

  PhotoCrop crop_;
  int width_ = 1;
  int height_ = 1;
  float pinchDistance_ = 0.0f;
};

}  // namespace facet
