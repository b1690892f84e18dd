// The finished painting: the view's frame with a fully grown mosaic, drawn by the desktop front
// end into a shown window on a virtual display (Xvfb + Mesa llvmpipe) at 720 x 1280, in the real
// game scene reached as a player reaches it (the last section painted, the celebration, View and
// Skip tapped: the canvas sunk away and switched off, the HUD faded, the view's controls on top;
// FACET_BENCH_SHOT=FILE.png writes the timed scene's frame); and the wall time
// of writing a time-lapse (the game's drills drawn once by the front end, then the frames drawn
// and encoded on the worker thread).
//
// Goals: BM_FinishedViewFrame/64 (4,096 diamonds) <= 33 ms per frame; BM_TimelapseExport/64 (a
// 15 s video) <= 10 s of wall time. Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/selectable.h"
#include "game/autoplay/autoplay_toolkit.h"
#include "game/flow/diamond_game_manager.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/gem_sprites.h"
#include "game/gallery/timelapse_export.h"
#include "game/gallery/timelapse_script.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"
#include "bench_window.h"

namespace {

using namespace facet;

/// A picture of many colours in 8 x 8 blocks with a gradient, as level pictures are.
engine::PicturePtr Picture(int side) {
  auto p = std::make_shared<engine::Picture>(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int k = x / 8 + 3 * (y / 8);
      p->SetPixel(x, y, engine::Color(0.1f + 0.1f * (k % 8), 0.9f - 0.1f * (k % 8), 0.3f + 0.05f * (k % 5), 1.0f));
    }
  p->name = "bench";
  return p;
}

/// Taps a button where the player sees it, as a finger would; false when it cannot be tapped.
bool Tap(engine::Runtime& rt, engine::Button* button) {
  engine::Vec2 p;
  if (!autoplay::ButtonPoint(button, &p)) return false;
  rt.input().InjectPointerDown(p);
  rt.Step();
  rt.input().InjectPointerUp(p);
  rt.Step();
  return true;
}

/// Steps until `done` holds, at most `frames` frames; true when it did.
template <class Fn>
bool StepUntil(engine::Runtime& rt, Fn done, int frames) {
  for (int i = 0; i < frames && !done(); ++i) rt.Step();
  return done();
}

/// The view as the player reaches it: a level whose every section but one was painted before
/// (stored, as a returning player's), its last section painted now, the celebration, then the
/// "View painting" and "Skip" buttons tapped. The canvas, full of diamonds, has sunk away and
/// stopped drawing; the view's buttons and share card are on screen in a shown window.
void BM_FinishedViewFrame(benchmark::State& state) {
  engine::log::SetConsole(false);
  const int side = static_cast<int>(state.range(0));
  constexpr int kSection = 8;
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  QuilloRemoteConfig::ResetForNewRun();
  {
    DiamondLevelState stored("bench");
    stored.SetLevelDimensions(side / kSection, side / kSection, kSection, kSection);
    const int last = (side - kSection) + (side - kSection) * side;
    for (int sy = 0; sy < side; sy += kSection)
      for (int sx = 0; sx < side; sx += kSection) {
        if (sx + sy * side == last) continue;
        stored.sectionsCompleted.push_back(sx + sy * side);
        for (int y = sy; y < sy + kSection; ++y)
          for (int x = sx; x < sx + kSection; ++x) stored.AddPixelToOrder({x + y * side});
      }
    DiamondSaveData data;
    data.AddLevelState(stored);
    DiamondData::SaveLevelData(data);
  }
  std::string why;
  auto rt = OpenBenchWindow(true, &why);  // the frame goes to the window as the player's does
  if (!rt) {
    state.SkipWithError(why.c_str());
    return;
  }
  engine::DesktopDriver* driver = engine::AsDesktopDriver(&rt->driver());
  DiamondLevelDefinitions levels;
  levels.diamondLevels.push_back(DiamondLevel(Picture(side)));
  engine::PicturePtr next = Picture(kSection);  // a next level for the level's end
  next->name = "bench next";
  levels.diamondLevels.push_back(DiamondLevel(next));
  BuildGameObjects(&levels);
  rt->Step();

  // The last section, painted as the tool's strokes would paint it.
  DiamondGameManager* game = DiamondGameManager::Instance();
  DiamondUI* hud = DiamondUI::Instance();
  DiamondTexture* canvas = game ? game->Texture() : nullptr;
  DiamondSection* open = nullptr;
  if (canvas)
    for (DiamondSection* s : canvas->sections)
      if (s && s->IsCovered()) open = s;
  if (!open || !hud) {
    state.SkipWithError("the level did not load with one section left to paint");
    return;
  }
  game->SetCurrentSection(open);
  game->SetState(DiamondGameState::Peel_Section);
  open->Activate(false, true);
  if (!StepUntil(*rt, [&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 200)) {
    state.SkipWithError("the last section did not open");
    return;
  }
  for (DiamondTile* t : open->tiles) {
    game->AddPixelToOrder(open, {t});
    t->AddDiamond(hud->GetDiamondForColor(t->color).Instantiate(), false);
  }
  DiamondFinishedView* view = DiamondFinishedView::Instance();
  const auto viewButtonUp = [&] {
    engine::Button* b = view ? view->button_View.Get() : nullptr;
    engine::Vec2 p;
    return game->GetGameState() == DiamondGameState::Celebration && b && b->transform().localScale().x > 0.99f &&
           autoplay::ButtonPoint(b, &p);
  };
  if (!StepUntil(*rt, viewButtonUp, 300) || !Tap(*rt, view->button_View.Get()) || !view->IsOpen()) {
    state.SkipWithError("the View painting button could not be tapped after the celebration");
    return;
  }
  StepUntil(*rt, [&] { return view->button_Skip->gameObject().activeInHierarchy(); }, 10);
  if (!Tap(*rt, view->button_Skip.Get())) {
    state.SkipWithError("the Skip button could not be tapped");
    return;
  }
  for (int i = 0; i < 60; ++i) rt->Step();  // the canvas sinks away and stops drawing; confetti settles
  driver->WaitForGpu();
  if (canvas->tilesParent->gameObject().activeSelf() || view->Mosaic()->IsGrowing()) {
    state.SkipWithError("the view is not the grown mosaic alone");
    return;
  }
  for (auto _ : state) StepDrawn(*rt, *driver);
  state.counters["diamonds"] = static_cast<double>(view->Mosaic()->PlacedCount());
  state.counters["draw_calls"] = driver->stats().drawCalls;
  state.counters["triangles"] = driver->stats().triangles;
  state.counters["low_detail"] = driver->stats().lowDetail;
  if (const char* shot = std::getenv("FACET_BENCH_SHOT")) driver->SaveScreenshot(shot);
  rt.reset();
  DiamondTile::ClearMaterials();
}
BENCHMARK(BM_FinishedViewFrame)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_TimelapseExport(benchmark::State& state) {
  engine::log::SetConsole(false);
  const int side = static_cast<int>(state.range(0));
  const engine::PicturePtr picture = Picture(side);
  DiamondLevelState level("bench");
  level.SetLevelDimensions(side / 8, side / 8, 8, 8);
  for (int p = 0; p < side * side; ++p) level.AddPixelToOrder({p});
  level.SetCompleted(true);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "facet_bench_timelapse.mp4";
  std::string why;
  std::unique_ptr<engine::Runtime> rt = OpenBenchWindow(false, &why);
  if (!rt) {
    state.SkipWithError(why.c_str());
    return;
  }
  rt->Step();
  int frames = 0;
  for (auto _ : state) {
    TimelapseScript script;
    std::string error;
    if (!BuildTimelapseScript(*picture, level, &script, &error) ||
        !AddGemSprites(*rt, picture->name, TimelapseExport::kVideoSize, &script, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    frames = script.frameCount;
    TimelapseExport exporter;
    exporter.Start(std::move(script), file);
    exporter.Wait();
    if (!exporter.Succeeded()) {
      state.SkipWithError(exporter.Error().c_str());
      return;
    }
  }
  state.counters["video_seconds"] = frames / 30.0;
  std::error_code ec;
  std::filesystem::remove(file, ec);
  rt.reset();
  DiamondTile::ClearMaterials();
}
BENCHMARK(BM_TimelapseExport)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
