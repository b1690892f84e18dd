#pragma once
// DiamondColorUtility: colour functions that turn a photo into a picture of few colours, so that it
// can be painted with one symbol per colour. GetPalette reduces a picture's colours to at most 32
// by median cut, each result a little more saturated; SortYIQ re-orders a picture's pixels by
// their YIQ values.
//
// The photo library (diamond_photo_library.cpp): reduced camera pictures stored as PNG files
// named by a fresh GUID in "DiamondPhotos" of the data folder, and read back. Files in that
// folder may come from anyone, so reading skips whatever is not a plain PNG file within the
// decoder's limits.
#include <span>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/image/picture.h"
#include "game/photo/color_palette.h"
#include "game/photo/yiq_color.h"

namespace facet {

class DiamondColorUtility {
 public:
  /// Generations of the median cut: at most 2^5 = 32 colours.
  static constexpr int MEDIAN_CUT_GENERATIONS = 5;
  /// Arrays of at most this many pixels keep their colours as they are.
  static constexpr size_t MAX_UNREDUCED_PIXELS = 32;

  /// NTSC YIQ with three decimals; alpha is carried over.
  static YIQColor ToYIQ(const engine::Color& color);
  /// Back to red, green and blue, each limited to 0..1; alpha passed through as it is.
  static engine::Color ToColor(const YIQColor& yiq);

  /// The palette of an array of pixel colours: every colour of `c` is a key. More than 32 pixels
  /// (counted as pixels, not as distinct colours) go through the median cut of their distinct
  /// colours, in order of first appearance, over 5 generations; fewer map each colour to itself.
  static ColorPalette GetPalette(std::span<const engine::Color> c);
  /// The same into `palette`, which is emptied first (its memory is reused, for callers that
  /// reduce a picture on every frame).
  static void GetPalette(std::span<const engine::Color> c, ColorPalette& palette);

  /// Median cut of `colors` over `generation` generations: splits on the widest channel at the
  /// median (among equal values, the colour earlier in the list goes lower) while generations
  /// remain and a part holds two colours or more; each leaf's colours that are not yet keys of
  /// `palette` are added with the leaf's average, saturation raised by 0.1. `colors` is reordered.
  static void MedianCut(std::vector<engine::Color>& colors, ColorPalette& palette, int generation);

  /// A new picture of the source's size with its pixels ordered by YIQ (y, then i, then q, the
  /// scan order kept among equals) from the bottom-left, row by row, in 8-bit channels. Null, with
  /// an error in the log, when the source has no pixels to read.
  static engine::PicturePtr SortYIQ(const engine::Picture* sourcetex);
  /// The same as SortYIQ; `maxColors` has no effect.
  static engine::PicturePtr Quantize(const engine::Picture* sourcetex, int maxColors);

  /// (a.r + a.g + a.b) - (b.r + b.g + b.b).
  static float ColorDiff(const engine::Color& a, const engine::Color& b);

  /// The channel with the widest range over `colors` (red 0, green 1, blue 2); ties go to green,
  /// then to blue, so one colour gives green.
  static int GetMaxChannel(std::span<const engine::Color> colors);
  /// The colour with `saturationMod` added to its hexcone saturation, without limiting it (a
  /// saturation above 1 gives channels below 0); alpha is kept. 0 returns the colour unchanged.
  static engine::Color ModifySaturation(const engine::Color& a, float saturationMod);
  /// The mean of red, green and blue over `colors`, alpha 1 (black for no colours).
  static engine::Color GetAverageColor(std::span<const engine::Color> colors);

  // ---- the photo library ----
  /// The folder's name inside the data folder.
  static constexpr const char* TEXTURE_SAVE_DIR = "DiamondPhotos";

  /// The library folder (created when missing, with the log line "Created directory: ").
  static std::string Folder();
  /// Stores the picture under a new unique name; the full path, or "" when it could not be written.
  /// `error` (when given) receives the reason of a failure.
  static std::string SaveTexture(const engine::Picture& texture, std::string* error = nullptr);
  /// Encodes the picture as PNG and writes it to the path, replacing any file there. False (with
  /// an error in the log) when it cannot be written.
  static bool SaveTextureAsPNG(const engine::Picture& _texture, const std::string& _fullPath,
                               std::string* error = nullptr);
  /// A new random GUID in its standard text form, followed by ".png".
  static std::string GetUniqueTextureName();
  /// The full paths of the library's PNG files (extension exactly "png"), in directory order.
  static std::vector<std::string> GetAllSavedTexturePaths();
  /// The library's pictures, decoded, in path order; unreadable files are skipped.
  static std::vector<engine::PicturePtr> GetAllSavedTextures();
  /// One file of the library as GetAllSavedTextures reads it: null (logged) when it is gone or is
  /// not a plain, decodable PNG file.
  static engine::PicturePtr LoadSavedTexture(const std::string& path);
};

/// Archives of the photo library. This platform keeps no archives: the operations do nothing.
struct ZipUtil {
  static void Zip(const std::string& zipFileName, const std::vector<std::string>& files);
  static void Unzip(const std::string& zipFilePath, const std::string& location);
  static std::vector<std::string> ZipDirectoryContents(const std::string& zipFileName, const std::string& directoryPath);
};

}  // namespace facet

