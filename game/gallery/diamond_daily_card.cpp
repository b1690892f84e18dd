/*
 * Fills the daily card once, in Start, from the gallery's level data and the set of finished days,
 * and hides the card when there is no gallery or no picture for today. LongDate and StreakLine
 * build its two texts from plain values. A tap asks for the day's level again and hands it to the
 * gallery as the selected level.
 */
#include "game/gallery/diamond_daily_card.h"

#include "engine/core/game_object.h"
#include "engine/i18n/translate.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/level/daily_picture.h"
#include "game/level/diamond_data.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {

std::string DiamondDailyCard::LongDate(int64_t day) {
  // Starts at Thursday because the index below is the day number modulo 7 and day 0 fell on a
  // Thursday.
  const std::string weekdays[] = {TrC("weekday", "Thursday"), TrC("weekday", "Friday"), TrC("weekday", "Saturday"),
                                  TrC("weekday", "Sunday"),   TrC("weekday", "Monday"), TrC("weekday", "Tuesday"),
                                  TrC("weekday", "Wednesday")};
  const std::string months[] = {TrC("month", "January"), TrC("month", "February"), TrC("month", "March"),
                                TrC("month", "April"),   TrC("month", "May"),      TrC("month", "June"),
                                TrC("month", "July"),    TrC("month", "August"),   TrC("month", "September"),
                                TrC("month", "October"), TrC("month", "November"), TrC("month", "December")};
  const std::string date = daily_picture::FormatDate(day);  // YYYY-MM-DD
  // Relies on the fixed-width date: the month is at offset 5 and the day at 8. stoi drops the
  // leading zero, so "02" is written as 2.
  const int month = std::stoi(date.substr(5, 2));
  const int dayOfMonth = std::stoi(date.substr(8, 2));
  // The second modulo keeps days before 1970 in range: day -1 gives 6, Wednesday. Day 20820 gives
  // 2, Saturday.
  const int64_t weekday = ((day % 7) + 7) % 7;  // 1970-01-01 was a Thursday
  // TRANSLATORS: the long date of the picture of the day; keep the names in braces, order them as
  // your language writes a date.
  return engine::i18n::Fill(Tr("{weekday} {day} {month} {year}"), {{"weekday", weekdays[weekday]},
                                                                   {"day", std::to_string(dayOfMonth)},
                                                                   {"month", months[month - 1]},
                                                                   {"year", date.substr(0, 4)}});
}

std::string DiamondDailyCard::StreakLine(int streak, bool paintedToday) {
  if (paintedToday) {
    return streak > 1 ? TrN("Painted today - %d day in a row", "Painted today - %d days in a row", streak)
                      : Tr("Painted today");
  }
  // Counts today as if painted: a streak of 3 asks the player to make it 4 days in a row.
  if (streak > 0) return TrN("Paint it to make it %d day in a row", "Paint it to make it %d days in a row", streak + 1);
  return Tr("A new picture every day");
}

void DiamondDailyCard::Start() {
  DiamondLevelSelectUI* gallery = DiamondLevelSelectUI::Instance();
  if (!gallery) {
    gameObject().SetActive(false);
    return;
  }
  const DiamondLevelDefinitions& levels = gallery->levelData();
  const int64_t today = daily_picture::Today();
  levelIndex_ = daily_picture::TodaysIndex(today, DiamondData::LoadLevelData(), levels);
  if (levelIndex_ < 0) {
    gameObject().SetActive(false);
    return;
  }
  // One set serves both the streak and the check for today, so the two parts of the line agree.
  const auto finished = daily_picture::FinishedDays();
  if (engine::Image* image = image_Picture.Get())
    image->SetPicture(levels.diamondLevels[static_cast<size_t>(levelIndex_)].texture);
  if (engine::Text* text = text_Date.Get()) text->SetText(LongDate(today));
  if (engine::Text* text = text_Streak.Get())
    text->SetText(StreakLine(daily_picture::Streak(today, finished), finished.count(today) > 0));
  if (engine::Button* button = button_Play.Get()) {
    button->onClick.AddListener([this] {
      DiamondLevelSelectUI* ui = DiamondLevelSelectUI::Instance();
      if (!ui) return;
      if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Button_Click);
      // Asked for at the tap instead of using levelIndex_ from Start; a negative index leaves the
      // gallery's selection as it was.
      const int index = daily_picture::PrepareToday(ui->levelData());
      if (index >= 0) ui->SetSelectedLevel(index);
    });
  }
}

}  // namespace facet
