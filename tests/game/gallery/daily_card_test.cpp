/*
 * Checks the daily card at the head of the gallery list: its date and streak texts, the picture it
 * offers and what a tap on it starts. The current day comes from an environment variable that the
 * fixture pins to 2 January 2027, and past days from a stored preference, which is written before
 * the gallery opens. A tap stores the picked level for the game and leaves a pending record, which
 * finishing that level turns into a painted day.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/template.h"
#include "game/gallery/diamond_daily_card.h"
#include "game/level/daily_picture.h"
#include "gallery_fixture.h"

namespace facet {
namespace {

using testing::Catalogue;
using testing::GalleryTest;

class DailyCardTest : public GalleryTest {
 protected:
  DailyCardTest() { setenv(daily_picture::kTodayVariable, "2027-01-02", 1); }
  ~DailyCardTest() override {
    // The variable and the pending record belong to the whole process, so without this cleanup
    // they would carry over into later tests.
    unsetenv(daily_picture::kTodayVariable);
    daily_picture::ClearPending();
  }
  DiamondDailyCard* Card() {
    const auto cards = engine::FindObjectsOfType<DiamondDailyCard>(true);
    // Null stands for no card and for several, so the callers' null check also catches a
    // duplicate.
    return cards.size() == 1 ? cards[0] : nullptr;
  }
  DiamondLevelDefinitions catalogue_ = Catalogue(12);
};

// Weekdays from a calendar: 1 January 1970 and 29 February 2024 were Thursdays, 1 January 2000 and
// 2 January 2027 Saturdays.
TEST(DailyCardText, LongDatesAndStreakLines) {
  EXPECT_EQ(DiamondDailyCard::LongDate(0), "Thursday 1 January 1970");
  // The argument counts days from 1 January 1970: 30 years x 365 + 7 leap days = 10957.
  EXPECT_EQ(DiamondDailyCard::LongDate(10957), "Saturday 1 January 2000");
  EXPECT_EQ(DiamondDailyCard::LongDate(19782), "Thursday 29 February 2024");
  EXPECT_EQ(DiamondDailyCard::LongDate(20820), "Saturday 2 January 2027");
  EXPECT_EQ(DiamondDailyCard::StreakLine(0, false), "A new picture every day");
  // While today is unpainted, the line promises one day more than the streak: 2 gives 3.
  EXPECT_EQ(DiamondDailyCard::StreakLine(2, false), "Paint it to make it 3 days in a row");
  EXPECT_EQ(DiamondDailyCard::StreakLine(1, true), "Painted today");
  EXPECT_EQ(DiamondDailyCard::StreakLine(4, true), "Painted today - 4 days in a row");
}

TEST_F(DailyCardTest, ShowsTheDaysPictureFirstAndATapPlaysIt) {
  Open(catalogue_);
  DiamondDailyCard* card = Card();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->gameObject().activeInHierarchy());
  EXPECT_EQ(card->transform().GetSiblingIndex(), 0) << "the card is first in the list";
  const int index = card->LevelIndex();
  ASSERT_GE(index, 0);
  ASSERT_LT(index, 12);
  EXPECT_EQ(card->image_Picture->sprite().picture, catalogue_.diamondLevels[static_cast<size_t>(index)].texture);
  EXPECT_EQ(card->text_Date->text(), "Saturday 2 January 2027");
  EXPECT_EQ(card->text_Streak->text(), "A new picture every day");

  card->button_Play->Press();
  StepSeconds(1.0f);
  EXPECT_EQ(ActiveScene(), 2);
  EXPECT_EQ(DiamondData::NextLevelIndex(), index);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "daily picture lvl" + std::to_string(index) + " for 2027-01-02"));
  // Finishing that level now keeps the day.
  EXPECT_TRUE(daily_picture::RecordIfPending("lvl" + std::to_string(index)));
}

struct StreakCase {
  const char* name;
  const char* stored;  // the DAILY preference
  const char* line;
  int shownLevel;  // -1: whatever the pick is
};
// Seen from 2 January, yesterday alone is a streak of 1, so painting makes it 2; 30 December
// leaves two empty days before today, so that streak is gone.
const StreakCase kStreaks[] = {
    {"yesterday_painted", R"({"2027-01-01":"lvl3"})", "Paint it to make it 2 days in a row", -1},
    {"today_painted", R"({"2027-01-02":"lvl5","2027-01-01":"lvl3"})", "Painted today - 2 days in a row", 5},
    {"old_days_only", R"({"2026-12-30":"lvl3"})", "A new picture every day", -1},
};

class DailyCardStreakTest : public DailyCardTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(DailyCardStreakTest, ShowsTheStreakAndKeepsAPaintedDaysPicture) {
  engine::Prefs().SetString(daily_picture::kDailyKey, GetParam().stored);
  Open(catalogue_);
  DiamondDailyCard* card = Card();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->text_Streak->text(), GetParam().line);
  if (GetParam().shownLevel >= 0) {
    EXPECT_EQ(card->LevelIndex(), GetParam().shownLevel);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyCardStreakTest, ::testing::ValuesIn(kStreaks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace facet
