/*
 * Checks that DiamondData keeps its flags and numbers in the installed engine::PreferenceStore
 * under fixed keys. A table of getters and setters drives the same checks over the boolean
 * settings, and the tests read the keys through engine::Prefs() to see past the getters. The last
 * test installs a store backed by a file and reads that file through a second store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"

namespace facet {
namespace {

struct BoolProperty {
  const char* key;
  bool defaultValue;
  std::function<bool()> get;
  std::function<void(bool)> set;
};

const BoolProperty kBools[] = {
    {"HAPTICS", true, DiamondData::UseHaptics, DiamondData::SetUseHaptics},
    {"TUTORIAL", false, DiamondData::HasShownTutorial, DiamondData::SetHasShownTutorial},
    {"TAP_TUTORIAL", false, DiamondData::HasShownTapTutorial, DiamondData::SetHasShownTapTutorial},
    {"RATEUS", false, DiamondData::HasShownRateUs, DiamondData::SetHasShownRateUs},
    {"AUDIO", true, DiamondData::UseAudio, DiamondData::SetUseAudio},
    {"UT", true, DiamondData::UseTexture, DiamondData::SetUseTexture},
    {"GS", true, DiamondData::UseGreyscale, DiamondData::SetUseGreyscale},
    {"AC", false, DiamondData::UseAlternateCamera, DiamondData::SetUseAlternateCamera},
};

class DiamondDataTest : public ::testing::Test {
 protected:
  // The installed store is shared by the whole process, so a new empty one keeps values from
  // carrying over between tests.
  void SetUp() override { engine::InstallPrefs(engine::PreferenceStore::OpenInMemory()); }
};

TEST_F(DiamondDataTest, EmptyStoreReadsEveryDefault) {
  for (const BoolProperty& p : kBools) EXPECT_EQ(p.get(), p.defaultValue) << p.key;
  EXPECT_EQ(DiamondData::LastPlayed(), 0);
  EXPECT_EQ(DiamondData::NextLevelIndex(), 0);
}

TEST_F(DiamondDataTest, BoolsAreStoredAsOneAndZeroAndOnlyOneReadsTrue) {
  for (const BoolProperty& p : kBools) {
    p.set(true);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine::Prefs().GetInt(p.key, -1), 1) << p.key;
    EXPECT_TRUE(p.get()) << p.key;
    p.set(false);
    EXPECT_EQ(engine::Prefs().GetInt(p.key, -1), 0) << p.key;
    EXPECT_FALSE(p.get()) << p.key;
    // A getter that tested for non-zero would read both of these as true.
    for (int stored : {2, -1}) {
      engine::Prefs().SetInt(p.key, stored);
      EXPECT_FALSE(p.get()) << p.key << " stored as " << stored;
    }
  }
}

TEST_F(DiamondDataTest, IntegersUseTheirKeys) {
  DiamondData::SetLastPlayed(7);
  DiamondData::SetNextLevelIndex(12);
  EXPECT_EQ(engine::Prefs().GetInt("LAST_LEVEL"), 7);
  EXPECT_EQ(engine::Prefs().GetInt("NXL"), 12);
  EXPECT_EQ(DiamondData::LastPlayed(), 7);
  EXPECT_EQ(DiamondData::NextLevelIndex(), 12);
}

// Every setter flushes: a second store opened on the same file sees the values at once.
TEST(DiamondDataFileTest, EverySetterReachesTheFileAtOnce) {
  // The process id keeps test runs at the same time from sharing one file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("facet_diamond_data_" + std::to_string(getpid()) + ".db");
  std::filesystem::remove(file);
  std::string error;
  auto store = engine::PreferenceStore::Open(file, &error);
  ASSERT_TRUE(store) << error;
  engine::InstallPrefs(std::move(store));

  // Writing the opposite of the default means an unwritten key cannot pass: HAPTICS defaults to
  // true, so 0 is expected below, and a missing key would read -1.
  for (const BoolProperty& p : kBools) p.set(!p.defaultValue);
  DiamondData::SetLastPlayed(3);
  DiamondData::SetNextLevelIndex(4);
  DiamondSaveData data;
  data.AddUnlockedGroup(2);
  DiamondData::SaveLevelData(data);

  // The writing store is still installed and open, so a flush on closing cannot account for the
  // values found.
  auto reader = engine::PreferenceStore::Open(file, &error);
  ASSERT_TRUE(reader) << error;
  for (const BoolProperty& p : kBools) EXPECT_EQ(reader->GetInt(p.key, -1), p.defaultValue ? 0 : 1) << p.key;
  EXPECT_EQ(reader->GetInt("LAST_LEVEL"), 3);
  EXPECT_EQ(reader->GetInt("NXL"), 4);
  EXPECT_EQ(reader->GetString("LS"), R"({"levelStates":[],"unlockedGroups":[2]})");

  // Both stores let go of the file before it is removed together with its -wal and -shm side
  // files.
  reader.reset();
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
}  // namespace facet
