#include "game/photo/hsv_components.h"

#include "engine/core/color.h"
#include "game/photo/color_extension.h"
#include "game/photo/hsv.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace facet {

namespace {

float Channel(uint32_t key, int shift) { return static_cast<float>(key >> shift & 0xffu) / 255.0f; }

void OneAtATime(const uint32_t* keys, size_t count, HsvComponents* out) {
  for (size_t k = 0; k < count; ++k) {
    const Hsv hsv = RgbToHsv(engine::Color(Channel(keys[k], 24), Channel(keys[k], 16), Channel(keys[k], 8), 1.0f));
    out[k] = {static_cast<uint8_t>(ColorExtension::Scaled(hsv.h)), static_cast<uint8_t>(ColorExtension::Scaled(hsv.s)),
              static_cast<uint8_t>(ColorExtension::Scaled(hsv.v))};
  }
}

#if defined(__x86_64__)
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

// RgbToHsv's steps on eight colours, each case computed and the right one selected: the sector
// offset and difference of the largest channel (red before green before blue), one division by
// the range, 6 added to a negative red sector, the sector divided by 6. Hue is 0 where the range
// is 0, saturation 0 where the largest channel is 0.
__attribute__((target("avx2"))) void EightAtATime(const uint32_t* keys, size_t count, HsvComponents* out) {
  const __m256i byteMask = _mm256_set1_epi32(0xff);
  const __m256 f255 = _mm256_set1_ps(255.0f);
  const __m256 zero = _mm256_setzero_ps();
  size_t k = 0;
  for (; k + 8 <= count; k += 8) {
    const __m256i key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys + k));
    const __m256 r = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(key, 24)), f255);
    const __m256 g = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(key, 16), byteMask)), f255);
    const __m256 b = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(key, 8), byteMask)), f255);
    const __m256 max = _mm256_max_ps(_mm256_max_ps(r, g), b);
    const __m256 min = _mm256_min_ps(_mm256_min_ps(r, g), b);
    const __m256 delta = _mm256_sub_ps(max, min);
    const __m256 s = _mm256_and_ps(_mm256_div_ps(delta, max), _mm256_cmp_ps(max, zero, _CMP_NEQ_UQ));
    const __m256 isRed = _mm256_cmp_ps(max, r, _CMP_EQ_OQ);
    const __m256 isGreen = _mm256_andnot_ps(isRed, _mm256_cmp_ps(max, g, _CMP_EQ_OQ));
    __m256 difference = _mm256_sub_ps(r, g);
    difference = _mm256_blendv_ps(difference, _mm256_sub_ps(b, r), isGreen);
    difference = _mm256_blendv_ps(difference, _mm256_sub_ps(g, b), isRed);
    __m256 offset = _mm256_set1_ps(4.0f);
    offset = _mm256_blendv_ps(offset, _mm256_set1_ps(2.0f), isGreen);
    offset = _mm256_blendv_ps(offset, zero, isRed);
    // Red's sector is the quotient alone; adding the offset 0 changes at most its sign of zero.
    __m256 sector = _mm256_add_ps(offset, _mm256_div_ps(difference, delta));
    sector = _mm256_add_ps(sector, _mm256_and_ps(_mm256_set1_ps(6.0f), _mm256_cmp_ps(sector, zero, _CMP_LT_OQ)));
    const __m256 h = _mm256_and_ps(_mm256_div_ps(sector, _mm256_set1_ps(6.0f)), _mm256_cmp_ps(delta, zero, _CMP_NEQ_UQ));
    alignas(32) int32_t hi[8], si[8], vi[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(hi), _mm256_cvttps_epi32(_mm256_mul_ps(h, f255)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(si), _mm256_cvttps_epi32(_mm256_mul_ps(s, f255)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(vi), _mm256_cvttps_epi32(_mm256_mul_ps(max, f255)));
    for (int n = 0; n < 8; ++n) {
      out[k + n] = {static_cast<uint8_t>(hi[n]), static_cast<uint8_t>(si[n]), static_cast<uint8_t>(vi[n])};
    }
  }
  OneAtATime(keys + k, count - k, out + k);
}
#endif

}  // namespace

void GetHsvComponents(const uint32_t* keys, size_t count, HsvComponents* out) {
#if defined(__x86_64__)
  if (kHaveAvx2) return EightAtATime(keys, count, out);
#endif
  OneAtATime(keys, count, out);
}

}  // namespace facet
