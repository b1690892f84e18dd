// Easing curves: eased progress of a tween for its share of time elapsed.
#include "engine/tween/tween.h"

#include <cmath>

namespace engine {

namespace {

float BounceOut(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float BounceOutScaled(float t, float amplitude) {
  // The first arrival (t < 1/2.75) is kept; the rebounds below 1 are scaled.
  if (t < 1.0f / 2.75f) return BounceOut(t);
  return 1.0f - amplitude * (1.0f - BounceOut(t));
}

}  // namespace

float Ease(EaseType type, float t, float amplitude) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (type) {
    case EaseType::Linear:
      return t;
    case EaseType::InQuad:
      return t * t;
    case EaseType::OutQuad:
      return t * (2.0f - t);
    case EaseType::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case EaseType::OutBounce:
      return BounceOutScaled(t, amplitude);
    case EaseType::InOutBounce:
      if (t < 0.5f) return 0.5f * (1.0f - BounceOutScaled(1.0f - 2.0f * t, amplitude));
      return 0.5f * (1.0f + BounceOutScaled(2.0f * t - 1.0f, amplitude));
  }
  return t;
}

}  // namespace engine
