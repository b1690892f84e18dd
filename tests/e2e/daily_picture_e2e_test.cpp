// The picture of the day from the command line: --level daily with FACET_TODAY picks one picture
// per date (another one on another date, the same one again on the same date), logs
// "daily picture ID for YYYY-MM-DD", and the autoplay paints it to its end, which keeps the day as
// finished under "DAILY" and leaves the day on that picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;

class DailyPictureRun : public facet::e2e::FolderTest {
 protected:
  DailyPictureRun() : FolderTest("facet_daily") {}
  /// Runs facet headless on `date` with `args`; the ids of every "daily picture ID for date" line
  /// this run added to the log, in order.
  std::vector<std::string> Run(const std::string& date, const std::string& args) {
    const std::string before = Log();
    const std::string run = "--headless --ads never --data-dir " + facet::e2e::Quoted(dir_.string()) + " " + args;
    EXPECT_EQ(facet::e2e::RunFacet(run, dir_ / "out.txt", "FACET_TODAY=" + date), 0) << run;
    const std::string added = Log().substr(before.size());
    std::vector<std::string> ids;
    const std::regex line("\\] daily picture ([a-z0-9_]+) for " + date + "\n");
    for (auto it = std::sregex_iterator(added.begin(), added.end(), line); it != std::sregex_iterator(); ++it)
      ids.push_back((*it)[1]);
    return ids;
  }
  std::string Log() const { return facet::e2e::ReadText(dir_ / "facet.log"); }
  std::unique_ptr<engine::PreferenceStore> Store() { return engine::PreferenceStore::Open(dir_ / "preferences.sqlite3"); }
};

TEST_F(DailyPictureRun, OneDatePicksOnePictureAndAnotherDateAnother) {
  const std::vector<std::string> first = Run("2027-01-02", "--level daily --frames 60");
  const std::vector<std::string> other = Run("2027-01-03", "--level daily --frames 60");
  const std::vector<std::string> again = Run("2027-01-02", "--level daily --frames 60");
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(other.size(), 1u);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(first[0], other[0]);
  EXPECT_EQ(first[0], again[0]);
  // The game plays it: its state is what the game scene loaded.
  auto store = Store();
  ASSERT_TRUE(store);
  const std::string save = store->GetString(facet::DiamondData::kLevelSaveKey);
  EXPECT_NE(save.find("\"levelID\":\"" + first[0] + "\""), std::string::npos) << save;
}

TEST_F(DailyPictureRun, AutoplayPaintsTheDaysPictureToItsEndAndTheDayKeepsIt) {
  const std::vector<std::string> played = Run("2027-01-02", "--level daily --autoplay --frames 40000");
  ASSERT_EQ(played.size(), 1u);
  const std::string log = Log();
  EXPECT_NE(log.find("Daily picture " + played[0] + " finished for 2027-01-02"), std::string::npos);
  EXPECT_NE(log.find("Autoplay: done"), std::string::npos);

  auto store = Store();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("DAILY"), R"({"2027-01-02":")" + played[0] + R"("})");
  std::optional<facet::DiamondSaveData> save =
      facet::DiamondSaveData::FromSaveString(store->GetString(facet::DiamondData::kLevelSaveKey));
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(save->GetStateFor(played[0]).completed);
  store.reset();

  // Finished, it stays the day's picture; the next day offers another.
  EXPECT_EQ(Run("2027-01-02", "--level daily --frames 60"), played);
  const std::vector<std::string> next = Run("2027-01-03", "--level daily --frames 60");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NE(next[0], played[0]);
}

}  // namespace
