#pragma once
// Value curves over a normalised parameter t in [0, 1]: a float curve (widths, sizes, animation
// tracks) and a colour gradient (particle colour over lifetime, line colours, colour cycles).
// Both evaluate by linear interpolation between keys and hold the first / last key outside them.
#include <vector>

#include "engine/core/color.h"

namespace engine {

struct FloatKey {
  float time = 0.0f;  ///< position of the key, usually 0..1
  float value = 0.0f;
};

/// A piecewise-linear curve. No keys evaluates to `emptyValue`; keys are kept sorted by time.
class FloatCurve {
 public:
  FloatCurve() = default;
  FloatCurve(std::initializer_list<FloatKey> keys);
  /// A straight line from `a` at t = 0 to `b` at t = 1.
  static FloatCurve Linear(float a, float b) { return FloatCurve({{0.0f, a}, {1.0f, b}}); }
  static FloatCurve Constant(float v) { return FloatCurve({{0.0f, v}}); }

  /// Adds a key, keeping the keys ordered by time (a key at an existing time goes after it).
  void AddKey(float time, float value);
  const std::vector<FloatKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  void Clear() { keys_.clear(); }

  float Evaluate(float t) const;

  float emptyValue = 1.0f;

 private:
  std::vector<FloatKey> keys_;
};

struct ColorKey {
  float time = 0.0f;  ///< 0..1
  Color color;        ///< all four channels are interpolated
};

/// A colour gradient of RGBA keys. No keys evaluates to white.
class ColorGradient {
 public:
  ColorGradient() = default;
  ColorGradient(std::initializer_list<ColorKey> keys);
  static ColorGradient Between(const Color& a, const Color& b) { return ColorGradient({{0.0f, a}, {1.0f, b}}); }

  void AddKey(float time, const Color& color);
  const std::vector<ColorKey>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  void Clear() { keys_.clear(); }

  Color Evaluate(float t) const;

 private:
  std::vector<ColorKey> keys_;
};

}  // namespace engine
