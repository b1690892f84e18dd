/*
 * Checks which folder ShareFolder returns for pictures and videos. HOME and the XDG variables
 * point into a temporary folder, and the sources then change in turn: the desktop's
 * user-dirs.dirs, a data folder set for the run, and last the fallback under XDG_DATA_HOME.
 */
#include "game/gallery/share_folder.h"

#include <gtest/gtest.h>
#include <fstream>

#include "engine/storage/data_folder.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using facet::ShareFolder;
using facet::ShareKind;

class ShareFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    // An ofstream creates no directories, so config must exist before the test writes
    // user-dirs.dirs into it.
    fs::create_directories(root_ / "config");
  }
  void TearDown() override { engine::SetDataFolder({}); }
  TempFolder folder_{"facet_share_folder"};
  // Initialised from folder_, so it must stay declared after it.
  const fs::path root_ = folder_.path();
};

TEST_F(ShareFolderTest, TheDesktopsFoldersUnlessTheRunHasADataFolderOrTheDesktopNamesNone) {
  ScopedEnv home("HOME", (root_ / "home").c_str());
  ScopedEnv config("XDG_CONFIG_HOME", (root_ / "config").c_str());
  ScopedEnv data("XDG_DATA_HOME", (root_ / "data").c_str());
  std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_VIDEOS_DIR=\"/srv/films\"\n";
  EXPECT_EQ(ShareFolder(ShareKind::Picture), root_ / "home/Bilder/Facet");
  EXPECT_EQ(ShareFolder(ShareKind::Video), fs::path("/srv/films/Facet"));

  // The desktop's file is still in place here, so a run's data folder has to win over it.
  engine::SetDataFolder(root_ / "given");
  EXPECT_EQ(ShareFolder(ShareKind::Picture), root_ / "given/Pictures");
  EXPECT_EQ(ShareFolder(ShareKind::Video), root_ / "given/Videos");
  engine::SetDataFolder({});

  // A desktop that names the home folder itself (no pictures folder), or no file at all.
  std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME\"\n";
  EXPECT_EQ(ShareFolder(ShareKind::Picture), root_ / "data/facet/Pictures");
  fs::remove(root_ / "config" / "user-dirs.dirs");
  EXPECT_EQ(ShareFolder(ShareKind::Video), root_ / "data/facet/Videos");
}

}  // namespace
