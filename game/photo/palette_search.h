#pragma once
// PaletteSearch: the quantizer's nearest-colour rule (PaletteQuantizer::GetNearestColor) over one
// palette, made fast. Every answer is the one of the plain rule.
//
// - A colour of 8-bit channels against a palette of up to kMaxTableEntries entries inside 0..1:
//   every term of the distance is looked up in a table of each channel's byte value against each
//   entry, built at the first such search, and the four rows are summed.
// - Other colours with channels in -1..2: the terms computed eight entries at a time where the
//   processor has AVX2.
// - Anything else: the plain rule.
#include <cstdint>
#include <vector>

#include "engine/core/color.h"

namespace facet {

class PaletteSearch {
 public:
  static constexpr size_t kMaxTableEntries = 64;

  /// Whether the searches of every PaletteSearch use the processor's vector units where it has
  /// them (the default); false falls back to the scalar loops, which give the same answers.
  /// Returns whether they are used from now on.
  static bool UseVectorUnits(bool use);
  /// Searches `palette` from now on (a copy is kept).
  void Set(const std::vector<engine::Color>& palette);
  /// The first palette entry nearest to `color`; 0 for an empty palette.
  int Nearest(const engine::Color& color) const;
  /// The same for a colour of 8-bit channels; `rgba` holds its bytes, red in the lowest.
  int NearestBytes(const engine::Color& color, uint32_t rgba);
  /// Whether NearestBytes looks its terms up in tables (builds them if not done yet).
  bool FastForBytes();

 private:
  void BuildTerms();

  std::vector<engine::Color> palette_;
  // The palette again, one array per channel padded to whole groups of eight, for the search.
  std::vector<float> channels_[4];
  bool alphaShared_ = false;  ///< every palette entry has the alpha sharedAlpha_
  float sharedAlpha_ = 0.0f;
  // terms_[(channel * 256 + byte) * termsPadded_ + k]: the distance term of that channel's byte
  // value against entry k (at most 255^2 for a palette inside 0..1, the only one tabled);
  // padding entries are farther than any real one.
  std::vector<uint16_t> terms_;
  size_t termsPadded_ = 0;
  bool termsBuilt_ = false;
};

}  // namespace facet
