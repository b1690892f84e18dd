#pragma once
// The focus ring: a frame drawn around a screen rectangle, over everything else on screen (its
// own canvas, sorted last, taking no hits). Keys and controllers show with it what Enter acts on.
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class GameObject;

class FocusRing {
 public:
  /// Pixels the ring stands off the rectangle, and the widths of its dark outer and bright inner
  /// bands (two bands, so that it shows on light and dark backgrounds alike).
  static constexpr float kGap = 6.0f;
  static constexpr float kOuterWidth = 4.0f;
  static constexpr float kInnerWidth = 4.0f;
  static constexpr int kSortOrder = 32000;

  /// Shows the ring around `screenRect` (pixels), made in the active scene when needed.
  void Show(const Rect& screenRect);
  void Hide();
  bool shown() const;
  /// Where the ring's inner edge runs (the rectangle grown by kGap), while shown.
  Rect frame() const { return frame_; }

 private:
  void Make();
  Ref<GameObject> root_;
  Ref<RectTransform> bands_[8];
  Rect frame_{};
};

}  // namespace engine
