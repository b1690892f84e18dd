#include "game/gallery/painting_still.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/offscreen.h"
#include "engine/storage/safe_write.h"
#include "game/content/canvas_look.h"
#include "game/content/catalogue_loader.h"
#include "engine/render/light.h"
#include "game/level/canvas_palette.h"
#include "game/level/diamond_tile.h"

namespace facet {
namespace {

/// Largest side the painting is drawn at before it is fitted to the still.
constexpr int kMaxDrawSide = 4096;
/// The painting is laid out this far below the scene's own objects, so that the still shows only
/// it when a game scene is loaded (the camera's near and far planes keep the scene out).
constexpr float kBelowTheScene = -1000.0f;

/// Looking straight down as the game's camera does, without its tilt: screen-right -x,
/// screen-up -z, so that the sun falls on the drills from the same side as in the game.
engine::Quat StraightDown() {
  return glm::quat_cast(glm::mat3(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0)));
}

/// Box filter from `src` to w x h: each target pixel averages the source area it covers.
engine::Picture Fit(const engine::Picture& src, int w, int h) {
  if (src.Width() == w && src.Height() == h) return src;
  engine::Picture out(w, h);
  const float sx = static_cast<float>(src.Width()) / w, sy = static_cast<float>(src.Height()) / h;
  std::vector<engine::Color> px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const float y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < w; ++x) {
      const float x0 = x * sx, x1 = (x + 1) * sx;
      engine::Color sum(0, 0, 0, 0);
      float weight = 0;
      for (int j = static_cast<int>(y0); j < static_cast<int>(std::ceil(y1)); ++j) {
        const float wy = std::min(y1, j + 1.0f) - std::max(y0, static_cast<float>(j));
        for (int i = static_cast<int>(x0); i < static_cast<int>(std::ceil(x1)); ++i) {
          const float wx = std::min(x1, i + 1.0f) - std::max(x0, static_cast<float>(i));
          const engine::Color c = src.GetPixel(i, j);
          sum = sum + c * (wx * wy);
          weight += wx * wy;
        }
      }
      engine::Color c = weight > 0 ? sum * (1.0f / weight) : engine::Color::Black();
      c.a = 1.0f;
      px[static_cast<size_t>(y) * w + x] = c;
    }
  }
  out.SetPixels(px);
  return out;
}

}  // namespace

