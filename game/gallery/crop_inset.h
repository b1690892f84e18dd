#pragma once
// CropInset: the whole photo, small, beside the import card's preview, with the chosen square
// drawn over it. Dragging on it moves the square with the finger (the preview is dragged the other
// way: there the photo follows the finger).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_events.h"
#include "game/photo/photo_import.h"

namespace engine {
class AspectRatioFitter;
class Image;
class RectTransform;
}  // namespace engine

namespace facet {

class CropPad;

class CropInset : public engine::Component, public engine::IDragHandler {
 public:
  /// The photo (its rect kept to the photo's shape by `fitter_Photo`) and the square over it.
  engine::Ref<engine::Image> image_Photo;
  engine::Ref<engine::AspectRatioFitter> fitter_Photo;
  engine::Ref<engine::RectTransform> rect_Square;
  engine::Ref<CropPad> pad;

  /// Shows `photo` whole.
  void Show(const engine::PicturePtr& photo);
  /// Puts the square where `crop` is on a photo of this size.
  void Mark(const PhotoCrop& crop, int photoWidth, int photoHeight);

  void OnDrag(const engine::PointerEventData& e) override;
};

}  // namespace facet
