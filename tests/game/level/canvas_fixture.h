#pragma once
// A headless scene for canvas tests: a canvas set up like the game's with the diamond models, the
// effects (highlight material, particle pool) and a top-down main camera, heard by a plain
// recorder of its moments — no HUD, no controller, no tool.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/image/picture.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "game/content/canvas_look.h"
#include "game/content/effect_sounds.h"
#include "game/level/canvas_events.h"
#include "game/level/diamond_save_data.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/ground/particle_asset_pool.h"

namespace facet::testing {

inline const engine::Color kRed(1, 0, 0, 1);
inline const engine::Color kBlue(0, 0, 1, 1);
inline const engine::Color kGreen(0, 1, 0, 1);
inline const engine::Color kWhite(1, 1, 1, 1);

/// A picture from rows given top row first (as one reads it), each left to right.
inline engine::PicturePtr PictureFromRows(const std::vector<std::vector<engine::Color>>& rows,
                                          std::string name = "pic") {
  const int h = static_cast<int>(rows.size());
  const int w = static_cast<int>(rows.front().size());
  auto p = std::make_shared<engine::Picture>(w, h);
  for (int top = 0; top < h; ++top)
    for (int x = 0; x < w; ++x) p->SetPixel(x, h - 1 - top, rows[top][x]);
  p->name = std::move(name);
  return p;
}

/// A W x H picture whose pixel (x, y from the top) has colour fn(x, y).
template <class Fn>
engine::PicturePtr PictureOf(int w, int h, Fn fn, std::string name = "pic") {
  auto p = std::make_shared<engine::Picture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p->SetPixel(x, h - 1 - y, fn(x, y));
  p->name = std::move(name);
  return p;
}

/// Records every moment of a canvas, in order, and opens the choice of a section or painting when
/// told to.
class CanvasRecorder : public CanvasEvents {
 public:
  struct Layout {
    std::string levelID;
    int columns, rows, sectionWidth, sectionHeight;
    bool operator==(const Layout&) const = default;
  };
  std::vector<std::string> moments;  // the name of each moment as it came
  std::vector<engine::Color> palette;
  std::vector<Layout> layouts;
  bool choiceOpen = false;
  bool paintingOpen = false;
  std::vector<DiamondSection*> chosen, started, completed;
  std::vector<size_t> sectionsLeftAtCompletion;  // the canvas's sections left as each one completed
  std::vector<std::vector<DiamondTile*>> placed;
  std::vector<std::pair<engine::Color, int>> counts;

  void OnPaletteReady(DiamondTexture& canvas) override {
    moments.push_back("palette");
    palette = canvas.palette.colors();
  }
  bool OnLayoutChosen(const std::string& id, int columns, int rows, int w, int h) override {
    moments.push_back("layout");
    layouts.push_back({id, columns, rows, w, h});
    return true;
  }
  bool SectionChoiceOpen() const override { return choiceOpen; }
  void OnSectionChosen(DiamondSection* s) override {
    moments.push_back("chosen");
    chosen.push_back(s);
  }
  void OnSectionStarted(DiamondSection* s) override {
    moments.push_back("started");
    started.push_back(s);
  }
  void OnDiamondsPlaced(DiamondSection*, const std::vector<DiamondTile*>& tiles) override {
    moments.push_back("placed");
    placed.push_back(tiles);
  }
  void OnColorCountChanged(const engine::Color& c, int remaining, DiamondTile*) override {
    moments.push_back("count");
    counts.emplace_back(c, remaining);
  }
  bool PaintingOpen() const override { return paintingOpen; }
  void OnSectionCompleted(DiamondSection* s) override {
    moments.push_back("section done");
    completed.push_back(s);
    if (canvas) sectionsLeftAtCompletion.push_back(canvas->sections.size());
  }
  void OnCanvasCompleted() override { moments.push_back("canvas done"); }
  void OnFilledAtOnce() override { moments.push_back("filled"); }

  /// The canvas heard, to see what it counts at a moment.
  const DiamondTexture* canvas = nullptr;
};

class CanvasScene : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    DiamondTile::InitSymbols();  // as every game scene starts
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    camera = cam->AddComponent<engine::Camera>();
    camera->isMain = true;
    engine::GameObject* fx = engine::GameObject::Create("Effects");
    fx->AddComponent<engine::AudioSource>();
    effects = fx->AddComponent<DiamondEffectManager>();
    effects->effectMappings = EffectMappings();
    effects->material_Highlight = CanvasLook::HighlightMaterial();
    pool = fx->AddComponent<ParticleAssetPool>();
    canvas = engine::GameObject::Create("Canvas")->AddComponent<DiamondTexture>();
    CanvasLook::SetUpCanvas(*canvas);
    canvas->palette.diamondModels = CanvasLook::DiamondTemplates();
    canvas->effects = effects;
    canvas->particlePool = pool;
    canvas->AddListener(&recorder);
    recorder.canvas = canvas;
    canvas->tilesParent = &engine::GameObject::Create("Tiles")->transform();
    canvas->sectionsParent = &engine::GameObject::Create("Sections")->transform();
  }
  void TearDown() override {
    rt.reset();
    DiamondTile::ClearMaterials();
  }

  /// Builds the canvas with the given section sizes.
  void Build(const engine::PicturePtr& picture, int sectionW = 8, int sectionH = 8, int minW = 4, int minH = 4) {
    canvas->sectionWidth = sectionW;
    canvas->sectionHeight = sectionH;
    canvas->minimumSectionWidth = minW;
    canvas->minimumSectionHeight = minH;
    canvas->Initialize(picture);
  }
  /// A saved state for the canvas's picture (LoadState's input).
  DiamondLevelState& State() { return save.GetStateFor(canvas->GetLevelID()); }
  /// A diamond of the tile's colour from the canvas's models.
  engine::GameObject* DiamondFor(DiamondTile* tile) { return canvas->DiamondFor(tile->color).Instantiate(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) rt->Step();
  }
  /// The camera straight above the canvas, picture upright (as the game scene frames it).
  void FrameTopDown(float height = 10.0f) {
    const glm::mat3 m(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0));
    camera->transform().SetPositionAndRotation(engine::Vec3(0, height, 0), glm::quat_cast(m));
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::Camera* camera = nullptr;
  DiamondEffectManager* effects = nullptr;
  ParticleAssetPool* pool = nullptr;
  DiamondTexture* canvas = nullptr;
  CanvasRecorder recorder;
  DiamondSaveData save;
};

}  // namespace facet::testing
