#pragma once
// Turning a photo file into a picture of the photo library that can be painted: the largest
// centred square, averaged down to `size` x `size` tiles, its colours reduced by the median cut of
// the colour reduction (3, 4 or 5 generations: at most 8, 16 or 32 colours), then stored in the
// library. The file may come from anywhere: PNG and JPEG are read within the decoder's limits,
// a JPEG scaled down in its decoder when the photo is far larger than needed.
#include <string>

#include "engine/image/picture.h"

namespace facet {

struct PhotoImportChoice {
  /// Tiles a side: 32, 48 or 64.
  int size = 48;
  /// Most colours: 8, 16 or 32.
  int colours = 16;

  static constexpr int kSizes[] = {32, 48, 64};
  static constexpr int kColours[] = {8, 16, 32};
  /// Both values are among the choices.
  bool Valid() const;
  /// Median cut generations for `colours` (3, 4 or 5).
  int Generations() const;
};

/// The photo file decoded (PNG or JPEG), upright, transparency laid on white paper, at least
/// `minShorterSide` on its shorter side when the decoder can scale. Null and `error` (naming the file and the reason) when it cannot be read.
engine::PicturePtr LoadPhotoFile(const std::string& path, int minShorterSide, std::string* error);

/// The reduced picture of `photo` for the choice: size x size, 8-bit opaque colours, point
/// filtering. Null and `error` when the choice is not valid or the photo is smaller than the size.
engine::PicturePtr ReducePhoto(const engine::Picture& photo, const PhotoImportChoice& choice, std::string* error);

/// Reads, reduces and stores the photo in the photo library. Its id (the stored file's name
/// without extension), or "" and `error` when nothing was stored.
std::string ImportPhotoFile(const std::string& path, const PhotoImportChoice& choice, std::string* error);

}  // namespace facet
