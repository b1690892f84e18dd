#pragma once
// Turning a photo file into a picture of the photo library that can be painted: a square of the
// photo (the player's crop; the largest centred one unless chosen), averaged down to `size` x
// `size` tiles, its colours reduced perceptually to at most 8, 16 or 32 colours that a player can
// tell apart on a chip (perceptual_palette.h), then stored in the library. The file may come from anywhere: PNG and JPEG are read within the decoder's limits,
// a JPEG scaled down in its decoder when the photo is far larger than needed.
#include <string>
#include <vector>

#include "engine/image/picture.h"

namespace facet {

/// A square of a photo: its centre as fractions of the photo's width and height (0 left and bottom,
/// 1 right and top) and its side as a fraction of the photo's shorter side (1: the largest
/// square). Squares reaching outside the photo are moved (and shrunk) back inside.
struct PhotoCrop {
  float centreX = 0.5f;
  float centreY = 0.5f;
  float side = 1.0f;

  /// The square in pixels of a `width` x `height` photo: left column, bottom row and side, inside
  /// the photo, the side at least 1.
  struct Pixels {
    int left, bottom, side;
  };
  Pixels InPixels(int width, int height) const;
};

struct PhotoImportChoice {
  /// Tiles a side: 32, 48 or 64.
  int size = 48;
  /// Most colours: 8, 16 or 32.
  int colours = 16;
  /// The part of the photo that becomes the painting.
  PhotoCrop crop;

  static constexpr int kSizes[] = {32, 48, 64};
  static constexpr int kColours[] = {8, 16, 32};
  /// Both values are among the choices.
  bool Valid() const;
};

/// The photo file decoded (PNG or JPEG), upright, transparency laid on white paper, at least
/// `minShorterSide` on its shorter side when the decoder can scale. Null and `error` (naming the
/// file and the reason) when it cannot be read.
engine::PicturePtr LoadPhotoFile(const std::string& path, int minShorterSide, std::string* error);

/// The reduced picture of the crop of `photo` for the choice: size x size, 8-bit opaque colours,
/// point filtering. Null and `error` when the choice is not valid or the crop is smaller than the
/// size.
engine::PicturePtr ReducePhoto(const engine::Picture& photo, const PhotoImportChoice& choice, std::string* error);

/// A quick stand-in for ReducePhoto while the player moves the crop: the crop's averaged tiles,
/// each taking the nearest colour (in CIELAB) of `palette`, the colours of an earlier reduction
/// (the tiles as they are for an empty palette). Null and `error` as ReducePhoto.
engine::PicturePtr ReduceOntoPalette(const engine::Picture& photo, const PhotoImportChoice& choice,
                                     const std::vector<engine::Color>& palette, std::string* error);

/// The `size` x `size` tiles of the square, each the average of its block of pixels, as 8-bit
/// opaque colours, rows from the bottom: the picture before its colours are reduced.
std::vector<engine::Color> AveragedTiles(const engine::Picture& photo, const PhotoCrop::Pixels& square, int size);

/// Reads, reduces and stores the photo in the photo library. Its id (the stored file's name
/// without extension), or "" and `error` when nothing was stored.
std::string ImportPhotoFile(const std::string& path, const PhotoImportChoice& choice, std::string* error);

/// Takes the picture `id` out of the photo library again (an import stopped by a signal keeps
/// nothing).
void RemoveImportedPhoto(const std::string& id);

}  // namespace facet
