#pragma once
// The photographs a benchmark of the photo code reads from a folder: the JPEG files of the folder
// given with `--photos FOLDER`, by default Debian's mate-backgrounds photographs
// (/usr/share/backgrounds/mate/nature, installed by scripts/setup), in name order. The argument
// is taken out of the command line before the benchmark library reads the rest.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

/// Takes `--photos FOLDER` out of `argc`/`argv`; the folder's JPEG files, sorted, and the folder
/// in `*folder` (for messages).
inline std::vector<std::filesystem::path> TakePhotoFolder(int* argc, char** argv, std::string* folder) {
  *folder = "/usr/share/backgrounds/mate/nature";
  int kept = 1;
  for (int k = 1; k < *argc; ++k) {
    if (std::strcmp(argv[k], "--photos") == 0 && k + 1 < *argc)
      *folder = argv[++k];
    else
      argv[kept++] = argv[k];
  }
  *argc = kept;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(*folder, ec)) {
    const std::string ext = e.path().extension().string();
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".JPG") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}
