/*
 * Pins down the stored text of DiamondSaveData and the way DiamondData loads and saves it under
 * the key LS. Tests build a record or a text, pass it through ToSaveString, FromSaveString or the
 * preference store, and compare the text, the fields and the captured log. A text that cannot be
 * read must give an empty record and a copy under a backup key. The last tests work on
 * DiamondLevelState alone, above all on allPixels, the cache that ContainsPixel fills from
 * pixelOrder.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"

namespace facet {
namespace {

// The record of a 4 x 2 picture in two 2 x 2 sections: section 0 filled in three placements, one
// tile of section 2 since, group 1 unlocked.
const std::string kExampleText =
    R"({"levelStates":[{"levelID":"cat","sectionsCompleted":[0],"completed":false,"previouslyCompleted":false,)"
    R"("width":2,"height":1,"sectionWidth":2,"sectionHeight":2,"unlocked":false,"pixelOrder":[{"entries":[0]},)"
    R"({"entries":[1]},{"entries":[4,5]},{"entries":[2]}]}],"unlockedGroups":[1]})";

// Builds through the public calls what kExampleText spells out. Each AddPixelToOrder call becomes
// one "entries" object, so splitting or joining calls would change the text even with the same
// pixels. Section 0 is made of pixels 0, 1, 4 and 5, as a row has 2 x 2 = 4 pixels.
DiamondSaveData ExampleRecord() {
  DiamondSaveData data;
  DiamondLevelState& cat = data.GetStateFor("cat");
  cat.SetLevelDimensions(2, 1, 2, 2);
  cat.AddPixelToOrder({0});
  cat.AddPixelToOrder({1});
  cat.AddPixelToOrder({4, 5});
  cat.SetSectionCompleted(0);
  cat.AddPixelToOrder({2});
  data.AddUnlockedGroup(1);
  return data;
}

class SaveDataTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::InstallPrefs(engine::PreferenceStore::OpenInMemory()); }
  engine::LogCapture log_;
};

TEST_F(SaveDataTest, ExampleRecordHasTheExactStoredText) {
  // Comparing whole strings makes the member order and the absence of spaces part of the format.
  EXPECT_EQ(ExampleRecord().ToSaveString(), kExampleText);

  std::string error;
  auto loaded = DiamondSaveData::FromSaveString(kExampleText, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->ToSaveString(), kExampleText);
}

TEST_F(SaveDataTest, SaveThenLoadGivesTheSameFieldsAndAnEmptyCache) {
  DiamondData::SaveLevelData(ExampleRecord());
  EXPECT_EQ(engine::Prefs().GetString("LS"), kExampleText);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Saving: " + kExampleText));

  DiamondSaveData loaded = DiamondData::LoadLevelData();
  EXPECT_TRUE(log_.Contains("Successfully loaded"));
  EXPECT_TRUE(log_.Contains(kExampleText));
  ASSERT_EQ(loaded.levelStates.size(), 1u);
  DiamondLevelState& cat = loaded.levelStates[0];
  EXPECT_EQ(cat.levelID, "cat");
  EXPECT_EQ(cat.sectionsCompleted, std::vector<int>{0});
  EXPECT_FALSE(cat.completed);
  EXPECT_FALSE(cat.previouslyCompleted);
  EXPECT_EQ(cat.width, 2);
  EXPECT_EQ(cat.height, 1);
  EXPECT_EQ(cat.sectionWidth, 2);
  EXPECT_EQ(cat.sectionHeight, 2);
  EXPECT_FALSE(cat.unlocked);
  EXPECT_EQ(cat.GetAllPixels(), (std::vector<int>{0, 1, 4, 5, 2}));
  EXPECT_EQ(loaded.unlockedGroups, std::vector<int>{1});

  // The cache is not stored, and GetAllPixels above did not fill it. The first ContainsPixel call
  // does, with the five pixels 0, 1, 4, 5 and 2.
  EXPECT_TRUE(cat.allPixels.Empty());
  EXPECT_TRUE(cat.ContainsPixel(5));
  EXPECT_FALSE(cat.ContainsPixel(3));
  EXPECT_EQ(cat.allPixels.Size(), 5u);
}

// A stored text that reads to the example record but is not its written form: the log line after
// "Successfully loaded" is the record written back, not the stored text.
TEST_F(SaveDataTest, LoadLogsTheRecordWrittenBackWhateverTheStoredForm) {
  // Changes the first match only. If the pattern is not in the text, find gives npos and replace
  // throws, so a stale pattern cannot go unnoticed.
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
  };
  // Each variant differs in form alone: a space around a colon, an escaped "e" in a member name,
  // an escaped "a" in the id, -0 for 0, two members swapped, and an unknown member that is
  // dropped.
  const std::string variants[] = {
      replaced(kExampleText, R"("completed":false)", R"("completed" : false)"),
      replaced(kExampleText, R"({"entries":[1]})", R"({"entri\u0065s":[1]})"),
      replaced(kExampleText, R"("cat")", R"("c\u0061t")"),
      replaced(kExampleText, R"("sectionsCompleted":[0])", R"("sectionsCompleted":[-0])"),
      replaced(kExampleText, R"("width":2,"height":1)", R"("height":1,"width":2)"),
      replaced(kExampleText, R"({"entries":[2]})", R"({"entries":[2],"x":1})"),
  };
  for (const std::string& text : variants) {
    ASSERT_NE(text, kExampleText);
    engine::Prefs().SetString("LS", text);
    // Drops the lines of the previous variant, because the count of exactly two lines below covers
    // one load.
    log_.Clear();
    DiamondData::LoadLevelData();
    const std::vector<engine::LogLine> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_EQ(lines[0].text, "Successfully loaded");
    EXPECT_EQ(lines[1].text, kExampleText) << text;
  }
}

TEST_F(SaveDataTest, EveryLoadIsAnIndependentRecord) {
  DiamondData::SaveLevelData(ExampleRecord());
  DiamondSaveData a = DiamondData::LoadLevelData();
  DiamondSaveData b = DiamondData::LoadLevelData();
  // Nothing is saved in between, so a change showing up in b would mean that the two loads share
  // state.
  a.GetStateFor("cat").SetCompleted(true);
  EXPECT_FALSE(b.GetStateFor("cat").completed);
}

TEST_F(SaveDataTest, EmptyStoreLoadsAFreshRecord) {
  DiamondSaveData data = DiamondData::LoadLevelData();
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Null save string"));
  EXPECT_TRUE(data.levelStates.empty());
  EXPECT_TRUE(data.unlockedGroups.empty());
  // Loading must not write: a missing record stays missing until something is saved.
  EXPECT_FALSE(engine::Prefs().HasKey("LS"));
}

TEST_F(SaveDataTest, LevelIdsWithSpecialCharactersRoundTrip) {
  DiamondSaveData data;
  // Holds characters that JSON must escape (quote, backslash, newline, tab, byte 0x01), a slash
  // that is written as it is, and two characters of several UTF-8 bytes.
  const std::string id = "a\"b\\c/d\n\t\x01 \xC3\xA9\xE2\x82\xAC";
  data.GetStateFor(id);
  const std::string text = data.ToSaveString();
  // The fragment ends before the multi-byte characters, so their written form is left open; the
  // round trip below checks that they survive.
  EXPECT_NE(text.find(R"("levelID":"a\"b\\c/d\n\t\u0001 )"), std::string::npos) << text;
  auto loaded = DiamondSaveData::FromSaveString(text);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->levelStates.at(0).levelID, id);
}

// Texts the reader must load: what is missing takes its default, what is unknown is skipped,
// and indices are kept as stored whatever their value.
struct LoadableCase {
  // The result is compared as saved text, which covers the fields and their defaults in one go.
  const char* name;
  const char* text;
  const char* expectedSaveText;
};

// An empty state object is kept as a state whose id is empty, and an empty placement as one
// without entries. The extremes of int pass through unchanged. A repeated member replaces the
// earlier one instead of adding to it: [1, 2] followed by [3] leaves [3].
const LoadableCase kLoadable[] = {
    {"empty_object", "{}", R"({"levelStates":[],"unlockedGroups":[]})"},
    {"missing_state_members", R"({"levelStates":[{"levelID":"x"},{}]})",
     R"({"levelStates":[{"levelID":"x","sectionsCompleted":[],"completed":false,"previouslyCompleted":false,"width":0,"height":0,"sectionWidth":0,"sectionHeight":0,"unlocked":false,"pixelOrder":[]},)"
     R"({"levelID":"","sectionsCompleted":[],"completed":false,"previouslyCompleted":false,"width":0,"height":0,"sectionWidth":0,"sectionHeight":0,"unlocked":false,"pixelOrder":[]}],"unlockedGroups":[]})"},
    {"unknown_members_of_every_kind",
     R"({"v":3,"levelStates":[{"levelID":"x","extra":{"a":[1,{"b":null}],"c":"d"},"completed":true,"pixelOrder":[{"entries":[7],"when":1.5}]}],"more":[true,null],"unlockedGroups":[2]})",
     R"({"levelStates":[{"levelID":"x","sectionsCompleted":[],"completed":true,"previouslyCompleted":false,"width":0,"height":0,"sectionWidth":0,"sectionHeight":0,"unlocked":false,"pixelOrder":[{"entries":[7]}]}],"unlockedGroups":[2]})"},
    {"odd_indices_kept",
     R"({"levelStates":[{"levelID":"x","sectionsCompleted":[-5],"pixelOrder":[{"entries":[-1,2147483647,-2147483648]},{}]}],"unlockedGroups":[-3]})",
     R"({"levelStates":[{"levelID":"x","sectionsCompleted":[-5],"completed":false,"previouslyCompleted":false,"width":0,"height":0,"sectionWidth":0,"sectionHeight":0,"unlocked":false,"pixelOrder":[{"entries":[-1,2147483647,-2147483648]},{"entries":[]}]}],"unlockedGroups":[-3]})"},
    {"whitespace_and_repeated_member_last_wins", " {\n \"unlockedGroups\" : [1, 2],\r\n\t\"unlockedGroups\":[3] } ",
     R"({"levelStates":[],"unlockedGroups":[3]})"},
};

class LoadableTextTest : public SaveDataTest, public ::testing::WithParamInterface<LoadableCase> {};

TEST_P(LoadableTextTest, LoadsWhatTheRecordHolds) {
  std::string error;
  auto loaded = DiamondSaveData::FromSaveString(GetParam().text, &error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->ToSaveString(), GetParam().expectedSaveText);
}

INSTANTIATE_TEST_SUITE_P(Texts, LoadableTextTest, ::testing::ValuesIn(kLoadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDataTest, OddPixelIndicesAnswerContainsPixel) {
  auto loaded = DiamondSaveData::FromSaveString(
      R"({"levelStates":[{"levelID":"x","pixelOrder":[{"entries":[-1,2147483647,20000000,3]}]}]})");
  ASSERT_TRUE(loaded);
  DiamondLevelState& s = loaded->levelStates[0];
  // Loaded indices can be negative or very large, and the lookup must match them exactly: -1 is
  // found but -2 is not, 3 is found but 4 is not.
  for (int p : {-1, INT_MAX, 20000000, 3}) EXPECT_TRUE(s.ContainsPixel(p)) << p;
  for (int p : {-2, 0, INT_MIN, 4}) EXPECT_FALSE(s.ContainsPixel(p)) << p;
}

// Texts that cannot be read into a record: each gives "Bad load data!", a fresh record, and a
// backup of the text; the stored progress itself stays until the next save.
struct BadCase {
  // The text is a std::string because two of the rows contain a NUL byte, where a plain C string
  // would end.
  const char* name;
  std::string text;
};

// Nested(2) gives "junk":[[]], which is valid JSON in a member the reader would otherwise skip. At
// a large depth it is the nesting alone that must be refused, before it can use up the stack.
std::string Nested(int depth) { return R"({"levelStates":[],"junk":)" + std::string(depth, '[') + std::string(depth, ']') + "}"; }

// Must stay below kExampleText: both are built at start-up in order of definition, and the
// truncated row reads it. The range rows lie one step outside int, at 2147483648 and -2147483649.
// The rows with a NUL pass their full lengths, 25 and 35; without a length the first would shrink
// to "{}", which loads.
const BadCase kBad[] = {
    {"not_json", "not json at all"},
    {"truncated", kExampleText.substr(0, kExampleText.size() - 5)},
    {"trailing_garbage", "{} {}"},
    {"top_level_array", "[1,2]"},
    {"top_level_null", "null"},
    {"whitespace_only", "   "},
    {"width_as_string", R"({"levelStates":[{"levelID":"x","width":"2"}]})"},
    {"completed_as_number", R"({"levelStates":[{"levelID":"x","completed":1}]})"},
    {"level_id_as_number", R"({"levelStates":[{"levelID":5}]})"},
    {"level_states_as_object", R"({"levelStates":{"levelID":"x"}})"},
    {"state_as_number", R"({"levelStates":[3]})"},
    {"entries_holding_text", R"({"levelStates":[{"levelID":"x","pixelOrder":[{"entries":["a"]}]}]})"},
    {"entry_as_array", R"({"levelStates":[{"levelID":"x","pixelOrder":[[1]]}]})"},
    {"null_member", R"({"unlockedGroups":null})"},
    {"fraction", R"({"levelStates":[{"levelID":"x","width":2.5}]})"},
    {"above_int_range", R"({"levelStates":[{"levelID":"x","height":2147483648}]})"},
    {"below_int_range", R"({"unlockedGroups":[-2147483649]})"},
    {"huge_number", R"({"levelStates":[{"levelID":"x","pixelOrder":[{"entries":[1e400]}]}]})"},
    {"huge_integer", R"({"unlockedGroups":[123456789012345678901234567890]})"},
    {"deep_nesting", Nested(100000)},
    {"invalid_utf8", "{\"levelStates\":[{\"levelID\":\"\xff\xfe\"}]}"},
    {"lone_surrogate", R"({"levelStates":[{"levelID":"\udc00"}]})"},
    {"nul_then_more", std::string("{}\0{\"unlockedGroups\":[1]}", 25)},
    {"nul_in_string", std::string("{\"levelStates\":[{\"levelID\":\"a\0b\"}]}", 35)},
};

class BadTextTest : public SaveDataTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTextTest, FallsBackToAFreshRecordAndKeepsABackup) {
  const std::string& text = GetParam().text;
  // Asks the reader directly first, so a failure here points to the parser and not to the fallback
  // in LoadLevelData.
  EXPECT_FALSE(DiamondSaveData::FromSaveString(text));

  engine::Prefs().SetString("LS", text);
  DiamondSaveData data = DiamondData::LoadLevelData();
  EXPECT_TRUE(data.levelStates.empty());
  EXPECT_TRUE(data.unlockedGroups.empty());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "Bad load data!"));
  EXPECT_FALSE(log_.Contains("Successfully loaded"));
  EXPECT_TRUE(log_.ContainsFragment("LS_BACKUP"));
  // The copy has to be the whole text, including whatever follows a NUL byte. LS itself keeps the
  // same text, as loading does not overwrite it.
  EXPECT_EQ(engine::Prefs().GetString("LS_BACKUP"), text);
  EXPECT_EQ(engine::Prefs().GetString("LS"), text);
}

INSTANTIATE_TEST_SUITE_P(Texts, BadTextTest, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveDataTest, BackupSurvivesTheNextSave) {
  engine::Prefs().SetString("LS", "{broken");
  DiamondSaveData fresh = DiamondData::LoadLevelData();
  fresh.GetStateFor("dog");
  // This save replaces the unreadable text under LS, which leaves the backup as the only copy of
  // it.
  DiamondData::SaveLevelData(fresh);
  EXPECT_EQ(engine::Prefs().GetString("LS_BACKUP"), "{broken");
  EXPECT_NE(engine::Prefs().GetString("LS"), "{broken");
}

TEST_F(SaveDataTest, DifferentUnreadableRecordsKeepTheFirstBackup) {
  // The second "{first" already has a backup and takes no new slot. That is why "{third" lands in
  // slot 3 and slot 4 is still unused.
  for (const char* text : {"{first", "{second", "{first", "{third"}) {
    engine::Prefs().SetString("LS", text);
    DiamondData::LoadLevelData();
  }
  EXPECT_EQ(engine::Prefs().GetString("LS_BACKUP"), "{first");
  EXPECT_EQ(engine::Prefs().GetString("LS_BACKUP_2"), "{second");
  EXPECT_EQ(engine::Prefs().GetString("LS_BACKUP_3"), "{third");
  EXPECT_FALSE(engine::Prefs().HasKey("LS_BACKUP_4"));
  // Past the last slot, the latest text takes the last one and the others stay.
  for (int i = 4; i <= DiamondData::kLevelSaveBackupSlots + 2; ++i) {
    // Text i goes into slot i as long as there is one. With n slots, texts n + 1 and n + 2 both go
    // into slot n, so the last of them is what remains there.
    engine::Prefs().SetString("LS", "{bad " + std::to_string(i));
    DiamondData::LoadLevelData();
  }
  EXPECT_EQ(engine::Prefs().GetString("LS_BACKUP"), "{first");
  EXPECT_EQ(engine::Prefs().GetString(DiamondData::BackupKey(DiamondData::kLevelSaveBackupSlots)),
            "{bad " + std::to_string(DiamondData::kLevelSaveBackupSlots + 2));
}

// A record with several states for one level (damaged or crafted) loads with one state per level:
// the one with the most placed pixels, in the first one's place, keeping the lifted lock and the
// earlier completion of the others; one warning per such level.
TEST_F(SaveDataTest, DuplicateLevelStatesLoadAsTheOneWithTheMostProgress) {
  // The three states for cat hold 1, 4 and 0 placed pixels, so the middle one wins although it
  // comes after dog. Pixel 0 of the first state is dropped, not merged in.
  const std::string text =
      R"({"levelStates":[{"levelID":"cat","unlocked":true,"pixelOrder":[{"entries":[0]}]},)"
      R"({"levelID":"dog","pixelOrder":[{"entries":[5]}]},)"
      R"({"levelID":"cat","previouslyCompleted":true,"pixelOrder":[{"entries":[1,2,3]},{"entries":[4]}]},)"
      R"({"levelID":"cat","pixelOrder":[]}],"unlockedGroups":[]})";
  engine::Prefs().SetString("LS", text);
  DiamondSaveData data = DiamondData::LoadLevelData();
  ASSERT_EQ(data.levelStates.size(), 2u);
  const DiamondLevelState& cat = data.levelStates[0];
  EXPECT_EQ(cat.levelID, "cat");
  EXPECT_EQ(cat.GetAllPixels(), (std::vector<int>{1, 2, 3, 4}));
  // The lifted lock comes from the first state, as the winner had none; previouslyCompleted was
  // already set in the winner.
  EXPECT_TRUE(cat.unlocked);
  EXPECT_TRUE(cat.previouslyCompleted);
  EXPECT_EQ(data.levelStates[1].levelID, "dog");
  // One warning for the level, although two of its states were dropped.
  EXPECT_EQ(log_.Count("The saved progress holds more than one state for level cat; kept the one with the most progress"), 1);
  EXPECT_FALSE(log_.ContainsFragment("level dog"));
  EXPECT_FALSE(log_.Contains(text));  // the record logged after the load is the one kept
  EXPECT_TRUE(log_.Contains(data.ToSaveString()));
}

TEST_F(SaveDataTest, GetStateForAppendsOnceAndKeepsReferencesValid) {
  DiamondSaveData data;
  DiamondLevelState& first = data.GetStateFor("cat");
  EXPECT_EQ(data.levelStates.size(), 1u);
  first.unlocked = true;
  // Callers keep the returned reference while other states are added. The container of levelStates
  // must therefore not move its elements as it grows; one that reallocates would leave first
  // dangling.
  for (int i = 0; i < 100; ++i) data.GetStateFor("level" + std::to_string(i));
  DiamondLevelState& again = data.GetStateFor("cat");
  EXPECT_EQ(&again, &first);
  EXPECT_TRUE(again.unlocked);
  EXPECT_EQ(data.levelStates.size(), 101u);
  EXPECT_EQ(data.levelStates.back().levelID, "level99");
  // Ids compare exactly.
  data.GetStateFor("Cat");
  EXPECT_EQ(data.levelStates.size(), 102u);
}

// Ids stay in the order they were recorded, not sorted, and recording 8 again neither adds a
// second entry nor moves the first.
TEST_F(SaveDataTest, SectionsAreRecordedOnceInOrder) {
  DiamondLevelState s("cat");
  s.SetSectionCompleted(8);
  s.SetSectionCompleted(0);
  s.SetSectionCompleted(8);
  EXPECT_EQ(s.sectionsCompleted, (std::vector<int>{8, 0}));
  EXPECT_TRUE(s.IsSectionCompleted(0));
  EXPECT_FALSE(s.IsSectionCompleted(4));
}

TEST_F(SaveDataTest, CompletingAndResettingARun) {
  DiamondLevelState s("cat");
  s.SetLevelDimensions(2, 1, 2, 2);
  s.unlocked = true;
  s.AddPixelToOrder({0, 1});
  s.SetSectionCompleted(0);
  s.SetCompleted(true);
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Info, "Setting level completed: cat"));
  EXPECT_TRUE(s.completed);
  EXPECT_TRUE(s.previouslyCompleted);
  // This call also fills the cache, which gives ResetProgress something to clear. Without it, the
  // check after the reset would pass even if a stale cache were kept.
  EXPECT_TRUE(s.ContainsPixel(1));

  // A reset empties the placements, the sections and the completed flag. The earlier completion,
  // the lifted lock and the layout outlast the run.
  s.ResetProgress();
  EXPECT_FALSE(s.completed);
  EXPECT_TRUE(s.previouslyCompleted);
  EXPECT_TRUE(s.unlocked);
  EXPECT_TRUE(s.sectionsCompleted.empty());
  EXPECT_TRUE(s.pixelOrder.empty());
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(s.sectionHeight, 2);
  // The new run has placed nothing yet.
  EXPECT_FALSE(s.ContainsPixel(1));
  s.AddPixelToOrder({3});
  EXPECT_TRUE(s.ContainsPixel(3));
  EXPECT_FALSE(s.ContainsPixel(0));
}

TEST_F(SaveDataTest, ContainsPixelSeesPlacementsMadeAfterEarlierCalls) {
  DiamondLevelState s("cat");
  // Asking before anything is placed must not fix the cache as empty; the placement on the next
  // line has to be noticed.
  EXPECT_FALSE(s.ContainsPixel(0));
  s.AddPixelToOrder({0});
  EXPECT_TRUE(s.ContainsPixel(0));
  // The cache has already read this placement with its one entry. Noticing 9 takes more than
  // counting placements: the entries within the last one read matter too.
  s.pixelOrder.back().entries.push_back(9);  // grown in place
  s.AddPixelToOrder({});
  s.AddPixelToOrder({100000, 70});
  EXPECT_TRUE(s.ContainsPixel(9));
  EXPECT_TRUE(s.ContainsPixel(100000));
  EXPECT_TRUE(s.ContainsPixel(70));
  EXPECT_FALSE(s.ContainsPixel(71));
  // Pixels 0, 9, 100000 and 70; the empty placement adds nothing.
  EXPECT_EQ(s.allPixels.Size(), 4u);
  // Removes the placement holding 0 and 9. Adding newer pixels to the cache could never drop
  // these, so a shortened list means it has to be built again.
  s.pixelOrder.erase(s.pixelOrder.begin());  // shortened from outside
  EXPECT_TRUE(s.ContainsPixel(70));
  EXPECT_FALSE(s.ContainsPixel(0));
}

}  // namespace
}  // namespace facet
