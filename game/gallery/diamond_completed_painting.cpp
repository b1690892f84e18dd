/*
 * Turns a picture into a grid of child objects with a coroutine that handles one pixel and then
 * waits a frame. PopulateTiles counts the work and starts the routine, FinishGrowth sets a flag
 * that stops the waiting, and OnDisable resets the bookkeeping. Builds that overlap share the
 * counters and the flag.
 */
#include "game/gallery/diamond_completed_painting.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_renderer.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_tile.h"

namespace facet {

void DiamondCompletedPainting::PopulateTiles(const engine::PicturePtr& texture_Input) {
  if (!texture_Input || texture_Input->Empty()) {
    engine::log::Warning("The finished painting was given no picture");
    return;
  }
  total_ += static_cast<size_t>(texture_Input->Width()) * static_cast<size_t>(texture_Input->Height());
  // Counted before the start: with finishNow_ set, the routine can run to its end, and to its own
  // decrement, inside StartRoutine.
  ++running_;
  StartRoutine(HandlePopulateTiles(texture_Input));
}

void DiamondCompletedPainting::FinishGrowth() {
  if (running_ > 0) finishNow_ = true;
}

void DiamondCompletedPainting::OnDisable() {
  // The build routines end with the component.
  running_ = 0;
  finishNow_ = false;
}

// The picture is taken by value, so the suspended routine keeps its own reference to it between
// frames.
engine::Routine DiamondCompletedPainting::HandlePopulateTiles(engine::PicturePtr texture_Input) {
  const float w = static_cast<float>(texture_Input->Width());
  const float h = static_cast<float>(texture_Input->Height());
  const engine::Vec3 start(0.5f - w / 2.0f, 0.0f, 0.5f - h / 2.0f);
  // A private copy, rows from the bottom up, every pixel made opaque.
  std::vector<engine::Color> pixels = texture_Input->GetPixels();
  for (engine::Color& c : pixels) c.a = 1.0f;
  const int width = texture_Input->Width();
  const int height = texture_Input->Height();
  const float scaleFactor = templateSpacing > 0.0f ? TILE_SCALE / templateSpacing : 1.0f;

  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      DiamondUI* hud = DiamondUI::Instance();
      if (!hud) {
        engine::log::Error("The finished painting needs the HUD's diamond models; it stops");
        running_ = running_ > 0 ? running_ - 1 : 0;
        co_return;
      }
      // Columns are taken from the picture's right edge.
      const engine::Color& color = pixels[static_cast<size_t>(width - 1 - x) + static_cast<size_t>(y) * width];
      const engine::Template& model = hud->GetDiamondForColor(color);
      engine::GameObject* diamond = model ? model.Instantiate(&transform()) : nullptr;
      if (diamond) {
        engine::Transform& t = diamond->transform();
        if (scaleFactor != 1.0f) t.SetLocalScale(t.localScale() * scaleFactor);
        // With a width of 4, x = 0 shows picture column 3 at -1.5 and x = 3 shows column 0 at 1.5.
        t.SetLocalPosition((engine::Vec3(static_cast<float>(x), 0.0f, static_cast<float>(height - 1 - y)) + start) *
                           TILE_SCALE);
        if (auto* renderer = diamond->GetComponentInChildren<engine::MeshRenderer>())
          renderer->SetMaterial(DiamondTile::GetMaterialForColor(color, renderer->material()));
      }
      // Pixels without a model count too, so a completed build still reaches its total.
      ++placed_;
      if (!finishNow_) co_await engine::NextFrame();
    }
  }
  running_ = running_ > 0 ? running_ - 1 : 0;
  // The flag stays up until the last overlapping build ends, so one skip finishes them all.
  if (running_ == 0) finishNow_ = false;
}

}  // namespace facet
