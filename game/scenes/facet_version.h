#pragma once

namespace facet {

/// The game's version, "MAJOR.MINOR.PATCH", as the build's project declares it.
const char* FacetVersion();

}  // namespace facet
