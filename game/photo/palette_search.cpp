#include "game/photo/palette_search.h"

#include <bit>
#include <climits>

#include "game/photo/palette_quantizer.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace facet {

using engine::Color;

namespace {

// Beyond any term: a term of channels in 0..1 is at most 255^2.
constexpr uint16_t kFar = 0xffff;

// The first entry with the smallest sum of the four rows' terms (`padded` entries).
int FirstNearestOfRows(const uint16_t* const rows[4], size_t padded) {
  uint32_t best = UINT32_MAX;
  int index = 0;
  for (size_t k = 0; k < padded; ++k) {
    const uint32_t d = uint32_t{rows[0][k]} + rows[1][k] + rows[2][k] + rows[3][k];
    if (d < best) {
      best = d;
      index = static_cast<int>(k);
    }
  }
  return index;
}

#if defined(__x86_64__)
const bool kCpuHasAvx2 = __builtin_cpu_supports("avx2");
// Off when a caller asks for the scalar loops.
bool useAvx2 = kCpuHasAvx2;

// Channels from -1 to 2 keep every term below 2^18 and the sum of four exact in a float.
bool InSearchRange(float v) { return v >= -1.0f && v <= 2.0f; }
bool InSearchRange(const Color& c) {
  return InSearchRange(c.r) && InSearchRange(c.g) && InSearchRange(c.b) && InSearchRange(c.a);
}

// The same, sixteen entries at a time in 16 bits, the sums limited to 65535: when the smallest
// sum is below that, it and every sum equal to it are exact and the first entry that has it is
// picked from a bit mask; otherwise -1 (the caller sums in 32 bits).
__attribute__((target("avx2"))) int FirstNearestOfRowsAvx2(const uint16_t* const rows[4], size_t padded) {
  __m256i sums[PaletteSearch::kMaxTableEntries / 16];
  __m256i m = _mm256_set1_epi16(-1);
  const size_t groups = padded / 16;
  for (size_t g = 0; g < groups; ++g) {
    const __m256i* r[4];
    for (int ch = 0; ch < 4; ++ch) r[ch] = reinterpret_cast<const __m256i*>(rows[ch] + g * 16);
    sums[g] = _mm256_adds_epu16(_mm256_adds_epu16(_mm256_loadu_si256(r[0]), _mm256_loadu_si256(r[1])),
                                _mm256_adds_epu16(_mm256_loadu_si256(r[2]), _mm256_loadu_si256(r[3])));
    m = _mm256_min_epu16(m, sums[g]);
  }
  const __m128i least = _mm_minpos_epu16(_mm_min_epu16(_mm256_castsi256_si128(m), _mm256_extracti128_si256(m, 1)));
  const int smallest = _mm_extract_epi16(least, 0);
  if (smallest == 0xffff) return -1;
  // Two bits per entry that has it, 32 entries to a word.
  const __m256i wanted = _mm256_set1_epi16(static_cast<int16_t>(smallest));
  for (size_t g = 0; g < groups; g += 2) {
    uint64_t lanes = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(sums[g], wanted)));
    if (g + 1 < groups) {
      lanes |= uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi16(sums[g + 1], wanted)))} << 32;
    }
    if (lanes != 0) return static_cast<int>(g * 16 + static_cast<size_t>(std::countr_zero(lanes)) / 2);
  }
  return -1;
}

