#pragma once
// A photo file read as a person sees it: PNG or JPEG, turned upright, and opaque — a transparent
// pixel shows the paper under it, not the colour its file happens to keep there.
#include <filesystem>
#include <string>

#include "engine/image/picture.h"

namespace engine {

/// Lays every pixel of `picture` over `paper` by its alpha; the result is opaque.
void FlattenOnto(Picture& picture, const Color& paper);

/// Reads a PNG or JPEG photo within `limits` (a JPEG scaled down in its decoder to no less than
/// `minShorterSide` on its shorter side, when that is above 0), upright by its EXIF orientation,
/// with transparency laid over `paper`. Null and `error` (naming the file) when it cannot be read.
PicturePtr LoadPhoto(const std::filesystem::path& path, std::string* error = nullptr, const DecodeLimits& limits = {},
                     int minShorterSide = 0, const Color& paper = Color::White());

}  // namespace engine
