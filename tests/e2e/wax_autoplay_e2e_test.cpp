// The wax mini-game played from the intro to the celebration: the facet binary run headless with
// --scene 3 --autoplay over a fresh data folder (pointer input only), checked through its log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;

class WaxAutoplayRun : public facet::e2e::FolderTest {
 protected:
  WaxAutoplayRun() : FolderTest("facet_wax") {}
  std::string Run() {
    const std::string args =
        "--headless --ads never --scene 3 --autoplay --frames 20000 --data-dir " + facet::e2e::Quoted(dir_.string());
    EXPECT_EQ(facet::e2e::RunFacet(args, dir_ / "stdout.txt", "FACET_LOG_CONSOLE=1"), 0) << args;
    return facet::e2e::ReadText(dir_ / "facet.log");
  }
};

TEST_F(WaxAutoplayRun, PlaysEveryPhaseInOrderPullsEveryHairAndLeavesForTheGalleryFromItsEndCard) {
  const std::string log = Run();
  size_t at = log.find("Loading scene 3 (Wax)");
  ASSERT_NE(at, std::string::npos) << log;
  for (const char* phase : {"Intro", "Apply_Wax", "Apply_QTips", "Remove_Wax", "Remove_QTips", "Celebrate"}) {
    const size_t next = log.find(std::string("Begin state: ") + phase, at);
    ASSERT_NE(next, std::string::npos) << phase << " after the one before\n" << log;
    at = next;
  }
  EXPECT_NE(log.find("Playign animation: Ouch"), std::string::npos);

  // Two strips of wax and two swabs came off, each with every hair it covered.
  const std::regex pulled(R"(Pulled the (wax|swab) (.+) off: (\d+) of (\d+) hairs snapped)");
  int wax = 0, swabs = 0;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), pulled); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    ((m[1] == "wax") ? wax : swabs) += 1;
    EXPECT_GT(std::stoi(m[4]), 0) << m[0];
    EXPECT_EQ(m[3], m[4]) << m[0];
  }
  EXPECT_EQ(wax, 2);
  EXPECT_EQ(swabs, 2);

  EXPECT_NE(log.find("The wax game is over: 0 hairs left", at), std::string::npos) << log;
  // Done on the end card is the last thing: opened at start-up, the game leaves for the gallery
  // and the run stops there.
  const size_t done = log.find("Wax autoplay: done", at);
  ASSERT_NE(done, std::string::npos) << log;
  const size_t lastLoad = log.rfind("Loading scene ");
  EXPECT_EQ(log.compare(lastLoad, 25, "Loading scene 1 (Gallery)"), 0) << log.substr(lastLoad, 60);
  EXPECT_GT(lastLoad, done);
  EXPECT_EQ(log.find("[error]", log.find("Loading scene 3 (Wax)")), std::string::npos) << log;

  // The phase traces keep their warning level in the log file; the console of an ordinary run
  // shows no warning.
  EXPECT_NE(log.find("[warning] Attempting to progress to: 0 of state: Intro"), std::string::npos);
  std::ifstream consoleFile(dir_ / "stdout.txt");
  std::stringstream console;
  console << consoleFile.rdbuf();
  EXPECT_NE(console.str().find("Facet stopped"), std::string::npos) << "the console was on";
  EXPECT_EQ(console.str().find("[warning]"), std::string::npos) << console.str();
}

}  // namespace
