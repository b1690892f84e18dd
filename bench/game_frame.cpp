// One frame of the game scene while the player paints a 128 x 128 level: the tool's input step
// and strokes, every section's tap test, the camera, the HUD and the controller, tweens and
// routines, on the headless runtime (nothing is drawn). Each 8 x 8 section is one colour, so the
// finger keeps finding tiles; the frames between two sections (camera moves, peel) are not timed.
//
// Goal: BM_GameFramePainting <= 0.5 ms of CPU per frame (Release build). Run with
// --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"
#include "game/scenes/game_scene.h"
#include "game/services/quillo_remote_config.h"

namespace {

using namespace facet;

engine::Color Shade(int k) {
  return engine::Color(0.1f + 0.1f * (k % 8), 0.9f - 0.1f * (k % 8), 0.3f + 0.05f * (k % 5), 1.0f);
}

class PaintingSession {
 public:
  explicit PaintingSession(int size) {
    engine::log::SetConsole(false);
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    rt_ = std::make_unique<engine::Runtime>();
    auto picture = std::make_shared<engine::Picture>(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) picture->SetPixel(x, y, Shade(x / 8 + 3 * (y / 8)));
    picture->name = "bench";
    DiamondLevel level;
    level.texture = picture;
    levels_.diamondLevels.push_back(level);
    BuildGameObjects(&levels_);
    rt_->Step();
    game_ = DiamondGameManager::Instance();
    canvas_ = game_->Texture();
    tool_ = game_->Tool();
    camera_ = DiamondCamera::Instance();
    const engine::Vec2 screen = rt_->input().screenSize();
    free_ = screen * 0.5f;
    for (float y = screen.y * 0.5f; y < screen.y; y += 10.0f)
      if (!engine::Ui().IsPointerOverUi(engine::Vec2(screen.x * 0.5f, y))) {
        free_ = engine::Vec2(screen.x * 0.5f, y);
        break;
      }
  }
  ~PaintingSession() { rt_.reset(); DiamondTile::ClearMaterials(); }

  /// Runs untimed frames until a section is being painted with the tool ready; false when the
  /// picture is finished.
  bool PrepareSection() {
    for (int guard = 0; guard < 30 * 20; ++guard) {
      const DiamondGameState s = game_->GetGameState();
      if (s == DiamondGameState::Celebration || canvas_->IsCompleted()) return false;
      if (s == DiamondGameState::Select_Section && !game_->LockForAd()) {
        DiamondSection* next = canvas_->GetFirstSection();
        game_->SetCurrentSection(next);
        game_->SetState(DiamondGameState::Peel_Section);
        next->Activate(false, false);
      }
      if (s == DiamondGameState::Paint_Section && tool_->visTween().IsEmpty() && !camera_->isMoving &&
          !tool_->IsCurrentDiamondNull()) {
        if (DiamondUI* hud = DiamondUI::Instance()) hud->SetColor(canvas_->GetCurrentSection()->tiles.front()->color);
        release();
        rt_->input().InjectPointerDown(free_);
        pointer_ = free_;
        rt_->Step();
        return true;
      }
      rt_->Step();
    }
    return false;
  }

  /// One timed frame: when the tool is idle the finger moves the cursor onto the next empty tile.
  /// False when the section is done.
  bool Frame() {
    if (game_->GetGameState() != DiamondGameState::Paint_Section) return false;
    if (tool_->punchTweener().IsEmpty() && !tool_->IsCurrentDiamondNull()) {
      DiamondSection* s = canvas_->GetCurrentSection();
      DiamondTile* target = nullptr;
      for (DiamondTile* t : s ? s->tiles : std::vector<DiamondTile*>())
        if (!t->finalized()) {
          target = t;
          break;
        }
      if (!target) return false;
      engine::Camera* cam = camera_->camera_Raycast.Get();
      const engine::Vec3 h = cam->WorldToScreenPoint(tool_->transform_Hold->position());
      const engine::Vec3 t = cam->WorldToScreenPoint(target->transform().position());
      pointer_ += (engine::Vec2(t.x, t.y) - engine::Vec2(h.x, h.y)) / (1.0f + tool_->InputModifier());
      rt_->input().InjectPointerMove(pointer_);
    }
    rt_->Step();
    return true;
  }

  int strokes() const { return tool_->tileCount(); }

 private:
  void release() { rt_->input().InjectPointerUp(pointer_); rt_->Step(); }

  std::unique_ptr<engine::Runtime> rt_;
  DiamondLevelDefinitions levels_;
  DiamondGameManager* game_ = nullptr;
  DiamondTexture* canvas_ = nullptr;
  DiamondTool* tool_ = nullptr;
  DiamondCamera* camera_ = nullptr;
  engine::Vec2 free_{0.0f};
  engine::Vec2 pointer_{0.0f};
};

void BM_GameFramePainting(benchmark::State& state) {
  auto session = std::make_unique<PaintingSession>(static_cast<int>(state.range(0)));
  if (!session->PrepareSection()) {
    state.SkipWithError("no section to paint");
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    if (!session->Frame()) {
      state.PauseTiming();
      if (!session->PrepareSection()) {
        session = std::make_unique<PaintingSession>(static_cast<int>(state.range(0)));
        session->PrepareSection();
      }
      state.ResumeTiming();
      session->Frame();
    }
    ++frames;
  }
  state.counters["strokes_per_frame"] = benchmark::Counter(static_cast<double>(session->strokes()) / std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_GameFramePainting)->Arg(128)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
