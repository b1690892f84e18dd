#pragma once
// The game's hold on its data folder for the whole run (see engine/storage/data_folder_lock.h).
#include <memory>

#include "engine/storage/data_folder_lock.h"

namespace facet {

struct FolderHold {
  /// Held until the run ends; null when the lock file could not be made (a warning is logged and
  /// the start goes on: the store then says what is wrong with the folder).
  std::unique_ptr<engine::DataFolderLock> lock;
  /// True when another game holds the folder: the player has been told, and the run must stop
  /// without touching the store.
  bool refused = false;
};

/// Takes the data folder for this game. A folder another game holds is refused with a message on
/// stderr and in the log, and, when `inWindow`, in a message window the player closes.
FolderHold HoldDataFolder(bool inWindow);

}  // namespace facet
