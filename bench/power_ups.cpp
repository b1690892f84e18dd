// The power-ups on the game scene, headless (nothing is drawn): the game work of the frames of a
// bomb's blast over a 64 x 64 section (one tile per frame, each popping and hopping in), and a
// rainbow stroke against an ordinary one, painted by the finger as the player would. The frames
// before the blast and between sections are not timed.
//
// Goals (Release build): BM_BombBlastFrame <= 0.3 ms per frame (BM_BombWaitFrame shows the part
// every frame of the scene costs without the blast); BM_Stroke/1 (rainbow) no more than
// BM_Stroke/0 (single). Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/image/picture.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_data.h"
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

constexpr int kSize = 64;

/// A 64 x 64 level in eight colours (or one), of sections `sectionSize` tiles a side.
class Session {
 public:
  Session(bool oneColour, int sectionSize) {
    engine::log::SetConsole(false);
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
    DiamondData::SetHasShownTutorial(true);
    rt_ = std::make_unique<engine::Runtime>();
    auto picture = std::make_shared<engine::Picture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int k = oneColour ? 0 : (x / 3 + y / 5) % 8;
        picture->SetPixel(x, y, engine::Color(0.1f + 0.1f * k, 0.8f - 0.08f * k, 0.3f + 0.06f * (k % 4), 1.0f));
      }
    picture->name = "bench";
    DiamondLevel level;
    level.texture = picture;
    levels_.diamondLevels.push_back(level);
    BuildGameObjects(&levels_);
    auto* canvas = engine::FindFirstObjectOfType<DiamondTexture>();
    canvas->sectionWidth = sectionSize;
    canvas->sectionHeight = sectionSize;
    rt_->Step();
    game_ = DiamondGameManager::Instance();
    hud_ = DiamondUI::Instance();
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
    // A single section resumes by itself; otherwise the first one is opened as a tap would.
    if (game_->GetGameState() == DiamondGameState::Select_Section) {
      DiamondSection* first = canvas_->GetFirstSection();
      game_->SetCurrentSection(first);
      game_->SetState(DiamondGameState::Peel_Section);
      first->Activate(false, false);
    }
    for (int guard = 0; guard < 30 * 20; ++guard) {
      if (game_->GetGameState() == DiamondGameState::Paint_Section && tool_->visTween().IsEmpty() && !camera_->isMoving &&
          !tool_->IsCurrentDiamondNull())
        break;
      rt_->Step();
    }
    section_ = canvas_->GetCurrentSection();
  }
  ~Session() {
    rt_.reset();
    DiamondTile::ClearMaterials();
  }

  bool ready() const { return section_ && game_->GetGameState() == DiamondGameState::Paint_Section; }

  /// Bomb mode from a watched video up to the frame the blast begins (untimed).
  bool ArmBomb() {
    hud_->StartBombMode();
    for (int i = 0; i < 60 && !hud_->button_Bomb->IsInteractable(); ++i) rt_->Step();
    if (!hud_->button_Bomb->IsInteractable()) return false;
    hud_->button_Bomb->Press();
    for (int i = 0; i < 30 && Filled() == filledBefore_; ++i) rt_->Step();
    return Filled() > filledBefore_;
  }
  bool BombMode() const { return hud_->BombMode(); }
  /// Bomb mode up to the detonate button, which is left untapped (untimed).
  bool BombWaiting() {
    hud_->StartBombMode();
    for (int i = 0; i < 60 && !hud_->button_Bomb->IsInteractable(); ++i) rt_->Step();
    for (int i = 0; i < 20; ++i) rt_->Step();  // the button's pop has ended
    return hud_->button_Bomb->IsInteractable();
  }
  void Step() { rt_->Step(); }
  int Filled() const {
    int n = 0;
    for (DiamondTile* t : section_->tiles) n += t->finalized();
    return n;
  }

  /// The finger on the canvas, the hold point on the first empty tile.
  void Press() {
    rt_->input().InjectPointerDown(free_);
    pointer_ = free_;
    rt_->Step();
  }
  /// One stroke: the finger moves the cursor onto the next empty tile and frames run until it
  /// has landed. False when none is left. Returns the frames it took in `frames`.
  bool Stroke(int* frames) {
    const int before = tool_->tileCount();
    DiamondTile* target = nullptr;
    for (DiamondTile* t : section_->tiles)
      if (!t->finalized()) {
        target = t;
        break;
      }
    if (!target) return false;
    *frames = 0;
    while (!tool_->punchTweener().IsEmpty() || tool_->IsCurrentDiamondNull()) {
      rt_->Step();
      ++*frames;
    }
    engine::Camera* cam = camera_->camera_Raycast.Get();
    const engine::Vec3 h = cam->WorldToScreenPoint(tool_->transform_Hold->position());
    const engine::Vec3 t = cam->WorldToScreenPoint(target->transform().position());
    pointer_ += (engine::Vec2(t.x, t.y) - engine::Vec2(h.x, h.y)) / (1.0f + tool_->InputModifier());
    rt_->input().InjectPointerMove(pointer_);
    for (int i = 0; i < 30 && tool_->tileCount() == before; ++i) {
      rt_->Step();
      ++*frames;
    }
    return tool_->tileCount() > before;
  }
  void StartRainbow() { hud_->StartRainbowMode(); }
  bool Rainbow() const { return tool_->CurrentMode() == DiamondToolMode::RV_Rainbow; }

  int filledBefore_ = 0;

 private:
  std::unique_ptr<engine::Runtime> rt_;
  DiamondLevelDefinitions levels_;
  DiamondGameManager* game_ = nullptr;
  DiamondUI* hud_ = nullptr;
  DiamondTexture* canvas_ = nullptr;
  DiamondTool* tool_ = nullptr;
  DiamondCamera* camera_ = nullptr;
  DiamondSection* section_ = nullptr;
  engine::Vec2 free_{0.0f};
  engine::Vec2 pointer_{0.0f};
};

