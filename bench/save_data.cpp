// Saved progress at its largest: one level of 256 x 256 pixels, each placed on its own (65,536
// placements). Goals: SaveLevelData <= 2 ms, LoadLevelData <= 4 ms, ContainsPixel over every pixel
// of the level <= 2 ms (starting from a freshly loaded state, so the cache is built in the loop).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"

namespace {

constexpr int kSide = 256;
constexpr int kPixels = kSide * kSide;

facet::DiamondSaveData BigRecord() {
  facet::DiamondSaveData data;
  facet::DiamondLevelState& state = data.GetStateFor("big_level");
  state.SetLevelDimensions(16, 16, 16, 16);
  // Section by section, as a player fills them.
  for (int sx = 0; sx < kSide; sx += 16) {
    for (int sy = 0; sy < kSide; sy += 16) {
      for (int x = sx; x < sx + 16; ++x) {
        for (int y = sy; y < sy + 16; ++y) state.AddPixelToOrder({x + y * kSide});
      }
      state.SetSectionCompleted(sx + sy * kSide);
    }
  }
  state.SetCompleted(true);
  return data;
}

void Setup() {
  engine::log::SetConsole(false);
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
}

void BM_SaveLevelData(benchmark::State& st) {
  Setup();
  const facet::DiamondSaveData data = BigRecord();
  for (auto _ : st) facet::DiamondData::SaveLevelData(data);
  st.counters["bytes"] = static_cast<double>(data.ToSaveString().size());
}
BENCHMARK(BM_SaveLevelData)->Unit(benchmark::kMillisecond);

void BM_ToSaveString(benchmark::State& st) {
  const facet::DiamondSaveData data = BigRecord();
  for (auto _ : st) benchmark::DoNotOptimize(data.ToSaveString());
}
BENCHMARK(BM_ToSaveString)->Unit(benchmark::kMillisecond);

void BM_LoadLevelData(benchmark::State& st) {
  Setup();
  facet::DiamondData::SaveLevelData(BigRecord());
  for (auto _ : st) {
    auto loaded = std::make_unique<facet::DiamondSaveData>(facet::DiamondData::LoadLevelData());
    // The holder keeps the record; freeing it is not part of loading.
    st.PauseTiming();
    if (loaded->levelStates.size() != 1) st.SkipWithError("record not loaded");
    loaded.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevelData)->Unit(benchmark::kMillisecond);

void BM_FromSaveString(benchmark::State& st) {
  const std::string text = BigRecord().ToSaveString();
  for (auto _ : st) {
    auto loaded = facet::DiamondSaveData::FromSaveString(text);
    st.PauseTiming();
    if (!loaded) st.SkipWithError("record not read");
    loaded.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_FromSaveString)->Unit(benchmark::kMillisecond);

// Every pixel of the level, on a state whose cache starts empty (as after a load).
void BM_ContainsPixelAllPixels(benchmark::State& st) {
  const facet::DiamondSaveData data = BigRecord();
  for (auto _ : st) {
    st.PauseTiming();
    auto state = std::make_unique<facet::DiamondLevelState>(data.levelStates.front());
    st.ResumeTiming();
    int found = 0;
    for (int p = 0; p < kPixels; ++p) found += state->ContainsPixel(p) ? 1 : 0;
    benchmark::DoNotOptimize(found);
    st.PauseTiming();
    if (found != kPixels) st.SkipWithError("pixel missing");
    state.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_ContainsPixelAllPixels)->Unit(benchmark::kMillisecond);

// The same with the cache already filled.
void BM_ContainsPixelAllPixelsWarm(benchmark::State& st) {
  facet::DiamondSaveData data = BigRecord();
  facet::DiamondLevelState& state = data.levelStates.front();
  state.ContainsPixel(0);
  for (auto _ : st) {
    int found = 0;
    for (int p = 0; p < kPixels; ++p) found += state.ContainsPixel(p) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ContainsPixelAllPixelsWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
