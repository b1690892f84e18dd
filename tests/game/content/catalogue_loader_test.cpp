/*
 * Runs the level catalogue loader on real folders: the intact fixture once, then temporary copies,
 * each damaged in one way. The damage is listed in two tables whose rows pair a function that
 * breaks the copy with the file and words the error must contain. A parameterized test applies a
 * row, loads the folder and compares the result with the captured log. Damage to the manifest as a
 * whole must fail the load, while damage to one level must leave the others playable. The last
 * test looks the folder up through an environment variable, which is process-wide and so is put
 * back at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "game/content/asset_dir.h"
#include "game/content/catalogue_loader.h"

namespace facet {
namespace {

namespace fs = std::filesystem;

// The first test loads this folder in place, so nothing here may write to it; damage belongs in
// the copy at folder_.
const fs::path kMini = fs::path(FACET_TEST_DATA) / "catalogues" / "mini";

// Replaces the whole file. Binary mode keeps bytes such as the \r\n in a PNG signature as given,
// and the stream closes on return, so the loader sees the full text.
void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// `video` is pasted in without quotes, so a case can give it the wrong type: "\"yes\"" becomes a
// JSON string where a bool belongs. `id` and `picture` are not escaped and must not contain quotes
// or backslashes.
std::string Level(const std::string& id, const std::string& picture, const std::string& video = "false") {
  return R"({"id":")" + id + R"(","picture":")" + picture + R"(","requiresRewardedVideo":)" + video + "}";
}

// `levels` is the raw inside of the array, with entries already joined by commas; an empty string
// gives "levels":[].
std::string Manifest(const std::string& levels) { return R"({"catalogue":"mini","levels":[)" + levels + "]}"; }

// A private copy of the fixture catalogue that a test may break.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterized tests contain a slash, as in IsAClearErrorNamingTheFile/not_json,
    // which would turn into an extra directory level in the path.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps test processes running side by side apart, the test name keeps tests
    // within one process apart.
    root_ = fs::temp_directory_path() / ("facet_catalogue_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(root_);
    // The copy sits one level below root_, so a case can place a file outside the catalogue that
    // TearDown still removes.
    folder_ = root_ / "mini";
    fs::create_directories(folder_);
    fs::copy(kMini, folder_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  fs::path folder_;
  engine::LogCapture log_;
};

TEST_F(CatalogueTest, LoadsTheFixtureInOrder) {
  CatalogueLoadResult r = LoadCatalogue(kMini);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.name, "mini");
  ASSERT_EQ(r.definitions.Count(), 3);
  const DiamondLevelDefinitions& d = r.definitions;
  EXPECT_EQ(d.diamondLevels[0].LevelID(), "apple");
  EXPECT_EQ(d.diamondLevels[1].LevelID(), "leaf");
  EXPECT_EQ(d.diamondLevels[2].LevelID(), "wave");
  EXPECT_FALSE(d.diamondLevels[0].requiresRewardedVideo);
  EXPECT_TRUE(d.diamondLevels[1].requiresRewardedVideo);
  EXPECT_EQ(d.diamondLevels[0].theme, "");
  EXPECT_EQ(d.diamondLevels[1].theme, "Nature");
  EXPECT_EQ(d.groupNames, std::vector<std::string>{"Level 1"});
  // This number counts from one: "wave" is at array index 2 and yields 3.
  EXPECT_EQ(d.GetIndexForLevel("wave"), 3);

  const engine::Picture& leaf = *d.diamondLevels[1].texture;
  EXPECT_EQ(leaf.Width(), 4);
  EXPECT_EQ(leaf.Height(), 6);
  EXPECT_EQ(leaf.name, "leaf");
  // The top row of the leaf is "..GG": rows are numbered from the bottom.
  EXPECT_EQ(leaf.GetPixel(0, 5).A8(), 0);
  // With a height of 6 the top row is y = 5, and x = 3 is the last G of "..GG".
  EXPECT_EQ(leaf.GetPixel(3, 5), engine::Color::FromBytes(40, 180, 60));
  EXPECT_EQ(leaf.GetPixel(0, 0), engine::Color::FromBytes(240, 220, 40));
}

struct BrokenCase {
  // Becomes the end of the test's name, so it must be unique in its table and use only letters,
  // digits and underscores.
  const char* name;
  std::function<void(const fs::path& folder)> breakIt;
  const char* file;      // the file the error must name
  const char* fragment;  // and what it must say
};

// The last row shows where one bad level turns into a failed load: its only entry has the id
// "pear" for apple.png, so no playable level is left.
const BrokenCase kBroken[] = {
    {"missing_manifest", [](const fs::path& f) { fs::remove(f / "manifest.json"); }, "manifest.json", "missing"},
    {"not_json", [](const fs::path& f) { WriteFile(f / "manifest.json", "{\"levels\": [oops"); }, "manifest.json", "not valid JSON"},
    {"not_an_object", [](const fs::path& f) { WriteFile(f / "manifest.json", "[]"); }, "manifest.json", "not a JSON object"},
    {"no_levels", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"catalogue":"mini"})"); }, "manifest.json", "\"levels\""},
    {"no_catalogue_name", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"levels":[]})"); }, "manifest.json", "\"catalogue\""},
    {"empty_levels", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest("")); }, "manifest.json", "no levels"},
    {"levels_not_array", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"catalogue":"mini","levels":{}})"); }, "manifest.json", "not an array"},
    {"group_names_not_text", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"catalogue":"mini","groupNames":[1],"levels":[]})"); }, "manifest.json", "groupNames"},
    {"every_level_bad", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("pear", "apple.png"))); }, "manifest.json", "none of its 1 levels can be played"},
};

// Inheriting the fixture gives each row a fresh copy, so the damage of one row cannot reach the
// next.
class BrokenCatalogueTest : public CatalogueTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCatalogueTest, IsAClearErrorNamingTheFile) {
  GetParam().breakIt(folder_);
  CatalogueLoadResult r = LoadCatalogue(folder_);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.definitions.Count(), 0);
  // The full path is required, not just the file name.
  EXPECT_NE(r.error.find((folder_ / GetParam().file).string()), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().fragment), std::string::npos) << r.error;
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Cannot load the level catalogue: " + r.error));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCatalogueTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

// A bad level costs only itself: it keeps its place (the levels after it keep their indices) as
// an unavailable level without a picture, and one error names the file and the reason.
struct BadLevelCase {
  const char* name;
  std::function<void(const fs::path& folder)> breakIt;
  // Counts from zero in manifest order: 0 apple, 1 leaf, 2 wave.
  int level;             // the level that becomes unavailable
  // The manifest when the entry is at fault, the picture when the file itself is absent,
  // undecodable or too large.
  const char* file;      // the file the error must name
  const char* fragment;  // and what it must say
};

// The fixture's manifest with `middle` in place of the leaf's entry.
void WithMiddle(const fs::path& f, const std::string& middle) {
  // Apple and wave stay sound around it, so the damage is always at index 1. `middle` is raw JSON
  // and need not be an object.
  WriteFile(f / "manifest.json", Manifest(Level("apple", "apple.png") + "," + middle + "," + Level("wave", "wave.png")));
}

// Some rows are refused although the picture exists: "x/../leaf.png" and the absolute path both
// lead back to the real leaf.png. For a duplicate id the later entry loses, so the first apple
// stays playable. The oversized picture breaks the limit by one pixel of width only.
const BadLevelCase kBadLevels[] = {
    {"level_not_object", [](const fs::path& f) { WithMiddle(f, "3"); }, 1, "manifest.json", "level 1 is not an object"},
    {"id_not_text", [](const fs::path& f) { WithMiddle(f, R"({"id":1,"picture":"leaf.png","requiresRewardedVideo":false})"); }, 1, "manifest.json", "\"id\" is not a string"},
    {"video_flag_missing", [](const fs::path& f) { WithMiddle(f, R"({"id":"leaf","picture":"leaf.png"})"); }, 1, "manifest.json", "requiresRewardedVideo"},
    {"video_flag_not_bool", [](const fs::path& f) { WithMiddle(f, Level("leaf", "leaf.png", "\"yes\"")); }, 1, "manifest.json", "not true or false"},
    {"theme_not_text", [](const fs::path& f) { WithMiddle(f, R"({"id":"leaf","picture":"leaf.png","requiresRewardedVideo":false,"theme":7})"); }, 1, "manifest.json", "\"theme\" is not a string"},
    {"climbs_out", [](const fs::path& f) { WithMiddle(f, Level("leaf", "../leaf.png")); }, 1, "manifest.json", "leaves the catalogue folder"},
    {"climbs_out_and_back", [](const fs::path& f) { WithMiddle(f, Level("leaf", "x/../leaf.png")); }, 1, "manifest.json", "leaves the catalogue folder"},
    {"absolute_path", [](const fs::path& f) { WithMiddle(f, Level("leaf", (f / "leaf.png").string())); }, 1, "manifest.json", "absolute"},
    {"not_png", [](const fs::path& f) { WithMiddle(f, Level("leaf", "leaf.jpg")); }, 1, "manifest.json", "not a .png"},
    {"link_out_of_folder",
     [](const fs::path& f) {
       fs::copy_file(f / "apple.png", f.parent_path() / "outside.png");
       fs::create_symlink(f.parent_path() / "outside.png", f / "outside.png");
       // The id matches the file name and the path has no "..", so the only thing left to refuse
       // is where the link leads.
       WithMiddle(f, Level("outside", "outside.png"));
     },
     1, "manifest.json", "leaves the catalogue folder"},
    {"id_not_file_name", [](const fs::path& f) { WithMiddle(f, Level("pear", "leaf.png")); }, 1, "manifest.json", "does not match"},
    {"duplicate_id", [](const fs::path& f) { WithMiddle(f, Level("apple", "apple.png")); }, 1, "manifest.json", "listed twice"},
    {"missing_picture", [](const fs::path& f) { fs::remove(f / "leaf.png"); }, 1, "leaf.png", "missing"},
    {"undecodable_picture", [](const fs::path& f) { WriteFile(f / "wave.png", "\x89PNG\r\n\x1a\nthis is no picture"); }, 2, "wave.png", "cannot decode"},
    {"empty_picture_file", [](const fs::path& f) { WriteFile(f / "apple.png", ""); }, 0, "apple.png", "cannot decode"},
    {"picture_too_large", [](const fs::path& f) { ASSERT_TRUE(engine::Picture(kMaxLevelPictureSide + 1, 4).SavePng(f / "wave.png")); }, 2, "wave.png", "larger than the limit of 256 x 256"},
};

class BadLevelTest : public CatalogueTest, public ::testing::WithParamInterface<BadLevelCase> {};

TEST_P(BadLevelTest, KeepsItsPlaceUnavailableWithOneErrorAndTheRestLoads) {
  const BadLevelCase& c = GetParam();
  c.breakIt(folder_);
  CatalogueLoadResult r = LoadCatalogue(folder_);
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.definitions.Count(), 3);
  const char* ids[] = {"apple", "leaf", "wave"};
  for (int i = 0; i < 3; ++i) {
    const DiamondLevel& level = r.definitions.diamondLevels[static_cast<size_t>(i)];
    // The id of the broken level is not compared, since its entry may hold none, as when it is
    // just the number 3.
    if (i != c.level) {
      EXPECT_TRUE(level.Available()) << i;
      EXPECT_EQ(level.LevelID(), ids[i]);
      continue;
    }
    EXPECT_FALSE(level.Available());
    EXPECT_EQ(level.texture, nullptr);
    EXPECT_NE(level.unavailable.find((folder_ / c.file).string()), std::string::npos) << level.unavailable;
    EXPECT_NE(level.unavailable.find(c.fragment), std::string::npos) << level.unavailable;
  }
  // Looks at every error line, so a second message about the same fault or a complaint about a
  // sound level fails the test.
  int errors = 0;
  for (const engine::LogLine& line : log_.Lines()) {
    if (line.level != engine::LogLevel::Error) continue;
    ++errors;
    EXPECT_NE(line.text.find((folder_ / c.file).string()), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.fragment), std::string::npos) << line.text;
  }
  EXPECT_EQ(errors, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadLevelTest, ::testing::ValuesIn(kBadLevels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, AssetDirFollowsTheEnvironment) {
  const char* before = std::getenv("FACET_ASSET_DIR");
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  const std::string saved = before ? before : "";
  fs::create_directories(root_ / "levels");
  // Moves the copy into the layout a lookup by name expects, levels/<name> under the asset folder;
  // folder_ no longer exists after this.
  fs::rename(folder_, root_ / "levels" / "mini");
  setenv("FACET_ASSET_DIR", root_.c_str(), 1);
  // From here on the checks are EXPECT, since a failing ASSERT would return before the variable is
  // restored.
  EXPECT_EQ(AssetDir(), root_);
  EXPECT_EQ(CatalogueFolder("mini"), root_ / "levels" / "mini");
  CatalogueLoadResult r = LoadCatalogueNamed("mini");
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.definitions.Count(), 3);

  // A variable that is set but empty counts as not set, so the compiled-in folder is used.
  setenv("FACET_ASSET_DIR", "", 1);
  EXPECT_EQ(AssetDir(), fs::path(FACET_ASSET_DIR));
  // A variable that was absent is removed again rather than left behind as an empty one.
  if (before) setenv("FACET_ASSET_DIR", saved.c_str(), 1);
  else unsetenv("FACET_ASSET_DIR");
}

}  // namespace
}  // namespace facet
