/*
 * Reads the EXIF orientation of a JPEG and rearranges a picture's pixels to undo it. Whatever
 * cannot be read as a valid tag counts as 1, which TurnUpright leaves alone, so a caller can pass
 * the result straight on.
 */
#include "engine/image/orientation.h"

#include <libexif/exif-data.h>

#include <memory>

namespace engine {
namespace {

struct ExifDataFree {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int JpegOrientation(const std::vector<uint8_t>& jpeg) {
  if (jpeg.size() < 4) return 1;
  // Created empty and loaded later, so that the options are in place before the block is parsed.
  std::unique_ptr<ExifData, ExifDataFree> exif(exif_data_new());
  if (!exif) return 1;
  // Read only: no repairs of the block, no maker notes (vendor data the game never needs).
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_set_option(exif.get(), EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
  exif_data_load_data(exif.get(), jpeg.data(), static_cast<unsigned int>(jpeg.size()));
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || !entry->data || entry->size < 2) {
    return 1;
  }
  // The block states its own byte order, so the two bytes cannot be read in a fixed one.
  const int value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return value >= 1 && value <= 8 ? value : 1;
}

bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

void TurnUpright(Picture& picture, int orientation) {
  if (orientation < 2 || orientation > 8 || picture.Empty()) return;
  const int w = picture.Width(), h = picture.Height();
  const bool swap = OrientationSwapsSides(orientation);
  const int outW = swap ? h : w, outH = swap ? w : h;
  const std::vector<Color>& src = picture.GetPixels();
  // A separate buffer, because the picture's own pixels are still being read while the result is
  // filled.
  std::vector<Color> out(src.size());
  // Worked in top-down coordinates (x right, y down), as the tag defines them; the picture stores
  // rows from the bottom.
  for (int v = 0; v < outH; ++v) {
    for (int u = 0; u < outW; ++u) {
      int x = u, y = v;
      switch (orientation) {
        case 2: x = w - 1 - u; y = v; break;
        case 3: x = w - 1 - u; y = h - 1 - v; break;
        case 4: x = u; y = h - 1 - v; break;
        case 5: x = v; y = u; break;
        case 6: x = v; y = h - 1 - u; break;
        case 7: x = w - 1 - v; y = h - 1 - u; break;
        case 8: x = w - 1 - v; y = u; break;
        default: break;
      }
      // Both rows are flipped to bottom-up. With orientation 6 and a stored 4 x 3 picture, the
      // upright top-left (u 0, v 0) reads x 0, y 2, the stored bottom-left: src[0] goes to out[9].
      out[static_cast<size_t>(outH - 1 - v) * outW + u] = src[static_cast<size_t>(h - 1 - y) * w + x];
    }
  }
  picture.SwapPixels(out, outW, outH);
}

}  // namespace engine
