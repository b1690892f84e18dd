#pragma once
// Where shares of a finished painting go: the folders the player's desktop keeps for pictures
// and videos.
#include <filesystem>

namespace facet {

enum class ShareKind { Picture, Video };

/// Facet/ in the desktop's pictures (or videos) folder; Pictures/ (Videos/) of the data folder
/// when the desktop names none, or when the run was given a data folder of its own (--data-dir
/// keeps everything of a run in one place).
std::filesystem::path ShareFolder(ShareKind kind);

}  // namespace facet
