#include "game/photo/diamond_color_utility.h"

#include <filesystem>
#include <iterator>
#include <random>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "game/photo/photo_import.h"

namespace facet {
namespace {

namespace fs = std::filesystem;

/// The largest library picture that is read (and reduced to the largest import size); a larger
/// one would take hundreds of megabytes decoded.
constexpr int kLargestLibrarySide = 1024;

/// The folder, created when missing (logged), as saving and listing both need it.
fs::path EnsureFolder(const fs::path& folder) {
  // With an error_code these calls report failure without throwing; the path is returned even
  // then, so a missing folder shows up later, at the write or the listing.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      engine::log::Errorf("The photo folder {} cannot be created: {}", folder.string(), ec.message());
    } else {
      engine::log::Info("Created directory: " + folder.string());
    }
  }
  return folder;
}

fs::path LibraryFolder() { return engine::DataFolder() / DiamondColorUtility::TEXTURE_SAVE_DIR; }

}  // namespace

std::string DiamondColorUtility::Folder() { return EnsureFolder(LibraryFolder()).string(); }

std::string DiamondColorUtility::SaveTexture(const engine::Picture& texture, std::string* error) {
  const std::string name = GetUniqueTextureName();
  engine::log::Info("Base path: " + engine::DataFolder().string());
  const fs::path folder = LibraryFolder();
  engine::log::Info("Path: " + folder.string());
  EnsureFolder(folder);
  const std::string path = (folder / name).string();
  return SaveTextureAsPNG(texture, path, error) ? path : std::string();
}

bool DiamondColorUtility::SaveTextureAsPNG(const engine::Picture& _texture, const std::string& _fullPath,
                                           std::string* reason) {
  std::string error;
  // The player's own photos: readable by the player only.
  if (!_texture.SavePng(_fullPath, &error, 0600)) {
    engine::log::Error(error);
    if (reason) *reason = error;
    return false;
  }
  std::error_code ec;
  const uintmax_t bytes = fs::file_size(_fullPath, ec);
  engine::log::Info(std::to_string(ec ? 0 : bytes / 1024) + "Kb was saved as: " + _fullPath);
  return true;
}

std::string DiamondColorUtility::GetUniqueTextureName() {
  // A version 4 GUID from the system's entropy, not the game's seeded stream: names must not
  // repeat from one run to the next.
  static std::random_device device;
  static std::mt19937_64 stream((uint64_t{device()} << 32) ^ device());
  const uint64_t hi = stream(), lo = stream();
  uint8_t b[16];
  for (int i = 0; i < 8; ++i) {
    // Highest byte first: i = 0 shifts by 56, i = 7 by 0.
    b[i] = static_cast<uint8_t>(hi >> (56 - 8 * i));
    b[8 + i] = static_cast<uint8_t>(lo >> (56 - 8 * i));
  }
  // The high nibble becomes the version digit: 0xa7 turns into 0x47.
  b[6] = static_cast<uint8_t>((b[6] & 0x0f) | 0x40);
  // The top two bits become 10, the variant: 0xff turns into 0xbf.
  b[8] = static_cast<uint8_t>((b[8] & 0x3f) | 0x80);
  static const char* kHex = "0123456789abcdef";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[b[i] >> 4];
    text += kHex[b[i] & 15];
  }
  return text + ".png";
}

std::vector<std::string> DiamondColorUtility::GetAllSavedTexturePaths() {
  const fs::path folder = LibraryFolder();
  engine::log::Info("Attempting load from: " + folder.string());
  EnsureFolder(folder);
  std::vector<std::string> paths;
  std::error_code ec;
  // An error while opening or advancing ends the loop, keeping the paths found so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // A link to a folder passes this test, but LoadSavedTexture turns it down.
    if (it->is_directory(kind) && !it->is_symlink(kind)) continue;  // files only, no subfolders
    paths.push_back(it->path().string());
  }
  engine::log::Info("Returned: " + std::to_string(paths.size()) + " files");
  // The index advances only past a kept path, because erasing moves the next one into its place.
  for (size_t i = 0; i < paths.size();) {
    engine::log::Info(std::to_string(i) + ") " + paths[i]);
    const size_t dot = paths[i].rfind('.');
    // The comparison is case-sensitive: a.PNG is dropped.
    if (dot == std::string::npos || paths[i].compare(dot + 1, std::string::npos, "png") != 0) {
      paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
  return paths;
}

std::vector<engine::PicturePtr> DiamondColorUtility::GetAllSavedTextures() {
  std::vector<engine::PicturePtr> textures;
  for (const std::string& path : GetAllSavedTexturePaths()) {
    // Unreadable files are skipped, so positions here need not match those in the path list.
    if (engine::PicturePtr picture = LoadSavedTexture(path)) textures.push_back(std::move(picture));
  }
  return textures;
}

engine::PicturePtr DiamondColorUtility::LoadSavedTexture(const std::string& path) {
  engine::log::Info("Loading: " + path);
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(path, ec);
  if (ec || !fs::exists(link)) {
    engine::log::Info("Path does not exist.");
    return nullptr;
  }
  // Only plain files of the folder are read: a link could lead anywhere (a device, a huge file).
  if (!fs::is_regular_file(link)) {
    engine::log::Info("Read Failed");
    return nullptr;
  }
  // The import stores pictures of at most 64 a side. A larger one (put there by hand, or by an
  // older build) is read within a bound and reduced as an import is; a picture past the bound is
  // skipped rather than played at its size.
  const engine::DecodeLimits limits{kLargestLibrarySide, kLargestLibrarySide,
                                    size_t{kLargestLibrarySide} * kLargestLibrarySide * 4};
  std::string why;
  engine::PicturePtr picture = engine::Picture::LoadPng(path, &why, limits);
  if (!picture) {
    engine::log::Info("Read Failed");
    engine::log::Warning("The photo library picture is skipped: " + why);
    return nullptr;
  }
  const int largest = PhotoImportChoice::kSizes[std::size(PhotoImportChoice::kSizes) - 1];
  if (picture->Width() > largest || picture->Height() > largest) {
    PhotoImportChoice choice;  // the centred square, as an import without a crop
    choice.size = largest;
    choice.colours = PhotoImportChoice::kColours[2];
    engine::PicturePtr reduced = ReducePhoto(*picture, choice, &why);
    if (!reduced) {
      engine::log::Warning("The photo library picture \"" + path + "\" is skipped: " + why);
      return nullptr;
    }
    engine::log::Info("The photo library picture " + path + " (" + std::to_string(picture->Width()) + " x " +
                      std::to_string(picture->Height()) + ") is played reduced to " + std::to_string(largest) + " x " +
                      std::to_string(largest));
    reduced->name = picture->name;
    picture = std::move(reduced);
  }
  picture->filterMode = engine::FilterMode::Point;
  picture->wrapMode = engine::WrapMode::Clamp;
  engine::log::Info("Added texture. Readable? True");
  return picture;
}

void ZipUtil::Zip(const std::string&, const std::vector<std::string>&) {}
void ZipUtil::Unzip(const std::string&, const std::string&) {}
std::vector<std::string> ZipUtil::ZipDirectoryContents(const std::string&, const std::string&) { return {}; }

}  // namespace facet