/// One frame of a running blast: the routine hands one tile its diamond, the tweens of the tiles
/// before it pop and hop, the HUD counts.
void BM_BombBlastFrame(benchmark::State& state) {
  std::unique_ptr<Session> session;
  const auto arm = [&] {
    session = std::make_unique<Session>(false, kSize);
    return session->ready() && session->ArmBomb();
  };
  if (!arm()) {
    state.SkipWithError("the bomb could not be armed");
    return;
  }
  for (auto _ : state) {
    if (!session->BombMode()) {
      state.PauseTiming();
      session.reset();
      if (!arm()) {
        state.SkipWithError("the bomb could not be armed");
        return;
      }
      state.ResumeTiming();
    }
    session->Step();
  }
}
BENCHMARK(BM_BombBlastFrame)->Unit(benchmark::kMicrosecond);

/// For comparison: a frame of the same scene while the bomb waits for its tap (nothing moves but
/// the bomb's sparks): what every frame costs before the blast adds its own work.
void BM_BombWaitFrame(benchmark::State& state) {
  auto session = std::make_unique<Session>(false, kSize);
  if (!session->ready() || !session->BombWaiting()) {
    state.SkipWithError("the bomb could not be armed");
    return;
  }
  for (auto _ : state) session->Step();
}
BENCHMARK(BM_BombWaitFrame)->Unit(benchmark::kMicrosecond);

/// One stroke from the finger's move to the diamond on its tile, in an 8 x 8 section as the game
/// cuts them: Arg 0 the single tool, Arg 1 the rainbow diamond (restarted whenever its 125 strokes
/// are used up).
void BM_Stroke(benchmark::State& state) {
  const bool rainbow = state.range(0) == 1;
  std::unique_ptr<Session> session;
  const auto begin = [&] {
    session = std::make_unique<Session>(true, 8);
    if (!session->ready()) return false;
    if (rainbow) session->StartRainbow();
    session->Press();
    return true;
  };
  if (!begin()) {
    state.SkipWithError("no section to paint");
    return;
  }
  int64_t frames = 0, strokes = 0;
  for (auto _ : state) {
    if (rainbow && !session->Rainbow()) {
      state.PauseTiming();
      session->StartRainbow();
      state.ResumeTiming();
    }
    int f = 0;
    if (!session->Stroke(&f)) {
      state.PauseTiming();
      if (!begin()) {
        state.SkipWithError("no section to paint");
        return;
      }
      state.ResumeTiming();
      session->Stroke(&f);
    }
    frames += f;
    ++strokes;
  }
  state.counters["frames_per_stroke"] = benchmark::Counter(static_cast<double>(frames) / std::max<int64_t>(strokes, 1));
}
BENCHMARK(BM_Stroke)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
