/*
 * Tests the picture of the day: dates become day numbers since 1970, a day number and the save
 * data give a catalogue index, and finishing that picture stores the day that the streak counts.
 * Each test starts on an in-memory preference store with no pending picture, because both live
 * outside the fixture and would carry over. PrepareToday has to run before RecordIfPending, which
 * accepts only the id that was prepared. Day 20820, used in several tests, is 2027-01-02.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "game/level/daily_picture.h"
#include "game/level/diamond_data.h"

namespace facet {
namespace {

namespace daily = daily_picture;

// The picture's name serves as the level id, so index 7 is found in the save data as lv7.
DiamondLevelDefinitions Catalogue(int count) {
  DiamondLevelDefinitions defs;
  for (int i = 0; i < count; ++i) {
    auto picture = std::make_shared<engine::Picture>(4, 4);
    picture->name = "lv" + std::to_string(i);
    defs.diamondLevels.push_back(DiamondLevel{picture});
  }
  return defs;
}

class DailyPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    daily::ClearPending();
  }
  // The variable belongs to the process, so a date left set would reach the tests that run after
  // this one.
  void TearDown() override { unsetenv(daily::kTodayVariable); }
  void Finish(int level) { data_.GetStateFor(defs_.diamondLevels.at(level).LevelID()).SetCompleted(true); }

  DiamondLevelDefinitions defs_ = Catalogue(12);
  DiamondSaveData data_;
  engine::LogCapture log_;
};

// Days counted by hand: 1970 to 2027 hold 57 years, 14 of them leap years (1972 ... 2024).
struct DateCase {
  const char* text;
  int64_t day;  // -1: not a date
};
// 2027-01-01 is 57 * 365 + 14 = 20819. The refused rows include days missing from the calendar, a
// month without its leading zero, other separators, trailing text, a date before 1970 and, in the
// last row, a letter O in the year.
const DateCase kDates[] = {
    {"1970-01-01", 0},      {"2000-03-01", 11017},  {"2024-02-29", 19782}, {"2027-01-01", 20819},
    {"2027-01-02", 20820},  {"2027-12-31", 21183},  {"2027-02-29", -1},    {"2024-02-30", -1},
    {"2027-13-01", -1},     {"2027-00-10", -1},     {"2027-01-00", -1},    {"2027-1-02", -1},
    {"2027/01/02", -1},     {"1969-12-31", -1},     {"", -1},              {"2027-01-02x", -1},
    {"2O27-01-02", -1},
};

TEST_F(DailyPictureTest, DatesReadAndWriteAsDaysSince1970) {
  for (const DateCase& c : kDates) {
    const std::optional<int64_t> day = daily::ParseDate(c.text);
    if (c.day < 0) {
      EXPECT_FALSE(day.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(day.has_value()) << c.text;
    EXPECT_EQ(*day, c.day) << c.text;
    EXPECT_EQ(daily::FormatDate(c.day), c.text);
  }
}

TEST_F(DailyPictureTest, TodayComesFromTheEnvironmentWhenItHoldsADate) {
  setenv(daily::kTodayVariable, "2027-01-02", 1);
  EXPECT_EQ(daily::Today(), 20820);
  setenv(daily::kTodayVariable, "tomorrow", 1);
  // Day 20000 is 2024-10-04, so this holds on a machine whose clock is later than that.
  EXPECT_GT(daily::Today(), 20000);  // the machine's date
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "FACET_TODAY is not a date YYYY-MM-DD: \"tomorrow\"; using today's date"));
}

TEST_F(DailyPictureTest, PickIsStableForADayAndNeverAFinishedPicture) {
  std::set<int> picks;
  for (int64_t day = 20820; day < 20840; ++day) {
    const int pick = daily::PickIndex(day, data_, defs_);
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, defs_.Count());
    EXPECT_EQ(daily::PickIndex(day, data_, defs_), pick);
    picks.insert(pick);
  }
  // Twenty days do not all land on a few pictures.
  EXPECT_GE(picks.size(), 6u);
  EXPECT_TRUE(data_.levelStates.empty()) << "picking added states to the record";

  // With a single unfinished picture left the day no longer matters: ten different days all give
  // 7.
  for (int i = 0; i < defs_.Count(); ++i) {
    if (i != 7) Finish(i);
  }
  for (int64_t day = 20820; day < 20830; ++day) EXPECT_EQ(daily::PickIndex(day, data_, defs_), 7);
  Finish(7);
  const int afterAll = daily::PickIndex(20820, data_, defs_);
  EXPECT_GE(afterAll, 0) << "with everything finished a picture is still offered";
}

TEST_F(DailyPictureTest, UnavailableLevelsAreNeverPicked) {
  for (int i = 0; i < defs_.Count(); ++i) {
    if (i != 3) defs_.diamondLevels[static_cast<size_t>(i)].unavailable = "broken";
  }
  for (int64_t day = 20820; day < 20830; ++day) EXPECT_EQ(daily::PickIndex(day, data_, defs_), 3);
  // -1 means that nothing in the catalogue can be played; finishing every picture does not lead to
  // it.
  defs_.diamondLevels[3].unavailable = "broken";
  EXPECT_EQ(daily::PickIndex(20820, data_, defs_), -1);
}

struct StreakCase {
  const char* name;
  std::set<int> daysAgo;  // finished days, counted back from today
  int streak;
};
// An unfinished today does not break a run that ends yesterday, so {1, 2} gives 2, while {2, 3}
// gives 0 because yesterday is missing too. In {0, 1, 3, 4} the count stops at the gap two days
// ago.
const StreakCase kStreaks[] = {
    {"none", {}, 0},
    {"today", {0}, 1},
    {"today_and_two_before", {0, 1, 2}, 3},
    {"yesterday_run_while_today_is_open", {1, 2}, 2},
    {"a_gap_ends_it", {0, 1, 3, 4}, 2},
    {"nothing_since_two_days", {2, 3}, 0},
};

TEST_F(DailyPictureTest, StreakCountsDaysInARow) {
  const int64_t today = 20820;
  for (const StreakCase& c : kStreaks) {
    std::map<int64_t, std::string> finished;
    for (int ago : c.daysAgo) finished[today - ago] = "lv0";
    EXPECT_EQ(daily::Streak(today, finished), c.streak) << c.name;
  }
}

TEST_F(DailyPictureTest, FinishingThePendingPictureKeepsTheDayAndTheDayKeepsItsPicture) {
  setenv(daily::kTodayVariable, "2027-01-02", 1);
  const int index = daily::PrepareToday(defs_);
  ASSERT_GE(index, 0);
  const std::string id = defs_.diamondLevels[static_cast<size_t>(index)].LevelID();
  EXPECT_EQ(DiamondData::NextLevelIndex(), index);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "daily picture " + id + " for 2027-01-02"));

  // A wrong id is refused without using up the pending picture, so the right id still succeeds
  // afterwards. That success does use it up, and the next call returns false.
  EXPECT_FALSE(daily::RecordIfPending(id == "lv0" ? "lv1" : "lv0"));
  EXPECT_TRUE(daily::FinishedDays().empty());
  EXPECT_TRUE(daily::RecordIfPending(id));
  EXPECT_FALSE(daily::RecordIfPending(id)) << "recorded twice";
  EXPECT_EQ(daily::FinishedDays(), (std::map<int64_t, std::string>{{20820, id}}));
  EXPECT_EQ(engine::Prefs().GetString("DAILY"), R"({"2027-01-02":")" + id + R"("})");

  // The finished picture stays the day's picture; the pick alone would move on to another.
  Finish(index);
  EXPECT_NE(daily::PickIndex(20820, data_, defs_), index);
  EXPECT_EQ(daily::TodaysIndex(20820, data_, defs_), index);
  EXPECT_EQ(daily::Streak(20820, daily::FinishedDays()), 1);
}

TEST_F(DailyPictureTest, ADamagedRecordReadsAsNoFinishedDays) {
  // The third record is valid JSON with two bad entries: a date whose value is not a string, and a
  // string under a key that is not a date. Neither may count as a finished day.
  for (const char* stored : {"not json", "[1,2]", R"({"2027-01-02":5,"nonsense":"lv1"})"}) {
    engine::Prefs().SetString("DAILY", stored);
    EXPECT_TRUE(daily::FinishedDays().empty()) << stored;
  }
}

}  // namespace
}  // namespace facet
