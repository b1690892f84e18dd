/*
 * Reads a catalogue folder's manifest and pictures and turns them into level definitions. Control
 * runs from LoadCatalogue into Load, which reads the manifest first and then passes its entries
 * one by one, in order, to LoadLevel. The helpers report a problem by throwing a Failure: during
 * LoadLevel it costs one level, anywhere else it ends the load and becomes the result's error
 * text. The set of ids, owned by Load and filled by both Load and LoadLevel, ties the entries
 * together, so their order decides which of two equal ids wins.
 */
#include "game/content/catalogue_loader.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"
#include "game/content/asset_dir.h"

namespace facet {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr std::uintmax_t kMaxManifestBytes = 4u * 1024u * 1024u;

// Not derived from std::exception, so it needs its own handler. Load's per-level handler catches
// this type alone; any other exception there, such as a failed allocation, abandons the whole
// catalogue.
struct Failure {
  std::string text;
};

[[noreturn]] void Fail(const fs::path& file, const std::string& what) { throw Failure{file.string() + ": " + what}; }

std::string ReadManifest(const fs::path& file) {
  std::error_code ec;
  // With an error code the call returns false instead of throwing, so a path that cannot be
  // examined is also reported as missing.
  if (!fs::is_regular_file(file, ec)) Fail(file, "the manifest is missing");
  const std::uintmax_t size = fs::file_size(file, ec);
  if (ec) Fail(file, "cannot read the manifest: " + ec.message());
  if (size > kMaxManifestBytes) Fail(file, "the manifest is larger than 4 MB");
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file, "cannot open the manifest");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(file, "cannot read the manifest");
  return text;
}

// The result refers into `object`, so the manifest must outlive it.
const Json& Member(const Json& object, const char* name, const fs::path& file, const std::string& where) {
  const auto it = object.find(name);
  if (it == object.end()) Fail(file, where + " has no member \"" + name + "\"");
  return *it;
}

std::string StringMember(const Json& object, const char* name, const fs::path& file, const std::string& where) {
  const Json& value = Member(object, name, file, where);
  if (!value.is_string()) Fail(file, where + ": \"" + name + "\" is not a string");
  return value.get<std::string>();
}

// The picture's path inside the catalogue folder; a path that is absolute or climbs out with ".."
// is refused, and so is one that leaves the folder through a link.
fs::path PicturePath(const fs::path& folder, const std::string& picture, const fs::path& manifest,
                     const std::string& where) {
  if (picture.empty()) Fail(manifest, where + ": \"picture\" is empty");
  const fs::path relative(picture);
  // A Windows path such as "C:cat.png" or "\cat.png" is not absolute, yet joining it to the folder
  // would discard part or all of the folder; hence the two root checks.
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory()) {
    Fail(manifest, where + ": picture path \"" + picture + "\" is absolute; it must lie inside the catalogue folder");
  }
  // Judged on the text alone: even "a/../cat.png", which would end up inside the folder, is
  // refused.
  for (const fs::path& part : relative) {
    if (part == "..") Fail(manifest, where + ": picture path \"" + picture + "\" leaves the catalogue folder");
  }
  if (relative.extension() != ".png") Fail(manifest, where + ": picture \"" + picture + "\" is not a .png file");
  const fs::path full = folder / relative;
  std::error_code ec;
  // The weak form accepts a path whose last parts do not exist, so a missing picture gets past
  // here and LoadLevel reports it as missing.
  const fs::path root = fs::weakly_canonical(folder, ec);
  const fs::path resolved = fs::weakly_canonical(full, ec);
  if (!ec) {
    // Compares whole path parts, not characters: with root /levels/quick, a link to
    // /levels/quick2/cat.png stops at "quick" against "quick2" and is refused, where a plain
    // string prefix would match.
    const auto [rootEnd, unused] = std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
    (void)unused;
    if (rootEnd != root.end()) Fail(manifest, where + ": picture path \"" + picture + "\" leaves the catalogue folder");
  }
  return full;
}

