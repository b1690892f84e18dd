#pragma once
// The picture of the day: a catalogue picture chosen from the date among those the player has not
// finished, the same one for the same date and the same progress. Days whose picture was finished
// are kept under the preference "DAILY" as {"YYYY-MM-DD": "level id", ...}; the days in a row
// among them make the player's streak.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/level/diamond_level_definitions.h"
#include "game/level/diamond_save_data.h"

namespace facet::daily_picture {

inline constexpr std::string_view kDailyKey = "DAILY";
/// The environment variable that sets today's date ("YYYY-MM-DD"), for tests.
inline constexpr const char* kTodayVariable = "FACET_TODAY";

/// Days since 1970-01-01 of a date written "YYYY-MM-DD" (years 1970 to 9999); none for anything
/// else, a day that does not exist (2027-02-29) included.
std::optional<int64_t> ParseDate(std::string_view text);
/// "YYYY-MM-DD" of a day counted from 1970-01-01.
std::string FormatDate(int64_t day);
/// Today: FACET_TODAY when it holds a date (anything else there is logged and ignored), else the
/// machine's local date.
int64_t Today();

/// The index of `day`'s picture: the available levels whose state is neither completed nor
/// previously completed, in catalogue order, and among them the one a hash of the day picks. When
/// every level is finished the pick is among all available ones; -1 when none is available.
/// Reading the states adds none to `data`.
int PickIndex(int64_t day, const DiamondSaveData& data, const DiamondLevelDefinitions& levels);
/// The day's picture as the gallery shows it: the picture finished on that day when there is
/// one (so that finishing it does not move the day on to another picture), else PickIndex.
int TodaysIndex(int64_t day, const DiamondSaveData& data, const DiamondLevelDefinitions& levels);

/// The days whose picture was finished, with the picture's id (a damaged record reads as none).
std::map<int64_t, std::string> FinishedDays();
/// Days in a row with a finished picture, ending today, or yesterday while today's is not
/// finished yet; 0 when yesterday's was not finished either.
int Streak(int64_t today, const std::map<int64_t, std::string>& finished);

/// The day's picture the next game scene plays (set by `--level daily` and the gallery's card).
void SetPending(int64_t day, std::string levelID);
void ClearPending();
/// Makes the day's picture (TodaysIndex of Today(), on the stored progress) the level the next
/// game scene plays: stores it as "NXL", sets it pending and logs "daily picture ID for
/// YYYY-MM-DD". Returns its index, or -1 (logged) when the catalogue has no available level.
int PrepareToday(const DiamondLevelDefinitions& levels);
/// When `levelID` is the pending day's picture, keeps that day as finished (flushed at once) and
/// clears the pending picture. Returns whether it did.
bool RecordIfPending(const std::string& levelID);

}  // namespace facet::daily_picture
