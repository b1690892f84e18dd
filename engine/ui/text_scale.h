#pragma once
// One size factor for every text on screen (the player's "normal" or "large" text). Texts apply
// it to their font sizes; changing it marks the interface's layout dirty so that every text is
// measured and fitted again.

namespace engine {

class TextScale {
 public:
  /// 1 is normal; clamped to 0.5..2.
  static void Set(float scale);
  static float Get();
};

}  // namespace engine
