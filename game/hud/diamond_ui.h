#pragma once
// DiamondUI: the heads-up display of the game scene. Its colour side starts here with what the
// canvas and the tiles use: the picture's palette and palette indices, the selected colour, the
// colours still to finish, the choice of diamond model per colour and the count update a tile
// sends when it receives its diamond. The colour bar, buttons, indicator, selection bar,
// tutorials and power-ups are added with the HUD's own work.
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/instance.h"
#include "engine/core/template.h"

namespace facet {

class DiamondSection;
class DiamondTile;

class DiamondUI : public engine::SceneSingleton<DiamondUI> {
 public:
  /// Diamond models, one is drawn per colour (set up in the scene).
  std::vector<engine::Template> prefab_Diamonds;

  /// The selected colour, which the tool paints.
  const engine::Color& CurrentColor() const { return currentColor_; }
  /// Index of each colour in the picture's palette.
  const std::unordered_map<engine::Color, int>& colorIndices() const { return colorIndices_; }
  /// Colours still to be finished.
  const std::vector<engine::Color>& activeColors() const { return activeColors_; }
  /// Fill of the picture's overall progress (0..1).
  float progress() const { return progress_; }

  /// The picture's palette, once per picture: every colour becomes active and gets its index;
  /// the first colour is selected.
  void SetPalette(const std::vector<engine::Color>& palette);
  void SetColor(const engine::Color& c);
  /// A tile received its diamond. Nothing happens outside Paint_Section (restoring progress).
  void UpdateColorCount(const engine::Color& color, int remaining, DiamondTile* tile);
  void UpdateProgress(float n) { progress_ = n; }

  /// The diamond model of a colour: drawn at random among prefab_Diamonds on first request and
  /// kept until the next ClearDiamondMapping. An empty template when there are no models.
  const engine::Template& GetDiamondForColor(const engine::Color& c);
  const engine::Template& CurrentDiamond() { return GetDiamondForColor(currentColor_); }
  /// Forgets the colour -> model choice (the HUD's initialisation does this).
  void ClearDiamondMapping() { diamond_Mapping_.clear(); }

 private:
  engine::Color currentColor_ = engine::Color::Clear();
  std::unordered_map<engine::Color, int> colorIndices_;
  std::vector<engine::Color> activeColors_;
  std::unordered_map<engine::Color, size_t> diamond_Mapping_;
  float progress_ = 0.0f;
};

}  // namespace facet
