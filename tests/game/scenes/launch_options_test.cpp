/*
 * Feeds argument lists to ParseLaunchOptions and checks what comes back: either an empty error
 * with the options filled in, or an error that says what is wrong. Accepted lists are checked
 * field by field, including fields that must keep their defaults. Rejected lists are checked first
 * for having a message at all, then for its exact words. Much of the attention goes to rules
 * between options, such as one that needs or excludes another, and to --size, whose meaning
 * depends on the options given with it.
 */
#include <gtest/gtest.h>

#include "game/scenes/launch_options.h"

using facet::ParseLaunchOptions;

// The options are given together in one list, so this also shows that they do not exclude one
// another and that --autoplay satisfies --autoplay-levels.
TEST(LaunchOptions, ReadsEveryOption) {
  auto r = ParseLaunchOptions({"--headless", "--frames", "90", "--scene", "2", "--level", "5", "--data-dir", "/tmp/x",
                               "--seed", "7", "--autoplay", "--autoplay-levels", "3", "--autoplay-powerups", "--ads", "0.5", "--size", "720x1280",
                               "--fullscreen"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 90);
  EXPECT_EQ(r.options.scene, 2);
  // The given flags tell a value from the command line apart from a default, which the number
  // alone cannot do.
  EXPECT_TRUE(r.options.sceneGiven);
  EXPECT_EQ(r.options.level, 5);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.autoplayLevels, 3);
  EXPECT_TRUE(r.options.autoplayPowerUps);
  EXPECT_EQ(r.options.ads, "0.5");
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
  EXPECT_TRUE(r.options.sizeGiven);
  EXPECT_TRUE(r.options.fullscreen);
  // An empty list is valid and leaves the defaults in place.
  const facet::LaunchOptions plain = ParseLaunchOptions({}).options;
  EXPECT_FALSE(plain.sizeGiven) << "no --size: the window is placed for the display";
  EXPECT_FALSE(plain.fullscreen);
}

// One option fills one of two fields: an index goes to level and leaves levelID empty, an id goes
// to levelID and leaves level at -1. This id starts with the digit 3, so a leading digit must not
// be enough to make the value an index.
TEST(LaunchOptions, LevelTakesAnIndexOrAPicturesId) {
  auto index = ParseLaunchOptions({"--level", "12"});
  EXPECT_EQ(index.options.level, 12);
  EXPECT_EQ(index.options.levelID, "");
  auto id = ParseLaunchOptions({"--level", "3f2a1c9e-0b4d-4e5f-8a6b-1c2d3e4f5a6b"});
  ASSERT_EQ(id.error, "");
  EXPECT_EQ(id.options.level, -1);
  EXPECT_EQ(id.options.levelID, "3f2a1c9e-0b4d-4e5f-8a6b-1c2d3e4f5a6b");
  auto import = ParseLaunchOptions({"--import", "a.jpg", "--import-size", "64", "--import-colours", "8"});
  ASSERT_EQ(import.error, "");
  EXPECT_EQ(import.options.importFile, "a.jpg");
  EXPECT_EQ(import.options.importSize, 64);
  EXPECT_EQ(import.options.importColours, 8);
}

TEST(LaunchOptions, RejectsBadInputWithAMessage) {
  // Each list must fail, whatever the message. Several sit just outside a rule: 1.5 is past the
  // top fill rate of 1, and --help with -h is one option given twice under two spellings. The nan
  // values matter because comparisons with nan are false, so a test for being below 0 or above 1
  // would let them through.
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},          {"--frames", "ten"}, {"--frames", "-1"},     {"--scene", "99999"},
      {"--level", "1e3"},    {"--seed", "x"},     {"--ads", "sometimes"}, {"--ads", "1.5"},
      {"--size", "100"},     {"--size", "9x9"},   {"--bogus"},            {"--data-dir", ""},
      {"--headless", "--screenshot", "a.png"},
      // a number that is not one, for any number option
      {"--ads", "nan"},      {"--ads", "-nan"},   {"--ads", "inf"},       {"--frames", "nan"},
      // an option that needs another
      {"--autoplay-levels", "2"},
      // an option given twice, with the same value or not
      {"--headless", "--headless"},
      {"--frames", "1", "--frames", "2"},
      {"--help", "-h"},
      // a value that is the next option
      {"--data-dir", "--headless"},
      {"--view-painting", "x"},  {"--export-timelapse", "heart"}, {"--out", "a.mp4"},
      {"--export-timelapse", "", "--out", "a.mp4"},
      // a picture's id names a file of the photo folder, never a path
      {"--level", "../x"}, {"--level", "a/b"},
  };
  for (const auto& args : bad) {
    auto r = ParseLaunchOptions(args);
    EXPECT_FALSE(r.error.empty()) << ::testing::PrintToString(args);
  }
}

