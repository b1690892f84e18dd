#pragma once
// The hue, saturation and brightness numbers of ColorExtension (each hexcone component times 255,
// truncated) for many colours of 8-bit channels at once, eight at a time where the processor has
// AVX2, with the same float steps as one colour at a time.
#include <cstddef>
#include <cstdint>

namespace facet {

struct HsvComponents {
  uint8_t h;
  uint8_t s;
  uint8_t v;
};

/// The components of each colour `keys[k]`, packed as PaletteQuantizer::ToArgb packs them (red in
/// the highest byte; alpha, which no component depends on, in the lowest).
void GetHsvComponents(const uint32_t* keys, size_t count, HsvComponents* out);

}  // namespace facet
