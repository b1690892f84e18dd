#pragma once
// YIQColor: a colour as luma (y) and the two chrominance axes (i, q), with its alpha.
#include <string>

#include "engine/core/color.h"

namespace facet {

struct YIQColor {
  float y = 0.0f;  ///< luma
  float i = 0.0f;  ///< in-phase chrominance
  float q = 0.0f;  ///< quadrature chrominance
  float a = 0.0f;  ///< alpha, carried over from the colour unchanged

  YIQColor() = default;
  YIQColor(float y, float i, float q, float a) : y(y), i(i), q(q), a(a) {}
  /// The colour converted with DiamondColorUtility::ToYIQ.
  explicit YIQColor(const engine::Color& color);

  /// "Y: 0.5   I: 0.1   Q: -0.2   A: 1" (three blanks before I, Q and A; shortest decimal form).
  std::string ToString() const;
  /// (y + i + q) / 3.
  float CompValue() const { return (y + i + q) / 3.0f; }
};

}  // namespace facet
