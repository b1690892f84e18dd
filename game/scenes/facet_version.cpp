/*
 * Returns the version and id that the build defines as macros.
 */
#include "game/scenes/facet_version.h"

namespace facet {

const char* FacetVersion() { return FACET_VERSION; }

const char* FacetAppId() { return FACET_APP_ID; }

}  // namespace facet
