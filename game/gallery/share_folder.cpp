/*
 * Works out a share's path: a data folder chosen for the run comes first, then the desktop's
 * folder, and the data folder again when the desktop's is empty.
 */
#include "game/gallery/share_folder.h"

#include "engine/storage/data_folder.h"
#include "engine/storage/user_folders.h"

namespace facet {

std::filesystem::path ShareFolder(ShareKind kind) {
  const bool picture = kind == ShareKind::Picture;
  if (!engine::DataFolderChosen()) {
    const std::filesystem::path desktop = engine::DesktopUserFolder(picture ? "PICTURES" : "VIDEOS");
    if (!desktop.empty()) return desktop / "Facet";
  }
  return engine::DataFolder() / (picture ? "Pictures" : "Videos");
}

}  // namespace facet