bool RenderPaintingStill(engine::Runtime& runtime, const engine::Picture& picture, int size, engine::Picture* out,
                         std::string* error) {
  const int W = picture.Width(), H = picture.Height();
  if (W < 1 || H < 1) {
    if (error) *error = "the level has no picture";
    return false;
  }
  // Square cells as drawn; the still then stretches them to its own cells. The drawing is at least
  // as fine as the still along both axes (within kMaxDrawSide).
  float cellPixels = static_cast<float>(size) / std::min(W, H);
  cellPixels = std::min(cellPixels, static_cast<float>(kMaxDrawSide) / std::max(W, H));
  const int drawW = std::max(1, static_cast<int>(std::lround(W * cellPixels)));
  const int drawH = std::max(1, static_cast<int>(std::lround(H * cellPixels)));

  // One world unit per cell, centred on the origin; the picture's left column towards +x and its
  // top row towards -z, as on the canvas.
  engine::GameObject* root = engine::GameObject::Create("Painting Still");
  root->transform().SetPosition(engine::Vec3(0.0f, kBelowTheScene, 0.0f));
  engine::GameObject* cameraObject = engine::GameObject::Create("Still Camera", &root->transform());
  cameraObject->transform().SetPositionAndRotation(engine::Vec3(0.0f, kBelowTheScene + 10.0f, 0.0f), StraightDown());
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographic = true;
  camera->orthographicSize = H * 0.5f;
  camera->nearClipPlane = 1.0f;
  camera->farClipPlane = 20.0f;
  camera->backgroundColor = CanvasLook::kCanvasColor;
  camera->SetEnabled(false);  // it draws only into the still
  // The game scene's light when one is loaded (the renderer lights with the first), else the same.
  if (engine::FindObjectsOfType<engine::Light>().empty()) CanvasLook::AddLights(&root->transform());

  const std::vector<engine::Template> drills = CanvasLook::DiamondTemplates();
  std::unordered_map<engine::Color, size_t, engine::ColorHash> shapeOf;
  for (int row = 0; row < H; ++row) {
    for (int x = 0; x < W; ++x) {
      engine::Color c = picture.GetPixel(x, H - 1 - row);
      c.a = 1.0f;
      // One drill shape per colour, the one the painting gives it in the game (from the level's id).
      auto it = shapeOf.find(c);
      if (it == shapeOf.end()) it = shapeOf.emplace(c, ModelIndexFor(picture.name, c, drills.size())).first;
      engine::GameObject* drill = drills[it->second].Instantiate(&root->transform());
      drill->transform().SetLocalPosition(engine::Vec3((W - 1) * 0.5f - x, 0.0f, row - (H - 1) * 0.5f));
      drill->transform().SetLocalScale(engine::Vec3(CanvasLook::kDiamondSize));
      if (auto* renderer = drill->GetComponentInChildren<engine::MeshRenderer>()) {
        renderer->SetMaterial(DiamondTile::GetMaterialForColor(c, renderer->material()));
        renderer->SetLod(nullptr, 0.0f);  // every drill in full detail
      }
    }
  }
  engine::Picture drawn;
  const bool ok = engine::RenderToPicture(runtime, camera, drawW, drawH, &drawn, error);
  engine::GameObject::Destroy(root);
  if (!ok) return false;
  *out = Fit(drawn, size, size);
  return true;
}

int RunRenderPainting(const std::string& level, int size, const std::string& output, std::ostream& out, std::ostream& err) {
  if (size < kMinStillSize || size > kMaxStillSize) {
    err << "facet: --size for --render-painting goes from " << kMinStillSize << " to " << kMaxStillSize << ", not " << size << "\n";
    return 2;
  }
  if (std::string why; !engine::CheckOutputTarget(output, &why)) {
    err << "facet: --render-painting: " << why << "\n";
    return 2;
  }
  const CatalogueLoadResult quick = LoadCatalogueNamed(kQuickCatalogue);
  const CatalogueLoadResult slow = LoadCatalogueNamed(kSlowCatalogue);
  const DiamondLevel* found = nullptr;
  int index = -1;
  const auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), index);
  if (ec == std::errc() && end == level.data() + level.size()) {
    if (index >= 0 && index < quick.definitions.Count()) found = &quick.definitions.diamondLevels[static_cast<size_t>(index)];
  } else {
    found = quick.definitions.GetLevelByID(level);
    if (!found) found = slow.definitions.GetLevelByID(level);
  }
  if (!found || !found->Available()) {
    err << "facet: --render-painting: there is no level '" << level << "' (an index from 0 to "
        << quick.definitions.Count() - 1 << ", or a level id)\n";
    return 2;
  }
  engine::Runtime runtime{engine::RuntimeOptions{}};
  std::string why;
  if (!runtime.Open(&why)) {
    err << "facet: --render-painting: " << why << "\n";
    return 2;
  }
  runtime.Step();
  engine::Picture still;
  if (!RenderPaintingStill(runtime, *found->texture, size, &still, &why)) {
    err << "facet: --render-painting: " << why << "\n";
    DiamondTile::ClearMaterials();
    return 2;
  }
  DiamondTile::ClearMaterials();
  if (!still.SavePng(output, &why)) {
    err << "facet: --render-painting: " << why << "\n";
    return 1;
  }
  out << "Wrote " << output << ": level " << found->LevelID() << " (" << found->texture->Width() << "x"
      << found->texture->Height() << ") as a " << size << "x" << size << " painting\n";
  return 0;
}

}  // namespace facet
