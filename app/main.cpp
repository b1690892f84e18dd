// The facet binary: reads the command line, opens the data folder, the log and the preference
// store, picks the front end (desktop window or headless) and runs the game loop.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/one_game_per_folder.h"
#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/stop_signals.h"
#include "engine/i18n/translate.h"
#include "engine/platform/window_placement.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/preference_store.h"
#include "engine/storage/user_folders.h"
#include "game/content/asset_dir.h"
#include "game/content/catalogue_loader.h"
#include "game/content/catalogue_preload.h"
#include "game/gallery/timelapse_command.h"
#include "game/gallery/painting_still.h"
#include "game/level/language_setting.h"
#include "game/level/view_settings.h"
#include "game/photo/reduce_command.h"
#include "game/photo/photo_import.h"
#include "game/scenes/facet_version.h"
#include "game/scenes/launch_options.h"
#include "game/scenes/scenes.h"

#ifdef FACET_HAVE_DESKTOP
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/surfaceless_renderer.h"
#endif

namespace {
constexpr const char* kPreferenceFile = "preferences.sqlite3";
constexpr const char* kLogFile = "facet.log";

// A problem that stops the start: printed once on stderr, and kept in the log file (when it is
// open) as an error; the log's console leaves it out, so that a terminal shows it once.
int Fail(const std::string& message, int status) {
  engine::log::PrintedError(message);
  std::cerr << "facet: " << message << "\n";
  return status;
}

// Runs the game until it quits, its frames are done or a stop signal arrives. Returns the exit
// status when the run could not start, else -1 - the status the run asked for (0: none).
int RunGame(const facet::LaunchOptions& options) {
  std::string error;
  // The camera: a picture file when asked for, the machine's devices in the window, none headless.
  if (!options.cameraFile.empty()) {
    auto cameras = engine::CreatePictureFileCamera(options.cameraFile, &error);
    if (!cameras) return Fail("--camera-file: " + error, 2);
    engine::SetCameras(std::move(cameras));
  } else if (!options.headless) {
    engine::SetCameras(engine::CreateVideoDeviceCameras());
  }

  engine::RuntimeOptions runtimeOptions;
  runtimeOptions.seed = options.seed;
  runtimeOptions.screenWidth = static_cast<float>(options.width);
  runtimeOptions.screenHeight = static_cast<float>(options.height);
  if (!options.headless) {
#ifdef FACET_HAVE_DESKTOP
    engine::DesktopOptions desktop;
    desktop.width = options.width;
    desktop.height = options.height;
    // Without --size the window opens as it was last closed (full screen included), or sized for
    // the display.
    desktop.sizeFromDisplay = !options.sizeGiven;
    engine::WindowPlacement remembered;
    if (!options.sizeGiven && engine::LoadWindowPlacement(engine::Prefs(), &remembered)) desktop.remembered = remembered;
    desktop.fullscreen = options.fullscreen;
    desktop.iconPath = facet::AssetDir() / "icon" / "facet-128.png";
    desktop.appId = facet::FacetAppId();
    desktop.screenshotPath = options.screenshot;
    desktop.screenshotAtFrame = options.frames;
    // The level pictures are decoded on worker threads while the window and its context start.
    desktop.videoStarted = [] {
      facet::PreloadCatalogue(facet::CatalogueFolder(facet::kQuickCatalogue));
      facet::PreloadCatalogue(facet::CatalogueFolder(facet::kSlowCatalogue));
    };
    runtimeOptions.driver = engine::CreateDesktopDriver(desktop);
#else
    std::cerr << "facet: this build has no window; run with --headless\n";
    return 2;
#endif
  }

  engine::Runtime runtime(std::move(runtimeOptions));
  if (!runtime.Open(&error)) {
    std::cerr << "facet: the window could not open: " << error << "\n"
              << "       (run with --headless to play without one)\n";
    return 1;
  }
  if (!options.statsFile.empty() && !runtime.WriteFrameStatsTo(options.statsFile, &error)) {
    std::cerr << "facet: " << error << "\n";
    return 1;
  }
  facet::RegisterScenes(runtime, options);
  // The player's text size and reduced motion hold from the first frame.
  facet::view_settings::Apply();
  if (!runtime.scenes().IsRegistered(options.scene)) {
    std::cerr << "facet: there is no scene " << options.scene << "\n";
    return 2;
  }
  // Scene 0 always starts first: it brings the services up and then opens the scene asked for.
  runtime.scenes().LoadSceneNow(0);
  runtime.Run(options.frames);
#ifdef FACET_HAVE_DESKTOP
  if (const engine::DesktopDriver* desktop = engine::AsDesktopDriver(&runtime.driver()))
    engine::SaveWindowPlacement(engine::Prefs(), desktop->Placement());
#endif
  return -1 - runtime.exitStatus();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const facet::ParseResult parsed = facet::ParseLaunchOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "facet: " << parsed.error << "\n";
    return 2;
  }
  if (parsed.help) {
    std::cout << facet::LaunchUsage();
    return 0;
  }
  if (parsed.version) {
    std::cout << facet::LaunchVersionLine() << "\n";
    return 0;
  }
  const facet::LaunchOptions& options = parsed.options;
#ifdef FACET_HAVE_DESKTOP
  // Headless runs draw their pictures (shares, stills) in a surfaceless OpenGL context.
  engine::InstallSurfacelessRenderer();
#endif
  // The still of a painting is drawn on its own, without a display: no data folder or store.
  if (!options.renderPainting.empty())
    return facet::RunRenderPainting(options.renderPainting, options.stillSize, options.out, std::cout, std::cerr);
  // The converter runs on its own: no data folder, store or window.
  if (!options.reduceInput.empty()) {
    return facet::RunReduce(options.reduceInput, options.reduceSize, options.out, std::cout, std::cerr);
  }

