/*
 * Checks how remote switches and service settings reach the game. The first tests give values to
 * the layer, complete the fetch, fill the switch table and then look up keys. The next group
 * writes a JSON file and reads it back into values and a config, including broken, oversized and
 * missing files. The last ones check that launch flags win over the file and which texts the ads
 * flag accepts. Logged lines are part of the expected behaviour in most of these tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/services/quillo_remote_config.h"
#include "game/scenes/launch_options.h"
#include "game/services/vexa.h"
#include "tests/game/services/services_fixture.h"

namespace facet {
namespace {

using testing::ServicesTest;
using RemoteConfigTest = ServicesTest;

/// Fills the table from these remote values (the fetch has completed).
void FillFrom(VexaManager& layer, std::map<std::string, std::string> values) {
  // The order matters. The values must be configured before the layer starts, and the fetch must
  // be complete before the table is filled from it.
  layer.Configure(ServicesTest::QuickConfig(), std::move(values));
  layer.Initialize();
  layer.CompleteRemoteFetch(true);
  QuilloRemoteConfig::InitializeQuilloRemoteConfig();
}

// One switch with its remote text and the answer and log line expected for it.
struct BoolCase {
  const char* key;
  const char* text;  ///< nullptr: no remote value
  bool expected;
  const char* line;  ///< a line that must be logged
};

// "TRUE" and " false " show that case and outer spaces do not matter. "1" and "0" count as true
// and false too, but are logged as string values.
TEST_F(RemoteConfigTest, RemoteTextIsReadAsBooleanOneOrZeroElseTheDefault) {
  const BoolCase cases[] = {
      {"input_Fast", "TRUE", true, "Returning remote bool value : input_Fast , True"},
      {"level_Quick", " false ", false, "Returning remote bool value : level_Quick , False"},
      {"inter_ColorSegment", "0", false, "Returning remote string value : inter_ColorSegment , 0"},
      {"ftue_SkipMenu", "1", true, "Returning remote string value : ftue_SkipMenu , 1"},
      {"delay_Highlight", nullptr, false,
       "Can't find firebase value for key delay_Highlight, returning default value (False)"},
  };
  std::map<std::string, std::string> values;
  // A key without text is left out of the map altogether, which is not the same as sending an
  // empty string.
  for (const BoolCase& c : cases)
    if (c.text) values[c.key] = c.text;
  FillFrom(Layer(), values);
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(c.key);
    // Ask with the opposite default: the table must answer.
    EXPECT_EQ(QuilloRemoteConfig::GetRemoteConfigValue(c.key, !c.expected), c.expected);
    EXPECT_TRUE(log_.Contains(c.line));
  }
  // Four remote values were supplied, yet there are six entries: the fill goes through its own set
  // of switches and not through the values that arrived.
  EXPECT_EQ(log_.Count("SetDefaultConfig:: Enter"), 6);
}

// "yes" and "2" are neither boolean words nor 1 or 0. Each lookup passes the opposite of the
// expected answer, so a pass shows that the table's own default was used and not the caller's.
TEST_F(RemoteConfigTest, UnreadableTextGivesTheDefaultWithBothLines) {
  FillFrom(Layer(), {{"level_Quick", "yes"}, {"input_Fast", "2"}});
  EXPECT_TRUE(QuilloRemoteConfig::GetRemoteConfigValue("level_Quick", false));
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning,
                            "Can't parse firebase value yes for key level_Quick, returning default value (True)"));
  EXPECT_TRUE(log_.Contains("SetDefaultConfig:: Exit: Key = level_Quick Value =True"));
  EXPECT_FALSE(QuilloRemoteConfig::GetRemoteConfigValue("input_Fast", true));
  EXPECT_TRUE(log_.Contains("SetDefaultConfig:: Exit: Key = input_Fast Value =False"));
}

// The log must show the remote False although the lookup answers true, so the forced value is
// applied after the remote one has been read.
TEST_F(RemoteConfigTest, FastDiamondsAreForcedOnButTheRemoteValueIsStillRead) {
  FillFrom(Layer(), {{"diamond_Fast", "false"}});
  EXPECT_TRUE(QuilloRemoteConfig::GetRemoteConfigValue("diamond_Fast", false));
  EXPECT_TRUE(log_.Contains("Returning remote bool value : diamond_Fast , False"));
}

// A completed fetch is not enough. Until the table is filled, a lookup returns its second
// argument, even where the remote value says the opposite.
TEST_F(RemoteConfigTest, LookupsBeforeTheTableIsFilledGiveTheCallersDefault) {
  StartLayer(QuickConfig(), {{"level_Quick", "false"}, {"ftue_SkipMenu", "true"}});
  Layer().CompleteRemoteFetch(true);
  EXPECT_TRUE(QuilloRemoteConfig::GetRemoteConfigValue("level_Quick", true));
  EXPECT_FALSE(QuilloRemoteConfig::GetRemoteConfigValue("ftue_SkipMenu", false));
  EXPECT_FALSE(QuilloRemoteConfig::GetRemoteConfigValue("no_such_switch", false));
  QuilloRemoteConfig::InitializeQuilloRemoteConfig();
  // The same key now gives the remote false. The unknown key below still follows the caller, as it
  // is not in the table.
  EXPECT_FALSE(QuilloRemoteConfig::GetRemoteConfigValue("level_Quick", true));
  EXPECT_TRUE(QuilloRemoteConfig::GetRemoteConfigValue("no_such_switch", true));
}

// ---------------------------------------------------------------------------------------------
// The remote-values file

class RemoteValuesFileTest : public ServicesTest {
 protected:
  std::filesystem::path Write(const std::string& text) {
    // The folder carries the running test's name, so tests do not overwrite each other's file.
    // Within one test the path is the same each time, so a later call replaces the earlier text.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("facet_remote_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "remote_values.json";
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the path is returned.
    std::ofstream(file) << text;
    return file;
  }
};

// Booleans, numbers and strings all become text, while null and lists are skipped. For the
// services, "never" as a fetch delay becomes a negative number, and an unusable entry does not
// stop the ones around it from being applied.
TEST_F(RemoteValuesFileTest, ValuesOfEveryJsonTypeAndServiceSettings) {
  VexaConfig config;
  const VexaFileContents contents = ReadVexaFile(
      Write(R"({"remoteValues":{"level_Quick":false,"ftue_SkipMenu":1,"input_Fast":"TRUE","odd":null,"list":[1]},)"
            R"("services":{"ads":"never","bannerHeight":120,"fetchDelay":"never","autoClose":"yes",)"
            R"("interstitialFirstDelay":30,"interstitialMinInterval":-5}})"),
      &config);
  EXPECT_TRUE(contents.read);
  EXPECT_FALSE(contents.malformed);
  EXPECT_EQ(contents.values, (std::map<std::string, std::string>{
                                 {"level_Quick", "false"}, {"ftue_SkipMenu", "1"}, {"input_Fast", "TRUE"}}));
  EXPECT_EQ(config.ads, VexaAdAvailability::Never);
  EXPECT_EQ(config.bannerHeight, 120);
  EXPECT_LT(config.fetchDelay, 0.0f);
  EXPECT_FLOAT_EQ(config.interstitialFirstDelay, 30.0f);
  EXPECT_FALSE(config.autoClose);  // unusable values keep the default
  // The file asks for -5, which is refused, so the default of 60 stays.
  EXPECT_FLOAT_EQ(config.interstitialMinInterval, 60.0f);
  // One warning names everything that was skipped.
  int warnings = 0;
  // The comparison counts as 1 for a warning and 0 for any other level.
  for (const auto& line : log_.Lines()) warnings += line.level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log_.ContainsFragment("\"odd\""));
  EXPECT_TRUE(log_.ContainsFragment("\"autoClose\""));
  EXPECT_TRUE(log_.ContainsFragment("\"interstitialMinInterval\""));
}

// The three texts are an object that is cut off, valid JSON whose top level is a list, and an
// empty file. All three are marked malformed, with a single log line for each.
TEST_F(RemoteValuesFileTest, MalformedFileGivesNoValuesOneWarningAndAFailedFetch) {
  for (const char* text : {"{\"remoteValues\": {\"level_Quick\": \"false\"", "[1, 2]", ""}) {
    SCOPED_TRACE(text);
    log_.Clear();
    VexaConfig config;
    const VexaFileContents contents = ReadVexaFile(Write(text), &config);
    EXPECT_TRUE(contents.malformed);
    EXPECT_TRUE(contents.values.empty());
    EXPECT_EQ(log_.Lines().size(), 1u);
    EXPECT_TRUE(log_.ContainsFragment("running without remote values"));
  }
}

// Files the game must not read whole: a device that never ends, a folder, a file past the cap.
// Each gives the defaults and one warning, at once and without taking memory.
TEST_F(RemoteValuesFileTest, DevicesFoldersAndOversizedFilesAreNotRead) {
  // This is well-formed JSON with a valid switch in it, so only its size can be the reason to
  // refuse it. The padding alone is as long as the cap, and the text around it takes the file past
  // it.
  const std::filesystem::path big = Write(R"({"remoteValues":{"level_Quick":"false"},"pad":")" +
                                          std::string(kMaxRemoteValuesBytes, ' ') + "\"}");
  const struct {
    std::filesystem::path file;
    const char* why;
  } cases[] = {
      {"/dev/zero", "is not a regular file"},
      {big.parent_path(), "is not a regular file"},
      {big, "is larger than 1024 KB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    log_.Clear();
    VexaConfig config;
    const VexaFileContents contents = ReadVexaFile(c.file, &config);
    EXPECT_TRUE(contents.malformed);
    EXPECT_TRUE(contents.values.empty());
    // Stops the test here when there is no line, because the checks below index the first one.
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_EQ(log_.Lines()[0].level, engine::LogLevel::Warning);
    EXPECT_NE(log_.Lines()[0].text.find(c.why), std::string::npos) << log_.Lines()[0].text;
    // The warning must name the path, so that a player who passed the wrong file can see which one
    // was refused.
    EXPECT_NE(log_.Lines()[0].text.find(c.file.string()), std::string::npos);
  }
  // Just under the cap is read.
  const std::string fits = R"({"remoteValues":{"level_Quick":"false"}})";
  // The padding brings the file to exactly kMaxRemoteValuesBytes, so the limit itself is still
  // accepted. JSON allows spaces after the closing brace. The write replaces the oversized file at
  // the same path.
  std::filesystem::resize_file(Write(fits + std::string(kMaxRemoteValuesBytes - fits.size(), ' ')), kMaxRemoteValuesBytes);
  // The config pointer may be null when only the file's contents are wanted.
  EXPECT_TRUE(ReadVexaFile(big.parent_path() / "remote_values.json", nullptr).read);
}

// The file says "always" and the flag says 0.25, and the flag wins with a fill rate of 0.25. The
// switch values from the file still come through.
TEST_F(RemoteValuesFileTest, LaunchFlagsOverrideTheFileAndAMissingFileIsNoError) {
  LaunchOptions options;
  options.remoteValues = Write(R"({"remoteValues":{"level_Quick":"false"},"services":{"ads":"always"}})").string();
  options.ads = "0.25";
  options.headless = true;
  VexaFileContents contents;
  const VexaConfig config = VexaConfigForLaunch(options, &contents);
  EXPECT_EQ(config.ads, VexaAdAvailability::FillRate);
  EXPECT_FLOAT_EQ(config.fillRate, 0.25f);
  // The file does not set this; it comes from the headless launch option.
  EXPECT_TRUE(config.autoClose);
  EXPECT_EQ(contents.values.at("level_Quick"), "false");

  VexaConfig untouched;
  // The write is there only to get an existing folder, in which the file asked for does not exist.
  const VexaFileContents none = ReadVexaFile(Write("{}").parent_path() / "absent.json", &untouched);
  EXPECT_FALSE(none.read);
  EXPECT_FALSE(none.malformed);
  // The log is not cleared during this test, so this covers the launch config above as well as the
  // missing file.
  EXPECT_TRUE(log_.Lines().empty());
}

// Fill rates run up to and including 1. "nan" needs its own case because a NaN compares false with
// both ends of the range, so a test for "below 0 or above 1" would let it through.
TEST(VexaAdsFlag, ParsesAlwaysNeverAndFillRates) {
  struct Case {
    const char* text;
    bool ok;
    VexaAdAvailability ads;
  } cases[] = {{"always", true, VexaAdAvailability::Always}, {"never", true, VexaAdAvailability::Never},
               {"0.5", true, VexaAdAvailability::FillRate},  {"1", true, VexaAdAvailability::FillRate},
               {"1.5", false, VexaAdAvailability::Always},   {"-0.1", false, VexaAdAvailability::Always},
               {"nan", false, VexaAdAvailability::Always},   {"", false, VexaAdAvailability::Always},
               {"sometimes", false, VexaAdAvailability::Always}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new config for each case means that a refused text must leave the ads setting at its
    // default, Always.
    VexaConfig config;
    EXPECT_EQ(ParseVexaAds(c.text, &config), c.ok);
    EXPECT_EQ(config.ads, c.ads);
  }
}

}  // namespace
}  // namespace facet
