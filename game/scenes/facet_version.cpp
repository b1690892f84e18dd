#include "game/scenes/facet_version.h"

namespace facet {

const char* FacetVersion() { return FACET_VERSION; }

}  // namespace facet