// One catalogue entry and its picture, checked; throws a Failure naming the file and the reason.
DiamondLevel LoadLevel(const fs::path& folder, const fs::path& manifestPath, const Json& entry, size_t i,
                       std::set<std::string>& ids) {
  std::string where = "level " + std::to_string(i);
  if (!entry.is_object()) Fail(manifestPath, where + " is not an object");
  const std::string id = StringMember(entry, "id", manifestPath, where);
  where += " (\"" + id + "\")";
  const std::string picture = StringMember(entry, "picture", manifestPath, where);
  const Json& video = Member(entry, "requiresRewardedVideo", manifestPath, where);
  if (!video.is_boolean()) Fail(manifestPath, where + ": \"requiresRewardedVideo\" is not true or false");

  const fs::path picturePath = PicturePath(folder, picture, manifestPath, where);
  // PicturePath returns the path as joined, not the resolved one, so for a link the id is compared
  // with the link's own name.
  if (picturePath.stem().string() != id) {
    Fail(manifestPath, where + ": the id does not match its picture's file name \"" + picturePath.filename().string() + "\"");
  }
  if (ids.count(id)) Fail(manifestPath, where + ": the id is listed twice");

  std::error_code ec;
  if (!fs::is_regular_file(picturePath, ec)) Fail(picturePath, "the picture is missing");
  std::string error;
  engine::PicturePtr texture = engine::Picture::LoadPng(picturePath, &error, kLevelPictureLimits);
  if (!texture || texture->Empty()) Fail(picturePath, "cannot decode the picture: " + (error.empty() ? "empty picture" : error));
  std::string theme;
  if (entry.contains("theme")) theme = StringMember(entry, "theme", manifestPath, where);
  // Recorded only after the last check that can throw a Failure. Were it added earlier, Load's
  // handler would find the id taken and leave the failed level without its unavailableID.
  ids.insert(id);
  texture->name = id;
  // Point filtering keeps neighbouring pixels from blending, and clamping keeps the opposite edge
  // from showing at the border.
  texture->filterMode = engine::FilterMode::Point;
  texture->wrapMode = engine::WrapMode::Clamp;
  DiamondLevel level{std::move(texture), video.get<bool>()};
  level.theme = std::move(theme);
  return level;
}

CatalogueLoadResult Load(const fs::path& folder) {
  CatalogueLoadResult result;
  const fs::path manifestPath = folder / "manifest.json";
  const std::string text = ReadManifest(manifestPath);
  Json manifest;
  try {
    // Parser errors are rethrown as a Failure so that the message names the manifest.
    manifest = Json::parse(text);
  } catch (const std::exception& e) {
    Fail(manifestPath, std::string("not valid JSON: ") + e.what());
  }
  if (!manifest.is_object()) Fail(manifestPath, "the manifest is not a JSON object");
  result.name = StringMember(manifest, "catalogue", manifestPath, "the manifest");

  // Optional, but if present it must be well formed: one value that is not a string fails the
  // whole catalogue.
  if (const auto names = manifest.find("groupNames"); names != manifest.end()) {
    if (!names->is_array()) Fail(manifestPath, "\"groupNames\" is not an array");
    for (const Json& name : *names) {
      if (!name.is_string()) Fail(manifestPath, "\"groupNames\" holds a value that is not a string");
      result.definitions.groupNames.push_back(name.get<std::string>());
    }
  }

  const Json& levels = Member(manifest, "levels", manifestPath, "the manifest");
  if (!levels.is_array()) Fail(manifestPath, "\"levels\" is not an array");
  if (levels.empty()) Fail(manifestPath, "\"levels\" lists no levels");

  std::set<std::string> ids;
  int playable = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    // A bad entry or picture costs only its own level: it keeps its place, unavailable, and the
    // error names the file and the reason.
    DiamondLevel level;
    try {
      level = LoadLevel(folder, manifestPath, levels[i], i, ids);
      ++playable;
    } catch (const Failure& failure) {
      engine::log::Error("Level " + std::to_string(i) + " of the catalogue cannot be played: " + failure.text);
      level.texture = nullptr;
      level.unavailable = failure.text;
      if (levels[i].is_object()) {
        const auto id = levels[i].find("id");
        // A failed level claims its id too, so a later valid entry with the same id is refused as
        // a duplicate. If the id was already taken, as for the second of two "cat" entries,
        // unavailableID stays empty.
        if (id != levels[i].end() && id->is_string() && !ids.count(id->get<std::string>())) {
          level.unavailableID = id->get<std::string>();
          ids.insert(level.unavailableID);
        }
      }
    }
    // Runs for good and failed levels alike, so a level's position equals its manifest index.
    result.definitions.diamondLevels.push_back(std::move(level));
  }
  if (playable == 0) Fail(manifestPath, "none of its " + std::to_string(levels.size()) + " levels can be played");
  return result;
}

}  // namespace

// Each handler builds a fresh result, so a name or levels gathered before the failure never reach
// the caller. PreloadCatalogue runs this on another thread, so any state added here that outlives
// a call would need locking.
CatalogueLoadResult LoadCatalogue(const fs::path& folder) {
  try {
    CatalogueLoadResult result = Load(folder);
    engine::log::Info("Loaded level catalogue \"" + result.name + "\" from " + folder.string() + ": " +
                      std::to_string(result.definitions.Count()) + " levels");
    return result;
  } catch (const Failure& failure) {
    CatalogueLoadResult result;
    result.error = failure.text;
    engine::log::Error("Cannot load the level catalogue: " + result.error);
    return result;
  } catch (const std::exception& e) {
    CatalogueLoadResult result;
    result.error = folder.string() + ": " + e.what();
    engine::log::Error("Cannot load the level catalogue: " + result.error);
    return result;
  }
}

// Only builds the path; a name without a folder shows up later as a missing manifest.
fs::path CatalogueFolder(std::string_view name) { return AssetDir() / "levels" / fs::path(std::string(name)); }

CatalogueLoadResult LoadCatalogueNamed(std::string_view name) { return LoadCatalogue(CatalogueFolder(name)); }

}  // namespace facet
