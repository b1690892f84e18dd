#pragma once
// A flat picture of a diamond painting for interface previews: every pixel of the source becomes
// a small square drill with a lit and a shaded bevel, a table of its own colour, a glint and a
// dark seam around it.
#include "engine/image/picture.h"

namespace facet {

/// `source` drawn as drills of `cell` x `cell` pixels (at least 4); rows from the bottom as ever.
engine::PicturePtr MosaicPreview(const engine::Picture& source, int cell);

}  // namespace facet
