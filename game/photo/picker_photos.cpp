/*
 * Collects photos folder by folder into one list, sorts it newest first, then drops the paths
 * already met. ReadFolder runs once for a given folder and once more for the subfolders it
 * reported, this time without asking for their own, which is what ends the descent.
 */
#include "game/photo/picker_photos.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

namespace facet {
namespace {

namespace fs = std::filesystem;

bool IsPhotoName(const fs::path& path) {
  std::string ext = path.extension().string();
  // Taken as unsigned char because tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

bool Hidden(const fs::path& path) { return path.filename().string().starts_with("."); }

/// The photos directly in `folder`; its subfolders into `subfolders` when given.
void ReadFolder(const fs::path& folder, std::vector<PickerPhoto>& out, std::vector<fs::path>* subfolders) {
  std::error_code ec;
  // A folder that cannot be opened sets ec and ends the loop at once; an error part way keeps the
  // photos already found.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (Hidden(p)) continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      if (subfolders) subfolders->push_back(p);
    } else if (it->is_regular_file(typeError) && IsPhotoName(p)) {
      std::error_code timeError;
      const fs::file_time_type t = it->last_write_time(timeError);
      if (!timeError) out.push_back({p, t});
    }
  }
}

}  // namespace

std::vector<PickerPhoto> ListPickerPhotos(const std::vector<fs::path>& folders) {
  std::vector<PickerPhoto> photos;
  for (const fs::path& folder : folders) {
    std::vector<fs::path> subfolders;
    ReadFolder(folder, photos, &subfolders);
    for (const fs::path& sub : subfolders) ReadFolder(sub, photos, nullptr);
  }
  std::sort(photos.begin(), photos.end(), [](const PickerPhoto& a, const PickerPhoto& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path < b.path;
  });
  std::set<fs::path> seen;
  // Compared by canonical path, so two routes to one file count once; the path kept stays spelled
  // as it was found.
  std::erase_if(photos, [&seen](const PickerPhoto& p) { return !seen.insert(fs::weakly_canonical(p.path)).second; });
  return photos;
}

}  // namespace facet
