/*
 * Draws the crop square by anchors, as fractions of the photo, and turns drags on the small photo
 * into the same fractions for CropPad::MoveSquare.
 */
#include "game/gallery/crop_inset.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/gallery/crop_pad.h"

namespace facet {

void CropInset::Show(const engine::PicturePtr& photo) {
  engine::Image* image = image_Photo.Get();
  if (!image || !photo) return;
  image->SetPicture(photo);
  if (engine::AspectRatioFitter* fitter = fitter_Photo.Get()) {
    // The cast keeps the ratio fractional and max avoids a zero divisor: 400 by 300 gives 1.33.
    fitter->aspectRatio = static_cast<float>(photo->Width()) / std::max(1, photo->Height());
  }
}

void CropInset::Mark(const PhotoCrop& crop, int photoWidth, int photoHeight) {
  engine::RectTransform* square = rect_Square.Get();
  if (!square || photoWidth <= 0 || photoHeight <= 0) return;
  const PhotoCrop::Pixels p = crop.InPixels(photoWidth, photoHeight);
  const float w = static_cast<float>(photoWidth), h = static_cast<float>(photoHeight);
  // With left 50, bottom 0 and side 300 on a 400 by 300 photo, the anchors run from (0.125, 0) to
  // (0.875, 1), whatever size the inset has.
  square->SetAnchors(engine::Vec2(p.left / w, p.bottom / h), engine::Vec2((p.left + p.side) / w, (p.bottom + p.side) / h));
  square->SetOffsetMin(engine::Vec2(0.0f));
  square->SetOffsetMax(engine::Vec2(0.0f));
}

void CropInset::OnDrag(const engine::PointerEventData& e) {
  const engine::Image* image = image_Photo.Get();
  CropPad* p = pad.Get();
  if (!image || !p) return;
  const engine::Rect shown = image->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  if (shown.width <= 0.0f || shown.height <= 0.0f) return;
  p->MoveSquare(engine::Vec2(e.delta.x / shown.width, e.delta.y / shown.height));
}

}  // namespace facet
