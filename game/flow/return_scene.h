#pragma once
// Where a side scene (the wax game, the props) goes back to: the scene that opened it, or the
// gallery when it was opened at start-up, since the start-up scene would only open it again.
namespace facet {

inline constexpr int kReturnFallbackScene = 1;  // the gallery

/// The build index to go back to from the active scene.
int ReturnScene();
/// Loads ReturnScene() at the end of the frame.
void LoadReturnScene();

}  // namespace facet
