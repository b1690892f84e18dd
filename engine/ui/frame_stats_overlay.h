#pragma once
// The frame-time overlay: F3 shows or hides, in the top-left corner over everything, the frame
// rate, the last frame's work in milliseconds, its draw calls and its triangles. It takes no taps
// and lives on a root canvas of its own that survives scene loads.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Text;

class FrameStatsOverlay : public Component {
 public:
  /// Seconds between two refreshes of the figures (steadier to read than every frame).
  static constexpr float kRefreshSeconds = 0.25f;

  /// Makes the overlay's canvas (hidden) unless one exists.
  static FrameStatsOverlay* Create();

  void Update() override;
  bool Showing() const { return showing_; }
  void SetShowing(bool on);
  /// The text shown (empty while hidden).
  std::string shownText() const;

 private:
  void Build();
  void Refresh();
  Ref<Text> text_;
  Ref<GameObject> panel_;
  bool showing_ = false;
  float sinceRefresh_ = 0.0f;
};

}  // namespace engine
