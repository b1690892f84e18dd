#pragma once
// The photos the picker offers: the picture files (JPEG and PNG, told by their extension in any
// letter case) directly in the pictures folder and in its subfolders one level down, and the
// game's own captures, newest first. Hidden files and folders are left out; a folder that cannot
// be read is skipped.
#include <filesystem>
#include <vector>

namespace facet {

struct PickerPhoto {
  std::filesystem::path path;
  std::filesystem::file_time_type modified;
};

/// Every photo of `folders` (each read with its subfolders one level deep), newest first, the
/// same path once; equal times in path order.
std::vector<PickerPhoto> ListPickerPhotos(const std::vector<std::filesystem::path>& folders);

}  // namespace facet
