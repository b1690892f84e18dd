// A save as the game makes it: a changed record of `bytes` characters and a counter written to a
// preference store in a file on the machine's disk, then flushed. Timed on the calling thread (the
// game's frame), in wall time: what the frame waits for, the disk's sync included when it is there.
// The second argument is the pause between saves in milliseconds (the game saves at most a few
// times a second; 0 is a burst). Goal: a flush costs a frame far less than the 50 ms of a smooth
// game on a busy disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/preference_store.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder beside the build (on the real disk: a temporary folder may be kept in memory).
fs::path FreshFolder() {
  std::string pattern = (fs::current_path() / "bench_prefs_XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}

void BM_FlushOfASave(benchmark::State& st) {
  engine::log::SetConsole(false);
  const fs::path folder = FreshFolder();
  if (folder.empty()) {
    st.SkipWithError("no folder for the store");
    return;
  }
  {
    std::string error;
    auto store = engine::PreferenceStore::Open(folder / "prefs.sqlite3", &error);
    if (!store) {
      st.SkipWithError(error.c_str());
      return;
    }
    const size_t bytes = static_cast<size_t>(st.range(0));
    const auto pause = std::chrono::milliseconds(st.range(1));
    int round = 0;
    for (auto _ : st) {
      ++round;
      store->SetString("LS", std::string(bytes, static_cast<char>('a' + round % 26)));
      store->SetInt("NXL", round);
      if (!store->Flush()) st.SkipWithError("the flush failed");
      if (pause.count() > 0) {
        st.PauseTiming();
        std::this_thread::sleep_for(pause);
        st.ResumeTiming();
      }
    }
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_FlushOfASave)->Args({1400, 0})->Args({64 * 1024, 0})->UseRealTime()->Unit(benchmark::kMillisecond);
// Paused saves: a fixed count, as the pauses are not counted in the time that decides it.
BENCHMARK(BM_FlushOfASave)
    ->Args({1400, 100})
    ->Args({64 * 1024, 100})
    ->Iterations(25)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
