/*
 * Turns a photo file into a small square picture of few colours and stores it as a texture.
 * ImportPhotoFile runs the whole path: load, crop to a square, average into tiles, reduce the
 * colours, save, and return the id that RemoveImportedPhoto takes. ReducePhoto draws its palette
 * from the tiles themselves, while ReduceOntoPalette maps them onto a given one; both pass the
 * same checks on choice and crop first. Failure is a null picture or an empty string.
 */
#include "game/photo/photo_import.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/image/color_difference.h"
#include "engine/image/photo_file.h"
#include "engine/image/square_average.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/perceptual_palette.h"

namespace facet {
namespace {

namespace fs = std::filesystem;

/// Colours as a PNG stores them: 8-bit channels, opaque.
engine::Color ToStored(const engine::Color& c) { return engine::Color::FromBytes(c.R8(), c.G8(), c.B8(), 255); }

}  // namespace

// Both values must be listed exactly; nothing is rounded to the nearest choice. The error texts
// below spell the lists out, so they have to change together.
bool PhotoImportChoice::Valid() const {
  return std::find(std::begin(kSizes), std::end(kSizes), size) != std::end(kSizes) &&
         std::find(std::begin(kColours), std::end(kColours), colours) != std::end(kColours);
}

PhotoCrop::Pixels PhotoCrop::InPixels(int width, int height) const {
  const int shorter = std::max(1, std::min(width, height));
  const float fraction = std::isfinite(side) ? std::clamp(side, 0.0f, 1.0f) : 1.0f;
  // For 1000 x 600 and a side of 0.5 the square is 300 pixels; with centreX at 0.9 it would start
  // at 750 and is pulled back to 700. A side of 0 still gives one pixel, and a non-finite side
  // takes the whole shorter side.
  const int s = std::clamp(static_cast<int>(std::lround(fraction * shorter)), 1, shorter);
  const auto place = [s](float centre, int length) {
    const float c = std::isfinite(centre) ? centre : 0.5f;
    const int start = static_cast<int>(std::lround(c * length - s * 0.5f));
    return std::clamp(start, 0, std::max(0, length - s));
  };
  return {place(centreX, width), place(centreY, height), s};
}

engine::PicturePtr LoadPhotoFile(const std::string& path, int minShorterSide, std::string* error) {
  std::error_code ec;
  // The error_code overloads don't throw; a query that fails counts as a missing file.
  if (!fs::exists(path, ec)) {
    if (error) *error = "there is no file " + path;
    return nullptr;
  }
  if (!fs::is_regular_file(path, ec)) {
    if (error) *error = path + " is not a picture file";
    return nullptr;
  }
  return engine::LoadPhoto(path, error, engine::DecodeLimits{}, minShorterSide);
}

std::vector<engine::Color> AveragedTiles(const engine::Picture& photo, const PhotoCrop::Pixels& square, int size) {
  // Each tile is the average of its block of the square, so a big photo keeps its shapes.
  std::vector<engine::Color> tiles = engine::AverageSquare(photo, square.left, square.bottom, square.side, size);
  // Rounded before any palette work, so colours are matched as 8-bit values.
  for (engine::Color& c : tiles) c = ToStored(c);
  return tiles;
}

namespace {

/// The crop of `photo` for the choice in pixels, or false and `error` when the choice is not valid
/// or the photo or its crop is smaller than the size.
bool SquareToReduce(const engine::Picture& photo, const PhotoImportChoice& choice, PhotoCrop::Pixels* square,
                    std::string* error) {
  if (!choice.Valid()) {
    if (error) *error = "the size must be 32, 48 or 64 and the colours 8, 16 or 32";
    return false;
  }
  const int size = choice.size;
  if (std::min(photo.Width(), photo.Height()) < size) {
    if (error) {
      *error = "the picture is " + std::to_string(photo.Width()) + " x " + std::to_string(photo.Height()) +
               " pixels, smaller than " + std::to_string(size) + " on its shorter side";
    }
    return false;
  }
  *square = choice.crop.InPixels(photo.Width(), photo.Height());
  // A big enough photo can still fail here: 200 x 100 passes for size 64, but a side of 0.5 leaves
  // a square of 50.
  if (square->side < size) {
    if (error) *error = "the chosen square is " + std::to_string(square->side) + " pixels, smaller than " + std::to_string(size);
    return false;
  }
  return true;
}

engine::PicturePtr TilesPicture(const std::vector<engine::Color>& tiles, int size) {
  auto reduced = std::make_shared<engine::Picture>(size, size);
  reduced->SetPixels(tiles);
  // Point filtering keeps neighbouring tiles from blending when the picture is drawn enlarged.
  reduced->filterMode = engine::FilterMode::Point;
  reduced->wrapMode = engine::WrapMode::Clamp;
  return reduced;
}

}  // namespace

engine::PicturePtr ReducePhoto(const engine::Picture& photo, const PhotoImportChoice& choice, std::string* error) {
  PhotoCrop::Pixels square{};
  if (!SquareToReduce(photo, choice, &square, error)) return nullptr;
  std::vector<engine::Color> tiles = AveragedTiles(photo, square, choice.size);
  PerceptualPaletteOptions options;
  options.maxColours = choice.colours;
  const PerceptualPalette palette = ReducePerceptually(tiles, options);
  for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = palette.colours[palette.indexOfPixel[i]];
  return TilesPicture(tiles, choice.size);
}

engine::PicturePtr ReduceOntoPalette(const engine::Picture& photo, const PhotoImportChoice& choice,
                                     const std::vector<engine::Color>& palette, std::string* error) {
  PhotoCrop::Pixels square{};
  if (!SquareToReduce(photo, choice, &square, error)) return nullptr;
  std::vector<engine::Color> tiles = AveragedTiles(photo, square, choice.size);
  // Without a palette the averaged tiles are returned unreduced.
  if (palette.empty()) return TilesPicture(tiles, choice.size);
  std::vector<engine::Lab> labs;
  for (const engine::Color& c : palette) labs.push_back(engine::ToLab(c));
  for (engine::Color& tile : tiles) {
    // Taken before the loop overwrites `tile`, so every entry is compared with the original
    // colour. Squared CIELAB distance ranks like the distance itself, and on a tie the earlier
    // entry stays.
    const engine::Lab t = engine::ToLab(tile);
    float best = std::numeric_limits<float>::max();
    for (size_t k = 0; k < labs.size(); ++k) {
      const float dl = t.L - labs[k].L, da = t.a - labs[k].a, db = t.b - labs[k].b;
      const float d = dl * dl + da * da + db * db;
      if (d < best) best = d, tile = palette[k];
    }
  }
  return TilesPicture(tiles, choice.size);
}

std::string ImportPhotoFile(const std::string& path, const PhotoImportChoice& choice, std::string* error) {
  // Checked before loading because the size sets the decode request: 48 asks for a shorter side of
  // 192.
  if (!choice.Valid()) {
    if (error) *error = "the size must be 32, 48 or 64 and the colours 8, 16 or 32";
    return {};
  }
  // Decoded at a few pixels per tile at least: averaging still smooths, and a big JPEG decodes
  // at an eighth of its size.
  engine::PicturePtr photo = LoadPhotoFile(path, choice.size * 4, error);
  if (!photo) return {};
  engine::PicturePtr reduced = ReducePhoto(*photo, choice, error);
  if (!reduced) return {};
  std::string why;
  const std::string stored = DiamondColorUtility::SaveTexture(*reduced, &why);
  if (stored.empty()) {
    if (error) *error = "the picture could not be stored in " + DiamondColorUtility::Folder() + " (" + why + ")";
    return {};
  }
  // The id is the file name without its extension; RemoveImportedPhoto appends ".png" again.
  return fs::path(stored).stem().string();
}

void RemoveImportedPhoto(const std::string& id) {
  // An id is a bare name: a leading slash would make the path absolute and replace the folder.
  if (id.empty() || id.find('/') != std::string::npos) return;
  std::error_code ec;
  // A file already gone is no error, and other failures are ignored.
  fs::remove(fs::path(DiamondColorUtility::Folder()) / (id + ".png"), ec);
}

}  // namespace facet
