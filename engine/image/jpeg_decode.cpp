// JPEG decoding through libjpeg-turbo's TurboJPEG interface, scaled down in the decoder when the
// caller needs only a small picture.
#include <turbojpeg.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "engine/image/picture.h"

namespace engine {
namespace {

// Lets unique_ptr own the TurboJPEG handle, so every early return in DecodeJpeg destroys it.
struct HandleCloser {
  void operator()(void* handle) const { tjDestroy(handle); }
};

/// The largest reduction the decoder offers that keeps the shorter side at least `minSide`.
tjscalingfactor ScaleFor(int width, int height, int minSide) {
  tjscalingfactor best{1, 1};
  // No minimum means no scaling. The result also stays 1/1 when no reduction keeps the shorter
  // side long enough.
  if (minSide <= 0) return best;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  const int shorter = std::min(width, height);
  for (int i = 0; factors && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom) continue;  // enlargements
    // Cross-multiplying compares the fractions exactly in integers. With a shorter side of 3000
    // and minSide 700, 1/4 gives 750 and passes, while 1/8 gives 375 and fails.
    if (TJSCALED(shorter, f) >= minSide && f.num * best.denom < best.num * f.denom) best = f;
  }
  return best;
}

}  // namespace

bool Picture::DecodeJpeg(const std::vector<uint8_t>& bytes, std::string* error, const DecodeLimits& limits,
                         int minShorterSide) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::unique_ptr<void, HandleCloser> handle(tjInitDecompress());
  if (!handle) return fail("cannot start the JPEG decoder");
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), &width, &height,
                          &subsampling, &colorspace) != 0) {
    return fail(std::string("not a readable JPEG (") + tjGetErrorStr2(handle.get()) + ")");
  }
  // The claimed size may be 8 times the limit because 1/8 is the strongest reduction: with a limit
  // of 4096, a width of 32768 can still end at 4096.
  if (width <= 0 || height <= 0 || width > limits.maxWidth * 8 || height > limits.maxHeight * 8) {
    return fail(fmt::format("the JPEG claims {} x {} pixels, beyond the limits", width, height));
  }
  const tjscalingfactor scale = ScaleFor(width, height, minShorterSide);
  const int w = TJSCALED(width, scale), h = TJSCALED(height, scale);
  // The limits are checked on the scaled size before the buffer is allocated. The cast comes first
  // so that the product is computed in size_t, not int.
  if (w > limits.maxWidth || h > limits.maxHeight || static_cast<size_t>(w) * h * 4 > limits.maxBytes) {
    return fail(fmt::format("the picture has {} x {} pixels, more than {} x {}", w, h, limits.maxWidth, limits.maxHeight));
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  // Bottom row first, as the engine numbers rows.
  if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), rgba.data(), w, 0, h,
                    TJPF_RGBA, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
    // TJFLAG_STOPONWARNING makes defects the decoder would otherwise only warn about end here, so
    // a partly decoded picture is not accepted.
    return fail(std::string("the JPEG data is damaged (") + tjGetErrorStr2(handle.get()) + ")");
  }
  std::vector<Color> pixels(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = Color::FromBytes(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], 255);
  }
  // The members change only now, after every check has passed. The length matches w * h by
  // construction, so the result needs no test.
  SwapPixels(pixels, w, h);
  return true;
}

}  // namespace engine
