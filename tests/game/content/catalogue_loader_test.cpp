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

const fs::path kMini = fs::path(FACET_TEST_DATA) / "catalogues" / "mini";

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Level(const std::string& id, const std::string& picture, const std::string& video = "false") {
  return R"({"id":")" + id + R"(","picture":")" + picture + R"(","requiresRewardedVideo":)" + video + "}";
}

std::string Manifest(const std::string& levels) { return R"({"catalogue":"mini","levels":[)" + levels + "]}"; }

// A private copy of the fixture catalogue that a test may break.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = fs::temp_directory_path() / ("facet_catalogue_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(root_);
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
  EXPECT_EQ(d.groupNames, std::vector<std::string>{"Level 1"});
  EXPECT_EQ(d.GetIndexForLevel("wave"), 3);

  const engine::Picture& leaf = *d.diamondLevels[1].texture;
  EXPECT_EQ(leaf.Width(), 4);
  EXPECT_EQ(leaf.Height(), 6);
  EXPECT_EQ(leaf.name, "leaf");
  // The top row of the leaf is "..GG": rows are numbered from the bottom.
  EXPECT_EQ(leaf.GetPixel(0, 5).A8(), 0);
  EXPECT_EQ(leaf.GetPixel(3, 5), engine::Color::FromBytes(40, 180, 60));
  EXPECT_EQ(leaf.GetPixel(0, 0), engine::Color::FromBytes(240, 220, 40));
}

struct BrokenCase {
  const char* name;
  std::function<void(const fs::path& folder)> breakIt;
  const char* file;      // the file the error must name
  const char* fragment;  // and what it must say
};

const BrokenCase kBroken[] = {
    {"missing_manifest", [](const fs::path& f) { fs::remove(f / "manifest.json"); }, "manifest.json", "missing"},
    {"not_json", [](const fs::path& f) { WriteFile(f / "manifest.json", "{\"levels\": [oops"); }, "manifest.json", "not valid JSON"},
    {"not_an_object", [](const fs::path& f) { WriteFile(f / "manifest.json", "[]"); }, "manifest.json", "not a JSON object"},
    {"no_levels", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"catalogue":"mini"})"); }, "manifest.json", "\"levels\""},
    {"no_catalogue_name", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"levels":[]})"); }, "manifest.json", "\"catalogue\""},
    {"empty_levels", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest("")); }, "manifest.json", "no levels"},
    {"levels_not_array", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"catalogue":"mini","levels":{}})"); }, "manifest.json", "not an array"},
    {"group_names_not_text", [](const fs::path& f) { WriteFile(f / "manifest.json", R"({"catalogue":"mini","groupNames":[1],"levels":[]})"); }, "manifest.json", "groupNames"},
    {"level_not_object", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest("3")); }, "manifest.json", "level 0 is not an object"},
    {"id_not_text", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(R"({"id":1,"picture":"apple.png","requiresRewardedVideo":false})")); }, "manifest.json", "\"id\" is not a string"},
    {"video_flag_missing", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(R"({"id":"apple","picture":"apple.png"})")); }, "manifest.json", "requiresRewardedVideo"},
    {"video_flag_not_bool", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("apple", "apple.png", "\"yes\""))); }, "manifest.json", "not true or false"},
    {"climbs_out", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("apple", "../apple.png"))); }, "manifest.json", "leaves the catalogue folder"},
    {"climbs_out_and_back", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("apple", "x/../apple.png"))); }, "manifest.json", "leaves the catalogue folder"},
    {"absolute_path", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("apple", (f / "apple.png").string()))); }, "manifest.json", "absolute"},
    {"not_png", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("apple", "apple.jpg"))); }, "manifest.json", "not a .png"},
    {"link_out_of_folder",
     [](const fs::path& f) {
       fs::copy_file(f / "apple.png", f.parent_path() / "outside.png");
       fs::create_symlink(f.parent_path() / "outside.png", f / "outside.png");
       WriteFile(f / "manifest.json", Manifest(Level("outside", "outside.png")));
     },
     "manifest.json", "leaves the catalogue folder"},
    {"id_not_file_name", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("pear", "apple.png"))); }, "manifest.json", "does not match"},
    {"duplicate_id", [](const fs::path& f) { WriteFile(f / "manifest.json", Manifest(Level("apple", "apple.png") + "," + Level("apple", "apple.png"))); }, "manifest.json", "listed twice"},
    {"missing_picture", [](const fs::path& f) { fs::remove(f / "leaf.png"); }, "leaf.png", "missing"},
    {"undecodable_picture", [](const fs::path& f) { WriteFile(f / "wave.png", "\x89PNG\r\n\x1a\nthis is no picture"); }, "wave.png", "cannot decode"},
    {"empty_picture_file", [](const fs::path& f) { WriteFile(f / "apple.png", ""); }, "apple.png", "cannot decode"},
};

class BrokenCatalogueTest : public CatalogueTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCatalogueTest, IsAClearErrorNamingTheFile) {
  GetParam().breakIt(folder_);
  CatalogueLoadResult r = LoadCatalogue(folder_);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.definitions.Count(), 0);
  EXPECT_NE(r.error.find((folder_ / GetParam().file).string()), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(GetParam().fragment), std::string::npos) << r.error;
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Cannot load the level catalogue: " + r.error));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenCatalogueTest, ::testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueTest, AssetDirFollowsTheEnvironment) {
  const char* before = std::getenv("FACET_ASSET_DIR");
  const std::string saved = before ? before : "";
  fs::create_directories(root_ / "levels");
  fs::rename(folder_, root_ / "levels" / "mini");
  setenv("FACET_ASSET_DIR", root_.c_str(), 1);
  EXPECT_EQ(AssetDir(), root_);
  EXPECT_EQ(CatalogueFolder("mini"), root_ / "levels" / "mini");
  CatalogueLoadResult r = LoadCatalogueNamed("mini");
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.definitions.Count(), 3);

  setenv("FACET_ASSET_DIR", "", 1);
  EXPECT_EQ(AssetDir(), fs::path(FACET_ASSET_DIR));
  if (before) setenv("FACET_ASSET_DIR", saved.c_str(), 1);
  else unsetenv("FACET_ASSET_DIR");
}

}  // namespace
}  // namespace facet
