/*
 * Builds a small on-disk game state: two pictures, a manifest naming them, and a flushed
 * preference store with saved progress. The ASSERT checks return only from this helper, so after a
 * failure the caller continues with a partial folder unless it checks for fatal failures.
 */
#pragma once
// A catalogue of two 8 x 8 levels under DIR/assets ("done" and "open") and a data folder DIR/data
// whose store holds "done" finished and "open" started, for the one-shot commands' tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"

namespace facet::e2e {

inline void MakeTwoLevelCatalogue(const std::filesystem::path& dir) {
  const std::filesystem::path folder = dir / "assets" / "levels" / "quick";
  std::filesystem::create_directories(folder);
  for (const char* id : {"done", "open"}) {
    engine::Picture picture(8, 8);
    // Red follows x and blue follows y in steps of 1/8, so all 64 pixels differ in colour.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, engine::Color(x / 8.0f, 0.5f, y / 8.0f, 1.0f));
    ASSERT_TRUE(picture.SavePng(folder / (std::string(id) + ".png")));
  }
  std::ofstream(folder / "manifest.json")
      << R"({"catalogue":"quick","groupNames":["Level 1"],"levels":[)"
      << R"({"id":"done","picture":"done.png","requiresRewardedVideo":false},)"
      << R"({"id":"open","picture":"open.png","requiresRewardedVideo":false}]})";
  std::filesystem::create_directories(dir / "data");
  auto store = engine::PreferenceStore::Open(dir / "data" / "preferences.sqlite3");
  ASSERT_TRUE(store);
  DiamondSaveData save;
  DiamondLevelState& done = save.GetStateFor("done");
  done.SetLevelDimensions(1, 1, 8, 8);
  // Adds each index of the 8 x 8 grid once, from 63 down to 0, so the finished level's order
  // covers all 64 pixels.
  for (int p = 63; p >= 0; --p) done.AddPixelToOrder({p});
  done.SetCompleted(true);
  save.GetStateFor("open").AddPixelToOrder({0});
  store->SetString(DiamondData::kLevelSaveKey, save.ToSaveString());
  ASSERT_TRUE(store->Flush());
}

}  // namespace facet::e2e
