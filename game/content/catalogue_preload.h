#pragma once
// Catalogues read ahead: the program starts reading the level catalogues on worker threads while
// the window and its OpenGL context open, and the start-up scene takes the results when it builds
// instead of decoding every level picture on the main thread.
#include <filesystem>

#include "game/content/catalogue_loader.h"

namespace facet {

/// Starts LoadCatalogue(folder) on a worker thread. Asking again for a folder already being read
/// ahead does nothing.
void PreloadCatalogue(const std::filesystem::path& folder);

/// The catalogue in `folder`: the result read ahead (waiting for it while it is still being read),
/// else LoadCatalogue(folder) now. A result read ahead is handed out once; the next call reads the
/// folder again, so later changes to its files are seen.
CatalogueLoadResult TakeCatalogue(const std::filesystem::path& folder);

}  // namespace facet
