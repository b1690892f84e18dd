/*
 * Checks how reports about sections, levels and tool or colour changes turn into numbered
 * missions, which are sent as events and saved as JSON under the "ANA" preference. The first
 * report for a painting opens an entry with the next mission number, later reports reuse it, and
 * finishing the painting removes it. Most tests call the component's handlers and read the layer's
 * recent events or the stored record. The last two log to the layer directly and check the file it
 * writes, including its rotation.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/storage/preference_store.h"
#include "game/flow/diamond_game_manager.h"
#include "game/services/diamond_analytics.h"
#include "game/services/quillo_manager.h"
#include "game/services/reachability.h"
#include "tests/game/services/services_fixture.h"

namespace facet {
namespace {

/// The analytics component of a game scene, with the events the layer received.
class AnalyticsTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    // Fixes the network state, so the "online" parameter does not depend on the machine running
    // the test. TearDown clears it again, or the override would reach later tests.
    SetNetworkReachableOverride(true);
    StartLayer();
    analytics_ = engine::GameObject::Create("Analytics")->AddComponent<DiamondAnalytics>();
  }
  void TearDown() override { SetNetworkReachableOverride(std::nullopt); }

  // Needs at least one recorded event, since it takes the last element without a check.
  const VexaManager::EventRecord& LastEvent() { return Layer().RecentEvents().back(); }
  // Returns -1 for a parameter that is missing or not an integer. Expected values here are 0 or
  // more, so neither case can pass as a match.
  int64_t IntParam(const VexaManager::EventRecord& e, std::string_view key) {
    const VexaValue* v = e.parameters.Find(key);
    return v && std::holds_alternative<int64_t>(*v) ? std::get<int64_t>(*v) : -1;
  }
  // An empty result keeps a missing flag apart from one that is false, so a comparison with false
  // fails if the parameter was not sent.
  std::optional<bool> BoolParam(const VexaManager::EventRecord& e, std::string_view key) {
    const VexaValue* v = e.parameters.Find(key);
    if (!v || !std::holds_alternative<bool>(*v)) return std::nullopt;
    return std::get<bool>(*v);
  }

  DiamondAnalytics* analytics_ = nullptr;
};

TEST_F(AnalyticsTest, FirstSectionOfANewPaintingOpensMissionOne) {
  analytics_->Initialize();
  EXPECT_TRUE(log_.Contains("Null save string analytics"));
  analytics_->HandleSectionStarted("cat", 7);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "HANDLE SECTION STARTED! 7 cat"));
  EXPECT_EQ(analytics_->data.missionCount, 1);
  ASSERT_EQ(Layer().RecentEvents().size(), 1u);
  const auto& e = LastEvent();
  EXPECT_EQ(e.name, "missionStarted");
  EXPECT_EQ(e.targets, 4);
  EXPECT_FALSE(e.timed);
  EXPECT_FALSE(e.internal);
  std::vector<std::string> keys;
  // The keys are compared as a list, so their order is checked along with their presence.
  for (const auto& [k, v] : e.parameters.entries()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"missionID", "paintingID", "online", "paintingIndex", "missionType",
                                            "sectionID"}));
  EXPECT_EQ(IntParam(e, "missionID"), 1);
  EXPECT_EQ(IntParam(e, "sectionID"), 1);
  EXPECT_EQ(IntParam(e, "online"), 1);
  EXPECT_EQ(std::get<std::string>(*e.parameters.Find("paintingID")), "cat");
  EXPECT_EQ(std::get<std::string>(*e.parameters.Find("missionType")), "continue");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "New game? False"));
  // Pins the stored text exactly, member order included. The record keeps the game's own section
  // number, 7, while the event carries its position, 1.
  EXPECT_EQ(engine::Prefs().GetString("ANA"),
            R"({"missionCount":1,"entries":[{"missionID":1,"textureName":"cat","sectionsBegun":[7],)"
            R"("sectionsCompleted":[],"segmentsBegun":[],"segmentsCompleted":[]}]})");
}

TEST_F(AnalyticsTest, SectionIdsArePositionsAmongTheSectionsBegun) {
  // Section 4 is begun first and gets 1, section 0 gets 2, and beginning 4 again finds its old
  // position instead of adding a third. Completing section 0 therefore reports 2.
  for (int section : {4, 0, 4}) analytics_->HandleSectionStarted("cat", section);
  std::vector<int64_t> ids;
  for (const auto& e : Layer().RecentEvents()) ids.push_back(IntParam(e, "sectionID"));
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 1}));
  analytics_->HandleSectionCompleted("cat", 0);
  EXPECT_EQ(IntParam(LastEvent(), "sectionID"), 2);
}

TEST_F(AnalyticsTest, EachSectionCompletesOnceAndTheChangeFlagsCoverOneCompletion) {
  analytics_->HandleSectionStarted("cat", 0);
  analytics_->HandleSectionStarted("cat", 8);
  analytics_->HandleColorChange();
  analytics_->HandleSectionCompleted("cat", 0);
  // Completing the same section again sends no event, which is why only two completions are
  // counted below.
  analytics_->HandleSectionCompleted("cat", 0);
  analytics_->HandleSectionCompleted("cat", 8);
  // These pointers refer to the layer's own event records, so they are used up before the test
  // logs anything more.
  std::vector<const VexaManager::EventRecord*> completed;
  for (const auto& e : Layer().RecentEvents())
    if (e.name == "missionCompleted") completed.push_back(&e);
  ASSERT_EQ(completed.size(), 2u);
  // The colour change goes out with the first completion and is cleared by it, so the second
  // reports false.
  EXPECT_EQ(BoolParam(*completed[0], "colorChange"), true);
  EXPECT_EQ(BoolParam(*completed[0], "toolChange"), false);
  EXPECT_EQ(BoolParam(*completed[1], "colorChange"), false);
  analytics_->HandleToolChange();
  analytics_->HandleSectionStarted("dog", 1);
  analytics_->HandleSectionCompleted("dog", 1);
  EXPECT_EQ(BoolParam(LastEvent(), "toolChange"), true);  // flags carry across levels
  // The tool change was reported with that completion: the next one carries no change.
  analytics_->HandleSectionStarted("dog", 2);
  analytics_->HandleSectionCompleted("dog", 2);
  EXPECT_EQ(BoolParam(LastEvent(), "toolChange"), false);
  EXPECT_EQ(BoolParam(LastEvent(), "colorChange"), false);
}

// Cat takes mission 1 and dog mission 2. Finishing cat removes its entry but does not give the
// number back, so the replay gets 3. Its sections are also counted afresh, which makes section 9
// number 1.
TEST_F(AnalyticsTest, FinishedPaintingClosesItsMissionAndAReplayOpensTheNext) {
  analytics_->HandleSectionStarted("cat", 3);
  analytics_->HandleSectionStarted("dog", 5);
  analytics_->HandleSectionCompleted("cat", 3);
  const size_t events = Layer().RecentEvents().size();
  analytics_->HandleLevelCompleted("cat");
  EXPECT_EQ(Layer().RecentEvents().size(), events);  // no event for a finished painting
  ASSERT_EQ(analytics_->data.entries.size(), 1u);
  EXPECT_EQ(analytics_->data.entries[0].textureName, "dog");

  analytics_->HandleSectionStarted("cat", 9);
  EXPECT_EQ(IntParam(LastEvent(), "missionID"), 3);
  EXPECT_EQ(IntParam(LastEvent(), "sectionID"), 1);

  // A painting finished without any report still takes a mission number.
  analytics_->HandleLevelCompleted("bird");
  EXPECT_EQ(analytics_->data.missionCount, 4);
}

TEST_F(AnalyticsTest, RecordSurvivesTheStoreAndUnreadableTextStartsAFreshOne) {
  analytics_->HandleSectionStarted("cat", 2);
  analytics_->HandleSectionCompleted("cat", 2);
  const std::string stored = engine::Prefs().GetString("ANA");
  const DiamondAnalyticsRecord loaded = analytics_->LoadData();
  EXPECT_EQ(loaded, analytics_->data);
  EXPECT_TRUE(log_.Contains("Successfully loaded analytics"));
  EXPECT_TRUE(log_.Contains(stored));

  // These cover broken syntax, a string for a number, a number too large for 32 bits, a fraction
  // in a list of integers, an object for a list, and a list at the top level. Each must give a
  // default record, not a partly filled one.
  for (const char* bad : {"{not json", R"({"missionCount":"3"})", R"({"missionCount":4294967296})",
                          R"({"entries":[{"sectionsBegun":[1.5]}]})", R"({"entries":{}})", "[]"}) {
    SCOPED_TRACE(bad);
    engine::Prefs().SetString("ANA", bad);
    // Cleared on each round, so the warning found below belongs to this text and not to an earlier
    // one.
    log_.Clear();
    EXPECT_EQ(analytics_->LoadData(), DiamondAnalyticsRecord{});
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Bad load analytics!"));
  }
  // Missing members keep their defaults.
  engine::Prefs().SetString("ANA", R"({"missionCount":5})");
  EXPECT_EQ(analytics_->LoadData().missionCount, 5);
}

TEST_F(AnalyticsTest, PaintingIndexAndMissionTypeComeFromTheCatalogueAndTheController) {
  auto* quillo = engine::GameObject::Create("QuilloManager")->AddComponent<QuilloManager>();
  quillo->SetEnabled(false);
  // Positions in the catalogue are reported from 1, so "cat", the second picture, must come out as
  // 2.
  for (const char* id : {"apple", "cat"}) {
    auto picture = std::make_shared<engine::Picture>(2, 2);
    picture->name = id;
    quillo->levels_Fast.diamondLevels.push_back({picture, false});
  }
  auto* game = engine::GameObject::Create("Game")->AddComponent<DiamondGameManager>();
  game->SetIsNewGame(true);
  SetNetworkReachableOverride(false);
  analytics_->HandleSectionStarted("cat", 0);
  EXPECT_EQ(IntParam(LastEvent(), "paintingIndex"), 2);
  EXPECT_EQ(IntParam(LastEvent(), "online"), 0);
  EXPECT_EQ(std::get<std::string>(*LastEvent().parameters.Find("missionType")), "new");
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "New game? True"));
}

TEST(VexaAnalyticsFile, EventsAreAppendedAsJsonLines) {
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  const auto dir = std::filesystem::temp_directory_path() / "facet_analytics_lines";
  // The folder has a fixed name and events are appended, so lines left from an earlier run would
  // spoil the count.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Runtime rt;
  VexaConfig config = testing::ServicesTest::QuickConfig();
  config.analyticsFile = dir / "analytics.jsonl";
  rt.Get<VexaManager>().Configure(config);
  rt.Get<VexaManager>().Initialize();
  VexaParameters p;
  p.Set("missionID", int64_t{3});
  // The quotes inside the value check that it is escaped when written and comes back unchanged.
  p.Set("paintingID", std::string("cat \"quoted\""));
  p.Set("colorChange", true);
  VexaAnalytics::LogEvent(4, "missionCompleted", p, false, false);
  p.Set("missionID", int64_t{4});
  VexaAnalytics::LogEvent(4, "missionStarted", p, false, false);

  // The runtime is still alive here, so the events must have reached the file by the time LogEvent
  // returned.
  std::ifstream in(config.analyticsFile);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "missionCompleted");
  EXPECT_EQ(lines[0]["targets"], 4);
  EXPECT_EQ(lines[0]["parameters"]["paintingID"], "cat \"quoted\"");
  EXPECT_EQ(lines[0]["parameters"]["colorChange"], true);
  EXPECT_EQ(lines[1]["parameters"]["missionID"], 4);
  EXPECT_TRUE(lines[1]["time"].is_string());
}

// The file is kept to its size: past it the events go on in a new file and the one before is
// kept as analytics.1.jsonl; older ones go. A new file is the player's own (0600).
TEST(VexaAnalyticsFile, TheFileIsRotatedAtItsSizeAndIsPrivate) {
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  const auto dir = std::filesystem::temp_directory_path() / "facet_analytics_rotate";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Runtime rt;
  VexaConfig config = testing::ServicesTest::QuickConfig();
  config.analyticsFile = dir / "analytics.jsonl";
  // Small enough that 60 events overflow the current file and the kept one together, which forces
  // the oldest events out.
  config.analyticsFileBytes = 1000;
  rt.Get<VexaManager>().Configure(config);
  rt.Get<VexaManager>().Initialize();
  const auto lines = [](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<int> ids;
    for (std::string line; std::getline(in, line);) ids.push_back(nlohmann::json::parse(line)["parameters"]["n"]);
    return ids;
  };
  for (int n = 0; n < 60; ++n) {
    VexaParameters p;
    p.Set("n", int64_t{n});
    VexaAnalytics::LogEvent(4, "missionStarted", p, false, false);
    // Checked after each event, so the limit has to hold all the time. The switch to a new file
    // must come before the write that would exceed it.
    ASSERT_LE(std::filesystem::file_size(config.analyticsFile), 1000u) << n;
  }
  const std::vector<int> current = lines(config.analyticsFile), before = lines(dir / "analytics.1.jsonl");
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(current.back(), 59);
  // Consecutive numbers across the two files show that no event is lost or written twice at the
  // switch.
  EXPECT_EQ(before.back() + 1, current.front()) << "the kept file ends where the new one starts";
  EXPECT_LT(before.size() + current.size(), 60u) << "older events are gone";
  // Masks the mode down to its permission bits, then requires read and write for the owner and
  // nothing for anyone else.
  EXPECT_EQ(std::filesystem::status(config.analyticsFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace facet
