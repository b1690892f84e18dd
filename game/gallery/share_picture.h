#pragma once
// The flat share picture of a finished painting, for runs where nothing renders pictures of the
// scene: every pixel a diamond on the game's backdrop, square, with a thin margin, as a PNG file.
#include <filesystem>
#include <string>

#include "engine/image/picture.h"

namespace facet {

/// The edge of the share picture in pixels.
inline constexpr int kSharePictureSize = 1080;

/// The painting of `level` (every pixel a diamond of its colour, made opaque), `size` pixels across.
engine::Picture PaintingPicture(const engine::Picture& level, int size = kSharePictureSize);

/// Writes PaintingPicture(level) to `path` (the folder must exist; a failed write leaves no
/// partial file). False with a message.
bool SaveSharePicture(const engine::Picture& level, const std::filesystem::path& path, std::string* error);

}  // namespace facet
