#pragma once

namespace facet {

/// The game's version, "MAJOR.MINOR.PATCH", as the build's project declares it.
const char* FacetVersion();

/// The game's id on the desktop ("org.facetgame.Facet"): the name of its menu entry, icon and
/// metainfo, and its window's class.
const char* FacetAppId();

}  // namespace facet
