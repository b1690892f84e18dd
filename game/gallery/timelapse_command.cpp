/*
 * Exports a level's time-lapse from the command line. It finds the picture, checks the target,
 * builds the script from the saved state and adds gem sprites, then polls a TimelapseExport until
 * its worker ends. Whatever is refused before the export starts returns 2; a failure or stop from
 * then on returns 1.
 */
#include "game/gallery/timelapse_command.h"

#include <chrono>
#include <cmath>
#include <ostream>
#include <thread>

#include "engine/core/runtime.h"
#include "engine/core/stop_signals.h"
#include "engine/storage/safe_write.h"
#include "game/content/catalogue_loader.h"
#include "game/gallery/gem_sprites.h"
#include "game/gallery/timelapse_export.h"
#include "game/gallery/timelapse_script.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "game/level/diamond_tile.h"

namespace facet {
namespace {

// Eight digits at most, so std::stoi cannot overflow an int: 99999999 still fits. A longer run of
// digits is looked up as a level id.
bool IsIndex(const std::string& text) {
  return !text.empty() && text.size() < 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int RunTimelapseExport(const std::string& level, const std::string& out, std::ostream& progress, std::ostream& err) {
  // The level's picture: by index in the default catalogue, or by id in either.
  engine::PicturePtr picture;
  const CatalogueLoadResult quick = LoadCatalogueNamed(kQuickCatalogue);
  if (IsIndex(level)) {
    const int index = std::stoi(level);
    if (index < quick.definitions.Count() && quick.definitions.GetLevel(index).Available())
      picture = quick.definitions.GetLevel(index).texture;
  } else {
    const CatalogueLoadResult slow = LoadCatalogueNamed(kSlowCatalogue);
    // The quick catalogue is searched first and the first match is kept, so it wins when both hold
    // the id.
    for (const CatalogueLoadResult* catalogue : {&quick, &slow})
      for (const DiamondLevel& l : catalogue->definitions.diamondLevels)
        if (!picture && l.Available() && l.LevelID() == level) picture = l.texture;
  }
  if (!picture) {
    err << "facet: there is no level " << level << " to export\n";
    return 2;
  }
  std::string error;
  // Checked before the script and sprites are made, so a bad target fails early.
  if (!engine::CheckOutputTarget(out, &error)) {
    err << "facet: --out: " << error << "\n";
    return 2;
  }
  DiamondSaveData save = DiamondData::LoadLevelData();
  const DiamondLevelState& state = save.GetStateFor(picture->name);
  TimelapseScript script;
  if (!BuildTimelapseScript(*picture, state, &script, &error)) {
    err << "facet: " << error << "\n";
    return 2;
  }

  {
    // The game's drills, drawn once by its renderer (headless); flat gems where it cannot start.
    engine::Runtime runtime{engine::RuntimeOptions{}};
    std::string why;
    if (runtime.Open(&why)) {
      runtime.Step();
      if (!AddGemSprites(runtime, picture->name, TimelapseExport::kVideoSize, &script, &why))
        err << "facet: the time-lapse's gems are drawn flat: " << why << "\n";
    } else {
      err << "facet: the time-lapse's gems are drawn flat: " << why << "\n";
    }
    // Inside the block on purpose of order: it runs while the runtime still exists, and also when
    // Open failed.
    DiamondTile::ClearMaterials();
  }
  TimelapseExport exporter;
  if (!exporter.Start(std::move(script), out, &error)) {
    err << "facet: " << error << "\n";
    return 1;
  }
  // No percentage equals -1, so the first pass prints a line even at 0%.
  int shown = -1;
  while (exporter.Running()) {
    // A stop signal ends the export as a cancel does: no video, no partial file.
    if (engine::StopSignal() != 0 && !exporter.CancelRequested()) exporter.Cancel();
    const int percent = static_cast<int>(std::floor(exporter.Progress() * 100.0f));
    if (percent != shown) {
      progress << "\rWriting the time-lapse of " << picture->name << ": " << percent << "%" << std::flush;
      shown = percent;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Running turns false just before the worker thread returns; joining it here makes sure it has
  // ended.
  exporter.Wait();
  // Asked before Succeeded, because a cancelled export also counts as failed and would print the
  // wrong message.
  if (exporter.Cancelled()) {
    progress << "\n";
    err << "facet: the time-lapse export was stopped; nothing was written\n";
    return 1;
  }
  if (!exporter.Succeeded()) {
    progress << "\n";
    err << "facet: " << exporter.Error() << "\n";
    return 1;
  }
  progress << "\rWriting the time-lapse of " << picture->name << ": 100%\nWrote " << out << "\n";
  return 0;
}

}  // namespace facet
