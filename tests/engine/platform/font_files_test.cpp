/*
 * Checks which file engine::FindFontFile picks, using small files under a temporary root and
 * environment variables set through ScopedEnv. The fixture owns the root and fills it; each test
 * points the variables there before searching.
 */
#include "engine/platform/desktop/font_files.h"

#include <gtest/gtest.h>
#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class FontFilesTest : public testing::Test {
 protected:
  // A failed assertion here makes gtest skip the test body, so nothing is written or removed
  // through an empty path.
  void SetUp() override { ASSERT_FALSE(root_.empty()); }
  void Put(const std::string& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "font";
  }
  TempFolder folder_{"facet_fonts"};
  // Must stay declared after folder_, since members are initialised in declaration order.
  const fs::path root_ = folder_.path();
};

TEST_F(FontFilesTest, TheFirstDataFolderHoldingTheFileWinsAtAnyDepth) {
  const struct {
    std::vector<std::string> files;  // below the test's root; a trailing '/' makes a folder
    const char* found;               // expected, below the root; "" for none
  } cases[] = {
      {{"b/fonts/truetype/x/Face.ttf"}, "b/fonts/truetype/x/Face.ttf"},
      {{"b/fonts/Face.ttf", "a/fonts/deep/er/Face.ttf"}, "a/fonts/deep/er/Face.ttf"},
      {{"a/fonts/Face.ttf", "home/fonts/Face.ttf"}, "home/fonts/Face.ttf"},
      {{"a/fonts/Face.ttf/", "b/fonts/Face.ttf"}, "b/fonts/Face.ttf"},
      {{"a/fonts/Other.ttf", "a/Face.ttf"}, ""},
  };
  // The relative entry sits in the middle, so finding b's file also shows that the search carries
  // on past it.
  const std::string dirs = (root_ / "a").string() + ":relative/ignored:" + (root_ / "b").string();
  ScopedEnv dataDirs("XDG_DATA_DIRS", dirs.c_str());
  ScopedEnv dataHome("XDG_DATA_HOME", (root_ / "home").c_str());
  for (const auto& c : cases) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const std::string& f : c.files) {
      if (f.back() == '/') fs::create_directories(root_ / f);
      else Put(f);
    }
    const fs::path found = engine::FindFontFile("Face.ttf");
    // An empty `found` expects an empty path; root_ / "" would not be empty.
    EXPECT_EQ(found, *c.found ? root_ / c.found : fs::path()) << c.files[0];
  }
}

TEST_F(FontFilesTest, UnsetVariablesMeanTheUsualFolders) {
  ScopedEnv dataDirs("XDG_DATA_DIRS", nullptr);
  ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", root_.c_str());
  Put(".local/share/fonts/Face.ttf");
  EXPECT_EQ(engine::FindFontFile("Face.ttf"), root_ / ".local/share/fonts/Face.ttf");
  // The system's DejaVu Sans, which the game's texts are set in, is found in /usr/share/fonts.
  const fs::path system = engine::FindFontFile("DejaVuSans.ttf");
  // Searching backwards from position 0 can match only at the start, so 0 means the path has this
  // prefix.
  EXPECT_EQ(system.string().rfind("/usr/share/fonts/", 0), 0u) << system;
}

}  // namespace
