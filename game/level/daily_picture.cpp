/*
 * Turns a date into a day number, picks a catalogue level from it and records the day once that
 * level is finished. PrepareToday ties the steps together: it reads the date, finds the index,
 * stores it for the next game scene and marks the day and level as pending. RecordIfPending later
 * matches a finished level against that pending pair and writes the date to the preferences.
 * FinishedDays reads the record back for TodaysIndex, and its map is the form Streak takes. The
 * pending pair is held in memory alone, so it does not survive a restart.
 */
#include "game/level/daily_picture.h"

#include <cstdlib>
#include <ctime>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"

namespace facet::daily_picture {
namespace {

// Days from the civil date and back, on the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as the end of the year before, which puts the leap day last and
  // keeps the month formula free of leap years.
  y -= m <= 2;
  // Splits time into 400-year blocks of 146097 days; the adjustment makes the division round down
  // for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: 1 March gives 0 and 1 January gives 306.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day number of 1970-01-01 counted from 1 March of year 0, so that date comes out
  // as 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A mix of the day's number whose low bits all depend on every bit of it, so that days in a row
// pick pictures far apart.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A level without a state counts as unfinished, and the first state with the id decides.
bool Finished(const DiamondSaveData& data, const std::string& id) {
  for (const DiamondLevelState& s : data.levelStates) {
    if (s.levelID == id) return s.completed || s.previouslyCompleted;
  }
  return false;
}

struct Pending {
  int64_t day = 0;
  std::string levelID;
};
Pending& ThePending() {
  static Pending pending;
  return pending;
}

}  // namespace

std::optional<int64_t> ParseDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Returns -1 at the first character that is not a digit, which the range checks below refuse
  // along with real values out of range.
  auto number = [&](size_t from, size_t count) -> int {
    int v = 0;
    for (size_t i = from; i < from + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const int y = number(0, 4), m = number(5, 2), d = number(8, 2);
  if (y < 1970 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int last = kDays[m - 1] + (m == 2 && IsLeap(y) ? 1 : 0);
  if (d > last) return std::nullopt;
  return DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
}

std::string FormatDate(int64_t day) {
  // The inverse of DaysFromCivil.
  const int64_t z = day + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far before dividing by 365. For day 0, doe is 135080, which
  // gives year 369 of its block; the lines below then reach day 306, month 1, day 1 and the year
  // 1970.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
  char out[16];
  std::snprintf(out, sizeof out, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return out;
}

int64_t Today() {
  // An empty variable counts as unset and is passed over without a warning.
  if (const char* set = std::getenv(kTodayVariable); set && *set) {
    if (std::optional<int64_t> day = ParseDate(set)) return *day;
    engine::log::Warning(std::string(kTodayVariable) + " is not a date YYYY-MM-DD: \"" + set + "\"; using today's date");
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday));
}

int PickIndex(int64_t day, const DiamondSaveData& data, const DiamondLevelDefinitions& levels) {
  std::vector<int> open, available;
  for (int i = 0; i < levels.Count(); ++i) {
    const DiamondLevel& level = levels.diamondLevels[static_cast<size_t>(i)];
    if (!level.Available()) continue;
    available.push_back(i);
    if (!Finished(data, level.LevelID())) open.push_back(i);
  }
  const std::vector<int>& from = open.empty() ? available : open;
  if (from.empty()) return -1;
  // The pick depends on the size of the list as well as the day: a hash of 17 takes position 2 of
  // five open levels but position 1 of four.
  return from[Mix(static_cast<uint64_t>(day)) % from.size()];
}

int TodaysIndex(int64_t day, const DiamondSaveData& data, const DiamondLevelDefinitions& levels) {
  // The record is consulted first because finishing the day's picture shortens the open list and
  // would shift the pick.
  const std::map<int64_t, std::string> finished = FinishedDays();
  if (auto it = finished.find(day); it != finished.end()) {
    // The lookup result is used as a position counted from 1, hence the subtraction; 0 or less
    // falls through to a fresh pick.
    if (const int index = levels.GetIndexForLevel(it->second); index > 0) return index - 1;
  }
  return PickIndex(day, data, levels);
}

std::map<int64_t, std::string> FinishedDays() {
  std::map<int64_t, std::string> days;
  // With exceptions turned off, text that does not parse yields a discarded value, which fails the
  // object test and gives an empty map. Single entries with a bad date or a non-string id are
  // skipped.
  const nlohmann::json stored = nlohmann::json::parse(engine::Prefs().GetString(kDailyKey, "{}"), nullptr, false);
  if (!stored.is_object()) return days;
  for (const auto& [date, id] : stored.items()) {
    const std::optional<int64_t> day = ParseDate(date);
    if (day && id.is_string()) days[*day] = id.get<std::string>();
  }
  return days;
}

int Streak(int64_t today, const std::map<int64_t, std::string>& finished) {
  // With days 97, 98 and 99 finished and today 100, counting starts at 99 and gives 3; without 99
  // it gives 0.
  int64_t day = finished.count(today) ? today : today - 1;
  int streak = 0;
  while (finished.count(day)) {
    ++streak;
    --day;
  }
  return streak;
}

int PrepareToday(const DiamondLevelDefinitions& levels) {
  // Read once, so the pick and the pending day agree even if midnight passes in between.
  const int64_t today = Today();
  const int index = TodaysIndex(today, DiamondData::LoadLevelData(), levels);
  if (index < 0) {
    engine::log::Error("There is no picture of the day: the catalogue has no level to play");
    return -1;
  }
  const std::string& id = levels.diamondLevels[static_cast<size_t>(index)].LevelID();
  DiamondData::SetNextLevelIndex(index);
  SetPending(today, id);
  engine::log::Info("daily picture " + id + " for " + FormatDate(today));
  return index;
}

void SetPending(int64_t day, std::string levelID) { ThePending() = {day, std::move(levelID)}; }
void ClearPending() { ThePending() = {}; }

bool RecordIfPending(const std::string& levelID) {
  Pending& pending = ThePending();
  // Another level leaves the pending pair in place, so the day's picture can still be recorded
  // afterwards.
  if (pending.levelID.empty() || pending.levelID != levelID) return false;
  nlohmann::json stored = nlohmann::json::parse(engine::Prefs().GetString(kDailyKey, "{}"), nullptr, false);
  // A damaged record is replaced by an empty object, since a date cannot be added to a value that
  // is not one.
  if (!stored.is_object()) stored = nlohmann::json::object();
  stored[FormatDate(pending.day)] = levelID;
  engine::Prefs().SetString(kDailyKey, stored.dump());
  engine::Prefs().Flush();
  engine::log::Info("Daily picture " + levelID + " finished for " + FormatDate(pending.day));
  // Comes last because the lines above still read the pending day; a second call for the same
  // level then returns false.
  ClearPending();
  return true;
}

}  // namespace facet::daily_picture
