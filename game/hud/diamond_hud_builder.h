#pragma once
// Builds the game scene's HUD: one screen-space canvas in portrait layout, inside the safe area
// and above the banner, with the colour bar, the colour indicator, the sliding tool bar, the
// progress bar, the navigation and debug buttons, the tutorial panel and tap hint, the next-level
// and power-up buttons and panels, the debug panel (with --debug) and the fade; plus the
// celebration particle
// effects in the world. The looks and the designer values of the HUD live here.
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/template.h"

namespace facet {

class DiamondUI;

struct HudLook {
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;
  /// The selection bar: its height, its gap to the bottom and the sides of the HUD, and how far
  /// below its shown place it hides.
  static constexpr float kSelectionBarHeight = 250.0f;
  static constexpr float kSelectionBarBottom = 24.0f;
  static constexpr float kSelectionBarSide = 20.0f;
  static constexpr float kSelectionBarHideDrop = 420.0f;
  /// The colour row inside the selection bar (the viewport of its scroll view): insets from the
  /// bar's left edge (the colour indicator's slot), its right edge (the rainbow button's slot) and
  /// its top and bottom; the padding at the row's ends and the gap between two buttons. Four
  /// buttons, three gaps and the two paddings fill the row's 578 units exactly, and a padding no
  /// wider than a gap keeps the neighbours of four whole buttons wholly out of view.
  static constexpr float kColorsLeft = 250.0f;
  static constexpr float kColorsRight = 212.0f;
  static constexpr float kColorsInset = 8.0f;
  static constexpr float kColorRowPadding = 5.0f;
  static constexpr float kColorButtonSpacing = 8.0f;
  /// Size of one colour button in the bar: four fit side by side.
  static constexpr float kColorButtonWidth = 136.0f;
  static constexpr float kColorButtonHeight = 230.0f;
  /// The swatch of a colour button: the height of its centre as a part of the button's height,
  /// the white disc and the coloured disc on it.
  static constexpr float kSwatchHeight = 0.6f;
  static constexpr float kSwatchSize = 124.0f;
  static constexpr float kSwatchColorSize = 96.0f;
  /// How far left of its shown place the tool hub hides.
  static constexpr float kToolHubHideShift = 1100.0f;
  /// The tool bar's row above the selection bar: its bottom and height.
  /// The top bar (back, progress, restart): its gap under the top of the safe area, its height.
  static constexpr float kTopBarGap = 20.0f;
  static constexpr float kTopBarHeight = 150.0f;
  /// The debug and skip buttons under it: their centre below the top of the safe area, height.
  static constexpr float kTopButtonsDrop = 250.0f;
  static constexpr float kTopButtonsHeight = 84.0f;
  static constexpr float kToolBarBottom = 300.0f;
  static constexpr float kToolBarHeight = 150.0f;
  /// Height of the next-level button's centre: above the tool bar's row, so that it covers
  /// neither the colour bar (still there after a skip) nor the tool buttons.
  static constexpr float kNextLevelButtonY = kToolBarBottom + kToolBarHeight + 20.0f + 80.0f;
  /// Width of the edge line around cards (the bars, the tutorial panel).
  static constexpr float kEdgeWidth = 5.0f;

  static constexpr engine::Color kInk{0.24f, 0.2f, 0.32f, 1.0f};
  static constexpr engine::Color kPanel{1.0f, 1.0f, 1.0f, 0.96f};
  /// Face and edge of the cards: opaque and tinted, so that a card never melts into the white
  /// paper of a covered section behind it, and the edge parts it from the dark background too.
  static constexpr engine::Color kCardFace{0.95f, 0.94f, 0.98f, 1.0f};
  static constexpr engine::Color kCardEdge{0.56f, 0.52f, 0.7f, 1.0f};
  static constexpr engine::Color kAccent{1.0f, 0.42f, 0.55f, 1.0f};
  static constexpr engine::Color kGood{0.3f, 0.78f, 0.45f, 1.0f};
  static constexpr engine::Color kGold{1.0f, 0.78f, 0.25f, 1.0f};
  static constexpr engine::Color kShadow{0.0f, 0.0f, 0.0f, 0.18f};
  static constexpr engine::Color kFade{0.16f, 0.17f, 0.22f, 1.0f};

  /// Centre of the swatch of the colour button at `index` among the shown ones, in reference
  /// units from the bottom-left corner of the HUD (above the banner), while the selection bar is
  /// shown and its row is not scrolled.
  static engine::Vec2 SwatchCentre(int index);

  /// The colour button template (prefab_Button).
  static engine::Template ColorButtonTemplate();
};

/// Makes the HUD objects in the active scene and answers the HUD component (on the canvas root).
/// The diamond models (prefab_Diamonds) are the scene's to set.
DiamondUI* BuildGameHud();

}  // namespace facet
