/*
 * Checks the engine's reading of the desktop's user-dirs.dirs file against the real xdg-user-dir
 * tool, then where state is kept and how paths are shown to the player. The fixture points HOME
 * and XDG_CONFIG_HOME into a temporary folder. The tool runs as a child process and inherits them,
 * so it reads the same file as the engine.
 */
#include "engine/storage/user_folders.h"

#include <gtest/gtest.h>
#include <array>
#include <cstdio>
#include <fstream>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// What the desktop's own `xdg-user-dir NAME` prints with the environment as it is now.
std::string XdgUserDir(const std::string& name) {
  std::string out;
  FILE* pipe = popen(("xdg-user-dir " + name).c_str(), "r");
  if (!pipe) return "(xdg-user-dir did not run)";
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  pclose(pipe);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Only the config folder is created. The home folder never exists on disk, so the expected paths
// cannot depend on the folders being there.
class UserFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ / "config");
  }
  // Opening truncates, so each case sees only its own text, and the stream closes at the end of
  // the statement, before anything reads the file.
  void WriteDirs(const std::string& text) { std::ofstream(root_ / "config" / "user-dirs.dirs") << text; }
  TempFolder folder_{"facet_user_dirs"};
  // Members are initialised in the order declared: the folder must come before this path, and this
  // path before the two variables built from it.
  const fs::path root_ = folder_.path();
  ScopedEnv home_{"HOME", (root_ / "home").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (root_ / "config").c_str()};
};

// Every case agrees with xdg-user-dir, save that its "the home folder" (no such folder) is empty.
TEST_F(UserFoldersTest, ReadsTheFolderAsXdgUserDirDoes) {
  const std::string home = (root_ / "home").string();
  const struct {
    const char* file;
    const char* name;
    std::string expected;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "PICTURES", home + "/Pictures"},
      {"# the desktop's folders\nXDG_VIDEOS_DIR=\"/media/films\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "VIDEOS", "/media/films"},
      {"XDG_PICTURES_DIR=\"$HOME/My Pictures\"\n", "PICTURES", home + "/My Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "PICTURES", home + "/New"},
      {"#XDG_PICTURES_DIR=\"$HOME/Hidden\"\n", "PICTURES", ""},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", "PICTURES", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "PICTURES", ""},
      {"", "VIDEOS", ""},
  };
  for (const auto& c : cases) {
    WriteDirs(c.file);
    const fs::path got = engine::DesktopUserFolder(c.name);
    EXPECT_EQ(got.string(), c.expected) << c.file;
    std::string reference = XdgUserDir(c.name);
    while (reference.size() > 1 && reference.back() == '/') reference.pop_back();
    // For "$HOME/" the tool's answer loses its trailing slash, equals home and so counts as empty,
    // as the engine's answer must be.
    EXPECT_EQ(reference == home ? "" : reference, c.expected) << "xdg-user-dir on: " << c.file;
  }
  // A missing file is a different case from the empty one in the table, with the same empty
  // result.
  fs::remove(root_ / "config" / "user-dirs.dirs");
  EXPECT_EQ(engine::DesktopUserFolder("PICTURES"), fs::path());
}

TEST_F(UserFoldersTest, StateFolderAndPathsForThePlayer) {
  {
    ScopedEnv state("XDG_STATE_HOME", "/var/tmp/state");
    EXPECT_EQ(engine::StateFolder(), fs::path("/var/tmp/state/facet"));
  }
  // The cast gives all three elements one type; a bare nullptr would stop the list's type from
  // being deduced.
  for (const char* unusable : {"relative/state", "", static_cast<const char*>(nullptr)}) {
    ScopedEnv state("XDG_STATE_HOME", unusable);
    EXPECT_EQ(engine::StateFolder(), root_ / "home" / ".local/state/facet") << (unusable ? unusable : "(unset)");
  }
  const std::string home = (root_ / "home").string();
  // The home part becomes "~" only where it ends at a slash or at the end of the path.
  EXPECT_EQ(engine::PathForPlayer(home + "/Pictures/Facet"), "~/Pictures/Facet");
  EXPECT_EQ(engine::PathForPlayer(home), "~");
  EXPECT_EQ(engine::PathForPlayer(home + "er/Pictures"), home + "er/Pictures");  // not below the home folder
  EXPECT_EQ(engine::PathForPlayer("/media/films/Facet"), "/media/films/Facet");
}

}  // namespace
