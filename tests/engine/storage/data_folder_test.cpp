/*
 * Checks which folder DataFolder picks from the explicit choice, XDG_DATA_HOME and HOME, and what
 * is reported when that folder cannot be made. The choice outlives a single call, so the fixture
 * clears it before and after each test. Every path used lies under a temporary folder that is
 * removed at the end.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>

#include "engine/core/log.h"
#include "support/scoped_env.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "facet_data_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    SetDataFolder({});
  }
  void TearDown() override {
    SetDataFolder({});
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  fs::path root_;
};

TEST_F(DataFolderTest, ResolutionOrder) {
  const std::string home = (root_ / "home").string();
  const std::string xdg = (root_ / "xdg").string();
  struct Case {
    const char* name;
    const char* xdgValue;
    const char* chosen;
    fs::path expected;
  };
  const Case cases[] = {
      {"home", nullptr, nullptr, root_ / "home/.local/share/facet"},
      {"empty xdg", "", nullptr, root_ / "home/.local/share/facet"},
      {"relative xdg", "relative/dir", nullptr, root_ / "home/.local/share/facet"},
      {"xdg", xdg.c_str(), nullptr, root_ / "xdg/facet"},
      {"option wins", xdg.c_str(), "chosen", root_ / "chosen"},
  };
  // Keeps the folders created by the fallback cases inside root_, away from the real home.
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgValue);
    SetDataFolder(c.chosen ? root_ / c.chosen : fs::path());
    EXPECT_EQ(DataFolder(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected)) << "created on first use";
  }
}

TEST_F(DataFolderTest, FolderThatCannotBeCreatedIsReported) {
  // A regular file as parent makes creation fail even for root, whom permission bits would not
  // stop.
  std::ofstream(root_ / "file") << "x";
  const fs::path blocked = root_ / "file" / "facet";
  SetDataFolder(blocked);

  std::string error;
  EXPECT_FALSE(EnsureDataFolder(&error));
  EXPECT_NE(error.find(blocked.string()), std::string::npos) << error;

  LogCapture capture;
  // The path is still returned; the failure goes to the log.
  EXPECT_EQ(DataFolder(), blocked);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, error));

  SetDataFolder(root_ / "file");  // an existing file is not a folder
  EXPECT_FALSE(EnsureDataFolder(&error));
  EXPECT_NE(error.find((root_ / "file").string()), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
