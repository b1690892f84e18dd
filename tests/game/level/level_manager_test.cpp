/*
 * Tests how the level manager walks a catalogue split into groups of six: which groups are open,
 * which level comes next, and how saved progress is repaired. A group opens when four levels of
 * the group before it are finished, when it was unlocked by video, or when one of its own levels
 * has progress. The fixture pairs an 18-level catalogue (groups 0 to 2) with empty save data, and
 * the tests change that data through State, Complete and Start before asking the manager. Two
 * tables drive the next-level and after-skip tests, and a further fixture checks saved section
 * layouts against a 4 x 4 picture.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_level_manager.h"

namespace facet {
namespace {

using M = DiamondLevelManager;

// Indices in videoLevels get the flag that keeps a level from autoplaying until it is unlocked.
// The ids are lv0, lv1 and so on, matching the zero-based position in the catalogue.
DiamondLevelDefinitions MakeCatalogue(int count, std::set<int> videoLevels = {}, int w = 4, int h = 4) {
  DiamondLevelDefinitions defs;
  for (int i = 0; i < count; ++i) {
    auto picture = std::make_shared<engine::Picture>(w, h);
    picture->name = "lv" + std::to_string(i);
    defs.diamondLevels.push_back(DiamondLevel{picture, videoLevels.count(i) != 0});
  }
  return defs;
}

class LevelManagerTest : public ::testing::Test {
 protected:
  // UnlockLevel and the stored last and next level go through the global preferences, so each test
  // needs a fresh store.
  void SetUp() override { engine::InstallPrefs(engine::PreferenceStore::OpenInMemory()); }

  // Looking up a state creates it when it is missing, so even a check made through this helper can
  // add an entry to data_.
  DiamondLevelState& State(int level) { return data_.GetStateFor(defs_.diamondLevels.at(level).LevelID()); }
  void Complete(std::initializer_list<int> levels) {
    for (int l : levels) State(l).SetCompleted(true);
  }
  void CompleteRange(int from, int to) {
    for (int l = from; l <= to; ++l) State(l).SetCompleted(true);
  }
  // One placed pixel is enough to count a level as started; a placement with no pixels is not.
  void Start(int level) { State(level).AddPixelToOrder({0}); }

  // Level 8 is the one video level and sits in group 1, which covers 6 to 11.
  DiamondLevelDefinitions defs_ = MakeCatalogue(18, {8});
  DiamondSaveData data_;
  engine::LogCapture log_;
};

// A level the catalogue could not load is never chosen as the next level nor autoplayed.
TEST_F(LevelManagerTest, UnavailableLevelsArePassedOver) {
  for (int i : {1, 2}) {
    DiamondLevel& level = defs_.diamondLevels[static_cast<size_t>(i)];
    // The id is taken while the picture that carries the name is still attached; the next line
    // drops it.
    level.unavailableID = level.LevelID();
    level.texture = nullptr;
    level.unavailable = "broken picture";
  }
  // Level 1 is unfinished, yet being unavailable it is not returned as the current level, and the
  // search moves past 2 to 3.
  EXPECT_EQ(M::GetNextLevelIndex(1, data_, defs_), 3);
  Complete({0});
  EXPECT_EQ(M::GetNextLevelIndex(0, data_, defs_), 3);
  EXPECT_EQ(M::GetLevelIndexAfterSkip(3, data_, defs_), 4);
  EXPECT_FALSE(M::CanAutoplayLevel(1, data_, defs_));
  EXPECT_TRUE(M::CanAutoplayLevel(3, data_, defs_));
  EXPECT_EQ(State(1).levelID, "lv1");  // its saved state keeps its id
}

TEST_F(LevelManagerTest, NoProgress) {
  EXPECT_FALSE(M::IsGroupLocked(0, data_, defs_));
  EXPECT_TRUE(M::IsGroupLocked(1, data_, defs_));
  EXPECT_TRUE(M::IsFirstPlay(data_));
  EXPECT_EQ(M::GetNextLevelIndex(0, data_, defs_), 0);
  EXPECT_EQ(M::GetLevelsCompleted(data_), 0);
}

// Three finished levels are one short of the threshold. The fourth opens group 1 only; group 2
// depends on progress in group 1.
TEST_F(LevelManagerTest, FourCompletedLevelsOpenTheNextGroup) {
  Complete({0, 1, 2});
  EXPECT_TRUE(M::IsGroupLocked(1, data_, defs_));
  Complete({3});
  EXPECT_FALSE(M::IsGroupLocked(1, data_, defs_));
  EXPECT_TRUE(M::IsGroupLocked(2, data_, defs_));
  EXPECT_EQ(M::GetNumberCompletedInGroup(0, data_, defs_), 4);
  EXPECT_FALSE(M::IsFirstPlay(data_));
  EXPECT_EQ(M::GetLevelsCompleted(data_), 4);
  // A replayed level (completed reset, previouslyCompleted kept) still counts.
  State(0).ResetProgress();
  EXPECT_EQ(M::GetNumberCompletedInGroup(0, data_, defs_), 4);
}

TEST_F(LevelManagerTest, GroupOpensByVideoOrByItsOwnProgress) {
  // A video unlock applies to one group and does not carry on to the next.
  data_.AddUnlockedGroup(1);
  EXPECT_FALSE(M::IsGroupLocked(1, data_, defs_));
  EXPECT_TRUE(M::IsGroupLocked(2, data_, defs_));

  Start(14);  // a started level opens group 2 whatever group 1 holds
  EXPECT_FALSE(M::IsGroupLocked(2, data_, defs_));
  EXPECT_EQ(M::GetNumberStartedInGroup(2, data_, defs_), 1);

  DiamondSaveData other;
  // lv13 lies in group 2 (12 to 17), so having been finished once opens that group while group 1
  // stays locked.
  other.GetStateFor("lv13").previouslyCompleted = true;
  EXPECT_FALSE(M::IsGroupLocked(2, other, defs_));
  EXPECT_TRUE(M::IsGroupLocked(1, other, defs_));

  // A state with an empty placement has placed nothing.
  DiamondSaveData empty;
  empty.GetStateFor("lv6").AddPixelToOrder({});
  EXPECT_TRUE(M::IsGroupLocked(1, empty, defs_));
}

// The three lists hold level or group indices applied to empty save data before the call; current
// is the level the search starts from. Both tables below share this layout.
struct NextLevelCase {
  const char* name;
  std::vector<int> completed;
  std::vector<int> started;
  std::vector<int> unlockedGroups;
  int current;
  int expected;
};

// With 0, 1 and 5 finished, group 0 has three, so level 6 is locked and the search returns to 2,
// the first unfinished level of the group. Finishing 2 as well makes four and gives 6. In the wrap
// case 16 is still unfinished, but five finished levels open the step past the end, which gives 0.
const NextLevelCase kNextLevel[] = {
    {"next_group_locked_returns_first_unfinished_of_group", {0, 1, 5}, {}, {}, 5, 2},
    {"next_group_opened_by_video", {0, 1, 5}, {}, {1}, 5, 6},
    {"next_group_opened_by_started_level", {0, 1, 5}, {6}, {}, 5, 6},
    {"next_group_opened_by_four_completed", {0, 1, 2, 5}, {}, {}, 5, 6},
    {"unfinished_current_level_is_returned", {}, {}, {}, 3, 3},
    {"finished_level_is_skipped", {3, 4}, {}, {}, 3, 5},
    {"rest_of_catalogue_finished_falls_back_to_zero", {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, {}, {}, 7, 0},
    // Level 17 closes group 2; the group after it has no levels and counts as locked until 4 of
    // group 2 are completed.
    {"last_level_with_group_unfinished", {17}, {}, {}, 17, 12},
    {"last_level_with_group_done_wraps_to_zero", {12, 13, 14, 15, 17}, {}, {}, 17, 0},
    {"last_level_itself_unfinished", {12, 13, 14, 15}, {}, {}, 17, 17},
    {"skips_into_the_next_group", {0, 1, 2, 3, 4, 5, 6}, {}, {}, 5, 7},
};

class NextLevelTest : public LevelManagerTest, public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(NextLevelTest, PicksTheLevelToPlayNext) {
  const NextLevelCase& c = GetParam();
  for (int l : c.completed) State(l).SetCompleted(true);
  for (int l : c.started) Start(l);
  for (int g : c.unlockedGroups) data_.AddUnlockedGroup(g);
  EXPECT_EQ(M::GetNextLevelIndex(c.current, data_, defs_), c.expected);
  // The manager logs this text on a path that none of the table's cases may reach, even where the
  // returned index is right.
  EXPECT_FALSE(log_.Contains("THIS SHOULD NEVER HAPPEN"));
}

// The row's name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NextLevelTest, ::testing::ValuesIn(kNextLevel),
                         [](const auto& info) { return std::string(info.param.name); });

// Skipping the unfinished level `current`: the level after it, as if it were finished, without
// the skip counting towards opening a group.
const NextLevelCase kAfterSkip[] = {
    {"next_in_group", {}, {}, {}, 0, 1},
    {"passes_over_finished_levels", {1, 2}, {}, {}, 0, 3},
    {"last_of_group_with_next_group_locked_goes_back_in_the_group", {0, 1, 2}, {}, {}, 5, 3},
    {"last_of_group_with_next_group_open", {0, 1, 2, 3}, {}, {}, 5, 6},
    {"last_of_catalogue_with_its_group_unfinished", {}, {}, {1, 2}, 17, 12},
    {"end_of_catalogue_falls_back_to_zero", {12, 13, 14, 15}, {}, {1, 2}, 17, 0},
};

// In the locked case 0, 1 and 2 are finished and 5 is skipped. Counting the skip would make four
// and open group 1; since it does not count, the answer is 3, the first unfinished level of group
// 0.
class AfterSkipTest : public LevelManagerTest, public ::testing::WithParamInterface<NextLevelCase> {};

TEST_P(AfterSkipTest, PicksTheLevelAfterTheSkippedOne) {
  const NextLevelCase& c = GetParam();
  for (int l : c.completed) State(l).SetCompleted(true);
  for (int l : c.started) Start(l);
  for (int g : c.unlockedGroups) data_.AddUnlockedGroup(g);
  EXPECT_EQ(M::GetLevelIndexAfterSkip(c.current, data_, defs_), c.expected);
  EXPECT_FALSE(State(c.current).previouslyCompleted) << "a skip finishes nothing";
  EXPECT_FALSE(log_.Contains("THIS SHOULD NEVER HAPPEN"));
}

INSTANTIATE_TEST_SUITE_P(Cases, AfterSkipTest, ::testing::ValuesIn(kAfterSkip),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelManagerTest, AutoplayAndUnlock) {
  EXPECT_TRUE(M::CanAutoplayLevel(0, data_, defs_));
  Complete({0});
  EXPECT_FALSE(M::CanAutoplayLevel(0, data_, defs_));

  // Level 8 is unfinished, but as a video level it also needs its own unlock, which is separate
  // from unlocking its group.
  EXPECT_FALSE(M::CanAutoplayLevel(8, data_, defs_));
  M::UnlockLevel(data_, "lv8");
  EXPECT_TRUE(M::CanAutoplayLevel(8, data_, defs_));
  // The unlock is written to the preferences at once. Searching for a fragment ties the test to
  // the order of these fields and their defaults, while leaving the rest of the record free.
  EXPECT_NE(engine::Prefs().GetString("LS").find(R"("levelID":"lv8","sectionsCompleted":[],"completed":false,)"
                                                 R"("previouslyCompleted":false,"width":0,"height":0,"sectionWidth":0,)"
                                                 R"("sectionHeight":0,"unlocked":true)"),
            std::string::npos);

  // Indices just outside the catalogue on either side give false instead of reaching into the
  // list.
  EXPECT_FALSE(M::CanAutoplayLevel(18, data_, defs_));
  EXPECT_FALSE(M::CanAutoplayLevel(-1, data_, defs_));
}

TEST_F(LevelManagerTest, CatalogueLookups) {
  // This lookup counts from 1 and keeps 0 for an id that is not found, unlike GetLevel, which
  // counts from 0. Subtract 1 before using its result as a position. Ids are case-sensitive.
  EXPECT_EQ(defs_.GetIndexForLevel("lv0"), 1);
  EXPECT_EQ(defs_.GetIndexForLevel("lv17"), 18);
  EXPECT_EQ(defs_.GetIndexForLevel("LV0"), 0);
  EXPECT_EQ(defs_.GetLevelByID("lv5"), &defs_.diamondLevels[5]);
  EXPECT_EQ(defs_.GetLevelByID("nope"), nullptr);
  // An index outside the catalogue falls back to the first level, the same one that 0 gives.
  for (int outside : {-1, 0, 18, 1000}) EXPECT_EQ(&defs_.GetLevel(outside), &defs_.diamondLevels[0]) << outside;
  EXPECT_EQ(&defs_.GetLevel(1), &defs_.diamondLevels[1]);
  EXPECT_EQ(&defs_.GetLevel(17), &defs_.diamondLevels[17]);
  EXPECT_EQ(defs_.GetGroupNameFor(0), "Level 1");
  EXPECT_EQ(defs_.GetGroupNameFor(11), "Level 12");

  DiamondLevelDefinitions none;
  // With no first level to fall back on, the result is a level without a texture, so callers can
  // test for that.
  EXPECT_EQ(none.GetLevel(3).texture, nullptr);
  EXPECT_EQ(none.GetIndexForLevel(""), 0);
}

TEST(LevelIndexTest, Arithmetic) {
  // Pixel coordinates count rows from the opposite end: in a 4 x 3 picture, pixel 5 is column 5 %
  // 4 = 1 and row 3 - 1 - 5 / 4 = 1, and pixel 0 lands in row 2.
  EXPECT_EQ(M::GetCoordinateForPixel(0, 4, 3), std::make_pair(0, 2));
  EXPECT_EQ(M::GetCoordinateForPixel(11, 4, 3), std::make_pair(3, 0));
  EXPECT_EQ(M::GetCoordinateForPixel(5, 4, 3), std::make_pair(1, 1));
  // This direction does not flip the row: 2 * 4 + 3 = 11, although pixel 11 was given as (3, 0)
  // above. The two functions are therefore not inverses of each other.
  EXPECT_EQ(M::GetPixelIndexFor(3, 2, 4, 3), 11);
  // A section's id is the index of its first pixel, here 2 * 4 + 2 = 10, and the next check turns
  // it back into (2, 2) without a flip.
  EXPECT_EQ(M::GetIndexForSection(2, 2, 4, 4), 10);
  EXPECT_EQ(M::GetCoordinateForSection(10, 4, 4), std::make_pair(2, 2));
  EXPECT_EQ(M::GetGroupForLevel(5), 0);
  EXPECT_EQ(M::GetGroupForLevel(6), 1);
  // Group starts are plain multiples of six and are not limited by a catalogue: 18 is one past the
  // last level of the fixture.
  EXPECT_EQ(M::GetStartIndexForGroup(3), 18);
}

class ValidateTest : public LevelManagerTest {
 protected:
  // A 4 x 4 picture in four 2 x 2 sections: ids 0, 2, 8, 10.
  DiamondLevelDefinitions square_ = MakeCatalogue(1, {}, 4, 4);
  DiamondLevelState state_{"lv0"};
  void SetUp() override {
    // The base version must still run, as it installs the preference store.
    LevelManagerTest::SetUp();
    // Two by two sections of two by two pixels cover the 4 x 4 picture exactly.
    state_.SetLevelDimensions(2, 2, 2, 2);
  }
  void Place(std::initializer_list<int> pixels) { state_.AddPixelToOrder(pixels); }
};

TEST_F(ValidateTest, RecordsSectionsWhosePixelsAreAllPlaced) {
  // Section 8 consists of pixels 8, 9, 12 and 13. With 13 missing there is nothing to record, and
  // true means that the state was left as it was.
  Place({8, 9, 12});
  EXPECT_TRUE(M::ValidateLevelState(state_, square_.diamondLevels[0]));
  Place({13});
  // False reports that the state was changed: section 8 has just been recorded. A second call
  // finds nothing more to do and returns true.
  EXPECT_FALSE(M::ValidateLevelState(state_, square_.diamondLevels[0]));
  EXPECT_EQ(state_.sectionsCompleted, std::vector<int>{8});
  EXPECT_FALSE(state_.completed);
  EXPECT_TRUE(M::ValidateLevelState(state_, square_.diamondLevels[0]));
}

TEST_F(ValidateTest, CompletesTheLevelWhenEverySectionIsDone) {
  // Sections already recorded count as done even though none of their pixels are in the placement
  // order. Only 8 and 10 have to be worked out from the pixels placed next.
  state_.SetSectionCompleted(0);
  state_.SetSectionCompleted(2);
  Place({8, 9, 12, 13, 10, 11, 14, 15});
  EXPECT_FALSE(M::ValidateLevelState(state_, square_.diamondLevels[0]));
  EXPECT_EQ(state_.sectionsCompleted, (std::vector<int>{0, 2, 8, 10}));
  EXPECT_TRUE(state_.completed);
  EXPECT_TRUE(state_.previouslyCompleted);
  EXPECT_TRUE(log_.Contains("Setting level completed: lv0"));
  EXPECT_TRUE(M::ValidateLevelState(state_, square_.diamondLevels[0]));
}

TEST_F(ValidateTest, LeavesUnusableLayoutsAlone) {
  struct Layout {
    int w, h, sw, sh;
  };
  // The first rows have a zero or negative size. 3 sections of 2 pixels make 6 columns and 2 of 3
  // make 6 rows, neither of which fits 4 x 4. The row with 2147483647 has a width whose product
  // does not fit a 32-bit int.
  for (Layout l : {Layout{0, 2, 2, 2}, Layout{2, 0, 2, 2}, Layout{-1, 2, 2, 2}, Layout{2, 2, 0, 2}, Layout{3, 2, 2, 2},
                   Layout{2, 2, 2, 3}, Layout{2147483647, 1, 2147483647, 1},
                   // smaller than the 4x4 picture: one placed pixel would make it look finished
                   Layout{1, 1, 1, 1}, Layout{1, 1, 2, 2}, Layout{2, 1, 2, 2}}) {
    DiamondLevelState s("lv0");
    s.SetLevelDimensions(l.w, l.h, l.sw, l.sh);
    // These pixels fill the first 2 x 2 section, so a layout wrongly accepted could show up as a
    // recorded section or a finished level.
    s.AddPixelToOrder({0, 1, 4, 5});
    EXPECT_TRUE(M::ValidateLevelState(s, square_.diamondLevels[0])) << l.w << "x" << l.h;
    EXPECT_TRUE(s.sectionsCompleted.empty());
    EXPECT_FALSE(s.completed);
  }
}

// The stored last and next level, left by another catalogue: a value that does not fit this one
// becomes its first playable unfinished level; a value that fits stays.
TEST_F(LevelManagerTest, StoredLevelsThatDoNotFitTheCatalogueAreSetToItsFirstPlayableOne) {
  Complete({0, 1});
  defs_.diamondLevels[3].texture = nullptr;  // a level the catalogue could not load
  defs_.diamondLevels[3].unavailable = "broken picture";
  struct Case {
    int stored;
    int expected;
  };
  // 18 levels: group 0 is 0-5 and open, groups 1 and 2 (6-17) are locked; level 2 is the first
  // unfinished one.
  const Case cases[] = {{50, 2}, {-1, 2}, {18, 2}, {7, 2}, {12, 2}, {3, 2}, {4, 4}, {0, 0}, {5, 5}};
  for (const Case& c : cases) {
    // Both keys get the same value, since each is checked and corrected.
    engine::Prefs().SetInt(DiamondData::kLastLevelKey, c.stored);
    engine::Prefs().SetInt(DiamondData::kNextLevelKey, c.stored);
    M::FitStoredLevels(data_, defs_);
    EXPECT_EQ(DiamondData::LastPlayed(), c.expected) << c.stored;
    EXPECT_EQ(DiamondData::NextLevelIndex(), c.expected) << c.stored;
  }
  // Once group 1 opens (four of group 0 finished), its levels fit.
  Complete({2, 4});
  engine::Prefs().SetInt(DiamondData::kLastLevelKey, 7);
  M::FitStoredLevels(data_, defs_);
  EXPECT_EQ(DiamondData::LastPlayed(), 7);
}

// Counting a group looks up each of its levels, so a plain question about group 1 leaves six new
// states, lv6 first. Code that relies on levelStates being empty must check it before asking.
TEST_F(LevelManagerTest, AskingAboutALevelCreatesItsState) {
  EXPECT_TRUE(data_.levelStates.empty());
  M::GetNumberCompletedInGroup(1, data_, defs_);
  EXPECT_EQ(data_.levelStates.size(), 6u);
  EXPECT_EQ(data_.levelStates.front().levelID, "lv6");
}

}  // namespace
}  // namespace facet
