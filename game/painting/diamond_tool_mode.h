#pragma once
// The placement tool's modes: how many diamonds a stroke places and in which shape, and the two
// power-up modes. The HUD's tool buttons are bound to one mode each.
namespace facet {

enum class DiamondToolMode : int {
  Single = 0,
  Vertical = 1,
  Horizontal = 2,
  Tri_Vertical = 3,
  Tri_Horizontal = 4,
  RV_Bomb = 5,
  RV_Rainbow = 6,
};

}  // namespace facet
