#pragma once
// Equality rules on colours by one hexcone component: two colours are equal when their hue
// (ColorHueComparer), saturation (ColorSaturationComparer) or brightness (ColorBrightnessComparer)
// times 255, truncated, is the same whole number; the hash of a colour is that number.
#include "engine/core/color.h"

namespace facet {

enum class HsvComponent { Hue, Saturation, Brightness };

class ColorComparer {
 public:
  /// The component this rule compares.
  HsvComponent Component() const { return component_; }
  /// The whole number the rule compares (ColorExtension's GetHue, GetSaturation or GetBrightness).
  int Key(const engine::Color& color) const;
  bool Equals(const engine::Color& a, const engine::Color& b) const { return Key(a) == Key(b); }
  int GetHashCode(const engine::Color& color) const { return Key(color); }

 protected:
  explicit ColorComparer(HsvComponent component) : component_(component) {}

 private:
  HsvComponent component_;
};

class ColorHueComparer final : public ColorComparer {
 public:
  ColorHueComparer() : ColorComparer(HsvComponent::Hue) {}
};

class ColorSaturationComparer final : public ColorComparer {
 public:
  ColorSaturationComparer() : ColorComparer(HsvComponent::Saturation) {}
};

class ColorBrightnessComparer final : public ColorComparer {
 public:
  ColorBrightnessComparer() : ColorComparer(HsvComponent::Brightness) {}
};

}  // namespace facet