// The checks that hold for every option say what is wrong in words.
TEST(LaunchOptions, GeneralChecksNameTheOption) {
  // The texts are compared whole, so rewording a message in the parser means changing it here too.
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--autoplay-levels", "2"}, "--autoplay-levels requires --autoplay"},
      {{"--autoplay", "--seed", "1", "--seed", "1"}, "--seed is given more than once"},
      {{"--remote-values", "--autoplay"}, "--remote-values needs a value, not the option --autoplay"},
      {{"--ads", "nan"}, "--ads needs always, never or a fill rate from 0 to 1, not 'nan'"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLaunchOptions(c.args).error, c.error) << ::testing::PrintToString(c.args);
  // The needed option may come after the one that needs it, so the rule can be judged only once
  // the whole list is read.
  EXPECT_EQ(ParseLaunchOptions({"--autoplay-levels", "2", "--autoplay"}).error, "");
  // A single minus followed by a digit is a value, not the next option, so -5 must not be answered
  // with the message about a missing value.
  EXPECT_EQ(ParseLaunchOptions({"--frames", "-5"}).error.find("needs a value, not the option"), std::string::npos);
}

TEST(LaunchOptions, FinishedPaintingOptions) {
  auto view = ParseLaunchOptions({"--view-painting", "3"});
  ASSERT_EQ(view.error, "");
  EXPECT_EQ(view.options.viewPainting, 3);
  // No --scene is given here: --view-painting selects scene 2 by itself.
  EXPECT_EQ(view.options.scene, 2);
  auto exported = ParseLaunchOptions({"--export-timelapse", "heart", "--out", "/tmp/h.mp4"});
  ASSERT_EQ(exported.error, "");
  EXPECT_EQ(exported.options.exportTimelapse, "heart");
  EXPECT_EQ(exported.options.out, "/tmp/h.mp4");
  EXPECT_EQ(ParseLaunchOptions({"--export-timelapse", "heart"}).error, "--export-timelapse requires --out");
}

TEST(LaunchOptions, RenderPaintingTakesALevelASideAndAnOutput) {
  auto r = ParseLaunchOptions({"--render-painting", "heart", "--out", "still.png", "--size", "4096"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.renderPainting, "heart");
  EXPECT_EQ(r.options.out, "still.png");
  // With --render-painting the single number goes to stillSize alone; reduceSize stays 0 and the
  // window keeps its default width of 540.
  EXPECT_EQ(r.options.stillSize, 4096);
  EXPECT_EQ(r.options.reduceSize, 0);
  EXPECT_EQ(r.options.width, 540);
}

TEST(LaunchOptions, ReduceTakesAPictureASideAndAnOutput) {
  // --size comes before --reduce on purpose: 48 can be understood as a picture's side only after
  // the later option has been seen.
  auto r = ParseLaunchOptions({"--size", "48", "--reduce", "in.png", "--out", "out.png"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.reduceInput, "in.png");
  EXPECT_EQ(r.options.out, "out.png");
  EXPECT_EQ(r.options.reduceSize, 48);
  EXPECT_EQ(r.options.width, 540);  // the window size is untouched
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // The sizes sit at the edges of the two ranges: 0 and 257 around 1 to 256 for --reduce, 63 and
  // 4097 around 64 to 4096 for --render-painting. Where another rule is tested the size is a good
  // one, so that only one thing is wrong. The last case uses 64, which both ranges allow, leaving
  // the exclusion as the only possible error.
  const std::vector<Case> bad = {
      {{"--reduce", "in.png", "--size", "0", "--out", "o.png"}, "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not '0'"},
      {{"--reduce", "in.png", "--size", "257", "--out", "o.png"}, "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not '257'"},
      {{"--reduce", "in.png", "--size", "ten", "--out", "o.png"}, "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not 'ten'"},
      {{"--reduce", "in.png", "--out", "o.png"}, "--reduce requires --size"},
      {{"--reduce", "in.png", "--size", "540x960", "--out", "o.png"}, "--reduce needs --size N, the side of the reduced picture from 1 to 256"},
      {{"--reduce", "in.png", "--size", "5"}, "--reduce requires --out"},
      {{"--size", "5"}, "--size N goes with --reduce or --render-painting (the window size is --size WIDTHxHEIGHT)"},
      {{"--out", "o.png"}, "--out needs --reduce, --export-timelapse or --render-painting"},
      {{"--render-painting", "3", "--out", "o.png"}, "--render-painting requires --size"},
      {{"--render-painting", "3", "--size", "63", "--out", "o.png"}, "--render-painting needs --size S, the side of the still from 64 to 4096"},
      {{"--render-painting", "3", "--size", "4097", "--out", "o.png"}, "--render-painting needs --size S, the side of the still from 64 to 4096"},
      {{"--render-painting", "3", "--size", "640"}, "--render-painting requires --out"},
      {{"--render-painting", "3", "--reduce", "in.png", "--size", "64", "--out", "o.png"}, "--reduce excludes --render-painting"},
  };
  for (const Case& c : bad) EXPECT_EQ(ParseLaunchOptions(c.args).error, c.error) << ::testing::PrintToString(c.args);
}
