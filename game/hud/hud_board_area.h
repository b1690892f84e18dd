#pragma once
// The game HUD's board area: which of its bars stand along which screen edge.
namespace facet {

class BoardArea;
class DiamondUI;

/// Adds a BoardArea to the HUD's object, bounded by the HUD's root (the safe area above the
/// banner), with the top bar and the level's Skip button along the top and the colour bar (at
/// its shown place) and the tool toggle along the bottom; in a landscape window also the
/// celebration's words at the left and its next-level button at the right.
BoardArea* AddHudBoardArea(DiamondUI& hud);

}  // namespace facet