  if (!options.dataDir.empty()) engine::SetDataFolder(options.dataDir);
  std::string error;
  if (!engine::EnsureDataFolder(&error)) {
    std::cerr << "facet: " << error << "\n";
    return 1;
  }
  engine::log::SetConsoleVerbose(options.verbose);
  // The log is the program's state ($XDG_STATE_HOME/facet), or in the data folder a run was given;
  // a state folder that cannot be made leaves it in the data folder.
  std::filesystem::path logFolder = options.dataDir.empty() ? engine::StateFolder() : engine::DataFolder();
  if (std::error_code ec; !std::filesystem::create_directories(logFolder, ec) && ec) logFolder = engine::DataFolder();
  const std::string logFile = (logFolder / kLogFile).string();
  engine::log::OpenFile(logFile);
  // From here a stop signal ends the run as a quit does: the one-shot commands below keep no
  // partial file, the game makes its quit-time save; then the status of the signal.
  engine::InstallStopSignals();
  // Adding a picture to the photo library is a run of its own: its id goes to standard output.
  if (!options.importFile.empty()) {
    const std::string id =
        facet::ImportPhotoFile(options.importFile, {options.importSize, options.importColours, {}}, &error);
    if (id.empty()) return Fail("cannot import " + options.importFile + ": " + error, 2);
    if (const int signal = engine::StopSignal(); signal != 0) {
      facet::RemoveImportedPhoto(id);
      engine::EndByStopSignal(signal);
    }
    std::cout << id << "\n";
    return 0;
  }
  // The time-lapse only reads the progress: it runs beside a game and from a folder that cannot
  // be written.
  if (!options.exportTimelapse.empty()) {
    auto store = engine::PreferenceStore::OpenReadOnly(engine::DataFolder() / kPreferenceFile, &error);
    if (!store) return Fail(error, 1);
    engine::InstallPrefs(std::move(store));
    const int status = facet::RunTimelapseExport(options.exportTimelapse, options.out, std::cout, std::cerr);
    if (const int signal = engine::StopSignal(); signal != 0) engine::EndByStopSignal(signal);
    return status;
  }
  // One game per data folder: a second one stops here, before it touches the store.
  const facet::FolderHold hold = facet::HoldDataFolder(!options.headless && options.frames < 0);
  if (hold.refused) return 1;
  engine::log::Headline("Facet " + std::string(facet::FacetVersion()) + " started; the whole log is in " + logFile +
                        (options.verbose ? "" : " (--verbose prints every line here too)"));
  engine::log::Info("Assets are read from " + facet::AssetDir().string() + " (" + facet::AssetDirOrigin() + ")");
  // The catalogues are bound, and the language variable set, before the store's worker thread
  // starts; the player's choice is read from the store below.
  engine::i18n::Start(facet::language_setting::kTextDomain, facet::LocaleDir(), "en");
  // A file that is not a store of ours is moved aside and the game starts afresh; a store of a
  // newer version, or a folder that cannot be written, stops the start with the reason.
  auto store = engine::PreferenceStore::OpenOrSetAside(engine::DataFolder() / kPreferenceFile, &error);
  if (!store) return Fail(error, 1);
  engine::InstallPrefs(std::move(store));
  // The player's words follow the settings panel's choice, else the environment; the command
  // line's texts above stay English.
  engine::i18n::UseLanguage(facet::language_setting::InUse());
  engine::log::Info("Language: " + engine::i18n::Language());

  const int ran = RunGame(options);
  if (ran >= 0) return ran;
  const int runStatus = -1 - ran;

  // The last save is the one that counts: a store that cannot be written loses this run's
  // progress, and the player is told rather than shown a clean exit.
  engine::PreferenceStore& prefs = engine::Prefs();
  const bool saved = prefs.Flush();
  if (!saved) {
    Fail("Progress could not be saved to \"" + prefs.Path().string() + "\": " + prefs.FlushError(), 1);
  }
  engine::log::Headline("Facet stopped");
  if (const int signal = engine::StopSignal(); signal != 0) engine::EndByStopSignal(signal);
  return !saved ? 1 : runStatus;
}
