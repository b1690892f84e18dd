#pragma once
// RGBA colour of four floats, nominally 0..1, compared exactly (colours key maps in the game).
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  /// Colour from 8-bit channels (0..255), as pictures store them.
  static constexpr Color FromBytes(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255) {
    return Color(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
  }
  /// Rounds each channel to 0..255.
  uint8_t R8() const;
  uint8_t G8() const;
  uint8_t B8() const;
  uint8_t A8() const;

  /// Perceived brightness (0.299 r + 0.587 g + 0.114 b).
  float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  static Color Lerp(const Color& x, const Color& y, float t);

  friend constexpr bool operator==(const Color& x, const Color& y) {
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
  }
  friend constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }
  Color operator*(float s) const { return Color(r * s, g * s, b * s, a * s); }
  Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
  Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b, a + o.a); }

  static constexpr Color White() { return Color(1, 1, 1, 1); }
  static constexpr Color Black() { return Color(0, 0, 0, 1); }
  static constexpr Color Clear() { return Color(0, 0, 0, 0); }
};

/// Hash over the exact bit patterns (so that equal colours hash alike; -0 and +0 are folded).
struct ColorHash {
  size_t operator()(const Color& c) const;
};

}  // namespace engine

template <>
struct std::hash<engine::Color> {
  size_t operator()(const engine::Color& c) const { return engine::ColorHash{}(c); }
};
