#include <gtest/gtest.h>

#include "game/scenes/launch_options.h"

using facet::ParseLaunchOptions;

TEST(LaunchOptions, ReadsEveryOption) {
  auto r = ParseLaunchOptions({"--headless", "--frames", "90", "--scene", "2", "--level", "5", "--data-dir", "/tmp/x",
                               "--seed", "7", "--autoplay", "--autoplay-levels", "3", "--ads", "0.5", "--size", "720x1280"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.frames, 90);
  EXPECT_EQ(r.options.scene, 2);
  EXPECT_TRUE(r.options.sceneGiven);
  EXPECT_EQ(r.options.level, 5);
  EXPECT_EQ(r.options.dataDir, "/tmp/x");
  EXPECT_EQ(r.options.seed, 7u);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.autoplayLevels, 3);
  EXPECT_EQ(r.options.ads, "0.5");
  EXPECT_EQ(r.options.width, 720);
  EXPECT_EQ(r.options.height, 1280);
}

TEST(LaunchOptions, RejectsBadInputWithAMessage) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},          {"--frames", "ten"}, {"--frames", "-1"},     {"--scene", "99999"},
      {"--level", "1e3"},    {"--seed", "x"},     {"--ads", "sometimes"}, {"--ads", "1.5"},
      {"--size", "100"},     {"--size", "9x9"},   {"--bogus"},            {"--data-dir", ""},
      {"--headless", "--screenshot", "a.png"},
  };
  for (const auto& args : bad) {
    auto r = ParseLaunchOptions(args);
    EXPECT_FALSE(r.error.empty()) << args[0];
  }
}
