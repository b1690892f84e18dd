/*
 * Passes the painting tool's requests on to the canvas; without one, lookups give null or an empty
 * template and a stroke's record is dropped.
 */
#include "game/painting/painting_context.h"

#include "game/level/diamond_texture.h"

namespace facet {

DiamondSection* PaintingContext::CurrentSection() const {
  const DiamondTexture* c = canvas.Get();
  return c ? c->GetCurrentSection() : nullptr;
}

const engine::Template& PaintingContext::DiamondFor(const engine::Color& c) const {
  // Static because a reference to it is returned, so it must outlive the call.
  static const engine::Template kNone;
  DiamondTexture* owner = canvas.Get();
  return owner ? owner->DiamondFor(c) : kNone;
}

void PaintingContext::RecordPlacement(DiamondSection* section, const std::vector<DiamondTile*>& tiles) const {
  if (DiamondTexture* owner = canvas.Get()) owner->RecordPlacement(section, tiles);
}

}  // namespace facet
