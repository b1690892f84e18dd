// JPEG decoding through libjpeg-turbo's TurboJPEG interface, scaled down in the decoder when the
// caller needs only a small picture. Photos come out upright (their EXIF orientation applied),
// and CMYK files from print tools are converted to RGB.
#include <turbojpeg.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "engine/image/orientation.h"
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

/// True when the markers before the image data hold an Adobe APP14 block. Files with it (the
/// print tools' own) store CMYK inverted: 255 is no ink.
bool HasAdobeMarker(const std::vector<uint8_t>& bytes) {
  size_t pos = 2;  // after the start-of-image marker
  while (pos + 4 <= bytes.size() && bytes[pos] == 0xff) {
    const uint8_t marker = bytes[pos + 1];
    if (marker == 0xff) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0xda || marker == 0xd9) return false;  // start of scan, end of image
    const size_t length = (size_t{bytes[pos + 2]} << 8) | bytes[pos + 3];
    if (length < 2 || pos + 2 + length > bytes.size()) return false;
    if (marker == 0xee && length >= 7 && std::equal(bytes.begin() + pos + 4, bytes.begin() + pos + 9, "Adobe")) {
      return true;
    }
    pos += 2 + length;
  }
  return false;
}

/// An RGB colour for one CMYK pixel, the simple way without a colour profile: each ink takes
/// away its share of the light left by the black.
Color FromCmyk(const uint8_t* p, bool inverted) {
  auto light = [&](uint8_t ink) { return inverted ? int{ink} : 255 - ink; };
  const int k = light(p[3]);
  auto channel = [&](uint8_t ink) { return static_cast<uint8_t>((light(ink) * k + 127) / 255); };
  return Color::FromBytes(channel(p[0]), channel(p[1]), channel(p[2]), 255);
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
    return fail(std::string("not a complete JPEG picture (") + tjGetErrorStr2(handle.get()) + ")");
  }
  if (width <= 0 || height <= 0) return fail("not a complete JPEG picture (its header gives it no pixels)");
  if (width > limits.maxWidth * 8 || height > limits.maxHeight * 8) {
    return fail(fmt::format("the JPEG claims {} x {} pixels, beyond the limits", width, height));
  }
  const int orientation = JpegOrientation(bytes);
  const tjscalingfactor scale = ScaleFor(width, height, minShorterSide);
  const int w = TJSCALED(width, scale), h = TJSCALED(height, scale);
  // The limits hold for the picture as it will be shown, upright.
  const bool swap = OrientationSwapsSides(orientation);
  const int shownW = swap ? h : w, shownH = swap ? w : h;
  if (shownW > limits.maxWidth || shownH > limits.maxHeight || static_cast<size_t>(w) * h * 4 > limits.maxBytes) {
    return fail(fmt::format("the picture has {} x {} pixels, more than {} x {}", shownW, shownH, limits.maxWidth,
                            limits.maxHeight));
  }
  // CMYK and YCCK files decode only to CMYK; everything else straight to RGBA.
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  std::vector<uint8_t> decoded(static_cast<size_t>(w) * h * 4);
  // Bottom row first, as the engine numbers rows.
  if (tjDecompress2(handle.get(), bytes.data(), static_cast<unsigned long>(bytes.size()), decoded.data(), w, 0, h,
                    cmyk ? TJPF_CMYK : TJPF_RGBA, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) != 0) {
    return fail(std::string("the JPEG data is damaged (") + tjGetErrorStr2(handle.get()) + ")");
  }
  const bool inverted = cmyk && HasAdobeMarker(bytes);
  std::vector<Color> pixels(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = &decoded[4 * i];
    pixels[i] = cmyk ? FromCmyk(p, inverted) : Color::FromBytes(p[0], p[1], p[2], 255);
  }
  SwapPixels(pixels, w, h);
  TurnUpright(*this, orientation);
  return true;
}

}  // namespace engine
