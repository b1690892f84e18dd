#pragma once
// Builds the finished painting view of the game scene: its own screen-space canvas over the HUD
// with the View button (beside the next-level button), the Done and Skip buttons, the hint, and
// the message line; and the view component that drives them.
namespace facet {

class DiamondFinishedView;
class DiamondUI;

/// Makes the view's objects in the active scene, next to `hud` (whose controls the view fades
/// and whose banner layout its buttons follow).
DiamondFinishedView* BuildFinishedView(DiamondUI* hud);

}  // namespace facet
