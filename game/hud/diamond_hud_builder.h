#pragma once
// Builds the game scene's HUD: one screen-space canvas in portrait layout, inside the safe area
// and above the banner, with the colour bar, the colour indicator, the sliding tool bar, the
// progress bar, the navigation and debug buttons, the tutorial panel and tap hint, the next-level
// and power-up buttons and panels, the debug panel and the fade; plus the celebration particle
// effects in the world. The looks and the designer values of the HUD live here.
#include "engine/core/color.h"
#include "engine/core/template.h"

namespace facet {

class DiamondUI;

struct HudLook {
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;
  /// Height of the selection bar and how far below its shown place it hides.
  static constexpr float kSelectionBarHeight = 250.0f;
  static constexpr float kSelectionBarHideDrop = 420.0f;
  /// Size of one colour button in the bar.
  static constexpr float kColorButtonWidth = 170.0f;
  static constexpr float kColorButtonHeight = 230.0f;
  /// How far left of its shown place the tool hub hides.
  static constexpr float kToolHubHideShift = 1100.0f;

  static constexpr engine::Color kInk{0.24f, 0.2f, 0.32f, 1.0f};
  static constexpr engine::Color kPanel{1.0f, 1.0f, 1.0f, 0.96f};
  static constexpr engine::Color kAccent{1.0f, 0.42f, 0.55f, 1.0f};
  static constexpr engine::Color kGood{0.3f, 0.78f, 0.45f, 1.0f};
  static constexpr engine::Color kGold{1.0f, 0.78f, 0.25f, 1.0f};
  static constexpr engine::Color kShadow{0.0f, 0.0f, 0.0f, 0.18f};
  static constexpr engine::Color kFade{0.16f, 0.17f, 0.22f, 1.0f};

  /// The colour button template (prefab_Button).
  static engine::Template ColorButtonTemplate();
};

/// Makes the HUD objects in the active scene and answers the HUD component (on the canvas root).
/// The diamond models (prefab_Diamonds) are the scene's to set.
DiamondUI* BuildGameHud();

}  // namespace facet