// The first nearest entry over `Channels` channels of the padded channel arrays (3 when every
// alpha term is 0). For channels in -1..2 every term is a whole number below 2^18 and their sum
// is exact in a float, so the answer is the plain rule's.
template <int Channels>
__attribute__((target("avx2"))) int NearestEight(const float c[4], const std::vector<float>* channels) {
  const __m256 scale = _mm256_set1_ps(255.0f);
  __m256 best = _mm256_set1_ps(3.0e38f);
  __m256i bestIndex = _mm256_setzero_si256();
  __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i eight = _mm256_set1_epi32(8);
  const size_t padded = channels[0].size();
  for (size_t k = 0; k < padded; k += 8) {
    __m256 d = _mm256_setzero_ps();
    for (int ch = 0; ch < Channels; ++ch) {
      const __m256 diff = _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(c[ch]), _mm256_loadu_ps(&channels[ch][k])), scale);
      const __m256 whole = _mm256_cvtepi32_ps(_mm256_cvttps_epi32(diff));
      d = _mm256_add_ps(d, _mm256_mul_ps(whole, whole));
    }
    const __m256 closer = _mm256_cmp_ps(d, best, _CMP_LT_OQ);
    best = _mm256_blendv_ps(best, d, closer);
    bestIndex = _mm256_blendv_epi8(bestIndex, index, _mm256_castps_si256(closer));
    index = _mm256_add_epi32(index, eight);
  }
  // Each lane holds the first of its nearest; the answer is the smallest distance of all lanes
  // and, among the lanes that have it, the earliest entry.
  __m256 m = _mm256_min_ps(best, _mm256_permute2f128_ps(best, best, 1));
  m = _mm256_min_ps(m, _mm256_shuffle_ps(m, m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm256_min_ps(m, _mm256_shuffle_ps(m, m, _MM_SHUFFLE(2, 3, 0, 1)));
  const __m256 nearest = _mm256_cmp_ps(best, m, _CMP_EQ_OQ);
  __m256i first = _mm256_blendv_epi8(_mm256_set1_epi32(INT_MAX), bestIndex, _mm256_castps_si256(nearest));
  first = _mm256_min_epi32(first, _mm256_permute2x128_si256(first, first, 1));
  first = _mm256_min_epi32(first, _mm256_shuffle_epi32(first, _MM_SHUFFLE(1, 0, 3, 2)));
  first = _mm256_min_epi32(first, _mm256_shuffle_epi32(first, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm256_cvtsi256_si32(first);
}
#endif

}  // namespace

bool PaletteSearch::UseVectorUnits(bool use) {
#if defined(__x86_64__)
  useAvx2 = use && kCpuHasAvx2;
  return useAvx2;
#else
  (void)use;
  return false;
#endif
}

void PaletteSearch::Set(const std::vector<Color>& palette) {
  palette_ = palette;
  termsBuilt_ = false;
  // One array per channel, padded to whole groups of eight with entries that no colour is near.
  const size_t padded = (palette_.size() + 7) / 8 * 8;
  for (int ch = 0; ch < 4; ++ch) channels_[ch].assign(padded, 1e6f);
  alphaShared_ = !palette_.empty();
  sharedAlpha_ = palette_.empty() ? 0.0f : palette_[0].a;
  for (size_t k = 0; k < palette_.size(); ++k) {
    alphaShared_ = alphaShared_ && palette_[k].a == sharedAlpha_;
    channels_[0][k] = palette_[k].r;
    channels_[1][k] = palette_[k].g;
    channels_[2][k] = palette_[k].b;
    channels_[3][k] = palette_[k].a;
  }
}

int PaletteSearch::Nearest(const Color& color) const {
#if defined(__x86_64__)
  if (!InSearchRange(color) || palette_.empty() || !useAvx2) return PaletteQuantizer::GetNearestColor(color, palette_);
  const float c[4] = {color.r, color.g, color.b, color.a};
  // With the palette's one alpha every alpha term is 0 and can be left out.
  return alphaShared_ && color.a == sharedAlpha_ ? NearestEight<3>(c, channels_) : NearestEight<4>(c, channels_);
#else
  return PaletteQuantizer::GetNearestColor(color, palette_);
#endif
}

void PaletteSearch::BuildTerms() {
  termsBuilt_ = true;
  terms_.clear();
  if (palette_.empty() || palette_.size() > kMaxTableEntries) return;
  for (const Color& p : palette_) {
    const float channels[4] = {p.r, p.g, p.b, p.a};
    for (const float v : channels) {
      if (!(v >= 0.0f && v <= 1.0f)) return;
    }
  }
  termsPadded_ = (palette_.size() + 15) / 16 * 16;
  terms_.assign(4 * 256 * termsPadded_, kFar);
  for (int ch = 0; ch < 4; ++ch) {
    const float* entry = channels_[ch].data();
    for (int byte = 0; byte < 256; ++byte) {
      // The channel value of a colour of 8-bit channels, and each entry's term against it: the
      // difference is at most 255 here, so the conversion truncates as the plain rule does.
      const float v = static_cast<float>(byte) / 255.0f;
      uint16_t* row = &terms_[(static_cast<size_t>(ch) * 256 + static_cast<size_t>(byte)) * termsPadded_];
      for (size_t k = 0; k < palette_.size(); ++k) {
        const int t = static_cast<int>((v - entry[k]) * 255.0f);
        row[k] = static_cast<uint16_t>(t * t);
      }
    }
  }
}

bool PaletteSearch::FastForBytes() {
  if (!termsBuilt_) BuildTerms();
  return !terms_.empty();
}

int PaletteSearch::NearestBytes(const Color& color, uint32_t rgba) {
  if (!FastForBytes()) return Nearest(color);
  const size_t padded = termsPadded_;
  const uint16_t* const rows[4] = {
      &terms_[(0 * 256 + (rgba & 0xffu)) * padded],
      &terms_[(1 * 256 + (rgba >> 8 & 0xffu)) * padded],
      &terms_[(2 * 256 + (rgba >> 16 & 0xffu)) * padded],
      &terms_[(3 * 256 + (rgba >> 24)) * padded],
  };
#if defined(__x86_64__)
  if (useAvx2) {
    const int index = FirstNearestOfRowsAvx2(rows, padded);
    if (index >= 0) return index;
  }
#endif
  return FirstNearestOfRows(rows, padded);
}

}  // namespace facet
