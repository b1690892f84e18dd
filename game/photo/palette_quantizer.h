#pragma once
// PaletteQuantizer: a colour reducer by hue, saturation and brightness. A caller feeds every
// pixel colour to AddColor, asks GetPalette(n) once for a palette of at most n colours, then asks
// GetPaletteIndex for each pixel: the position of the nearest palette colour.
//
// The palette is chosen from the distinct colours seen, taken in a random order (from the engine's
// random stream): the list is reduced to colours that differ in one component, then in a second,
// then in a third, as far as needed to come near n; if more than n remain, the n seen least often
// are kept.
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "game/photo/color_comparers.h"
#include "game/photo/color_palette.h"
#include "game/photo/packed_key_table.h"
#include "game/photo/palette_search.h"

namespace facet {

class PaletteQuantizer {
 public:
  PaletteQuantizer() = default;

  /// Counts one more pixel of this colour (by its packed key, see ToArgb).
  void AddColor(const engine::Color& color);
  /// Chooses and returns the palette of at most `colorCount` colours (the object's own list,
  /// valid until the next GetPalette). Empties the index cache.
  std::vector<engine::Color>& GetPalette(int colorCount);
  /// The position of the palette colour nearest to `color`, remembered per exact colour until
  /// the next GetPalette. Positions above 255 wrap.
  uint8_t GetPaletteIndex(const engine::Color& color);
  /// The number of distinct packed keys counted.
  int GetColorCount() const;
  /// Forgets the counts and the cache; the palette stays until the next GetPalette.
  void Clear();
  /// The palette last returned by GetPalette.
  const std::vector<engine::Color>& palette() const { return palette_; }

  /// The first palette entry with the smallest distance to `color`: the sum over red, green, blue
  /// and alpha of the squares of (difference x 255, truncated toward zero). 0 for an empty palette.
  static int GetNearestColor(const engine::Color& color, const std::vector<engine::Color>& palette);
  /// Each channel times 255, truncated: red in the highest byte, then green, blue, alpha in the
  /// lowest. Channels outside 0..1 are not limited (their bits spill into the next byte up).
  static uint32_t ToArgb(const engine::Color& color);
  /// The colour of a packed key, each byte divided by 255.
  static engine::Color FromArgb(uint32_t key);

 private:
  struct Candidate;
  // The three lists: the candidates reduced distinct by hue, by saturation and by brightness.
  std::vector<Candidate> SolveRootLevel(int colorCount, const std::vector<Candidate>& byHue,
                                        const std::vector<Candidate>& bySaturation,
                                        const std::vector<Candidate>& byBrightness) const;
  std::vector<Candidate> Solve2ndLevel(const std::vector<Candidate>& defaultColors, const ColorComparer& firstComparer,
                                       const ColorComparer& secondComparer, int colorCountLimit) const;
  std::vector<Candidate> Solve3rdLevel(const std::vector<Candidate>& defaultColors, const ColorComparer& secondComparer,
                                       int colorCountLimit) const;
  void CountPending();
  void FillCache();

  // Keys of AddColor not counted yet: they are counted in runs, whose memory accesses overlap.
  static constexpr size_t kPending = 256;
  uint32_t pending_[kPending];
  size_t pendingCount_ = 0;
  std::vector<engine::Color> palette_;
  PaletteSearch search_;  ///< the nearest-colour rule over palette_
  // colorMap (packed key -> count) and, beside each count, the cache of a colour of 8-bit
  // channels under the same key; the keys counted, in the order first seen.
  PackedKeyTable colorMap_;
  std::vector<uint32_t> keys_;
  // The cache of any other colour: a set of colours beside their positions.
  ColorPalette otherCacheKeys_;
  std::vector<uint8_t> otherCacheIndex_;
  bool fillCache_ = false;  ///< the next GetPaletteIndex answers every colour counted first
};

}  // namespace facet
