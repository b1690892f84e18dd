/*
 * Makes a single attempt to lock the data folder and turns the result into one of three outcomes:
 * held, unguarded or refused. The returned value owns the lock, so the caller has to keep it
 * alive.
 */
#include "app/one_game_per_folder.h"

#include <iostream>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"

#ifdef FACET_HAVE_DESKTOP
#include "engine/platform/desktop/message_box.h"
#endif

namespace facet {

FolderHold HoldDataFolder(bool inWindow) {
  FolderHold hold;
  std::string error;
  bool heldElsewhere = false;
  hold.lock = engine::DataFolderLock::TryAcquire(engine::DataFolder(), &error, &heldElsewhere);
  if (hold.lock) return hold;
  // The lock is null in both failures; only this flag separates them.
  if (!heldElsewhere) {
    engine::log::Warning(error + "; the game starts without guarding its folder");
    return hold;
  }
  hold.refused = true;
  // Kept in pieces because the log and stderr take one line, the message window several.
  const std::string why = "Two games on one folder would overwrite each other's progress";
  const std::string what = "go on playing in the game that is open, or close it first.";
  const std::string message = error + ". " + why + ": " + what;
  engine::log::PrintedError(message);
  std::cerr << "facet: " << message << "\n";
#ifdef FACET_HAVE_DESKTOP
  // A message window does not wrap its lines.
  if (inWindow) engine::ShowErrorMessage("Facet is already running", error + ".\n\n" + why + ":\n" + what);
#else
  (void)inWindow;
#endif
  return hold;
}

}  // namespace facet
