// The text layer's cost in a frame: laying out a screen's words that were laid out before (what a
// frame at rest or a scrolling list does: one look-up per text) and shaping them anew (what a
// changed text, size or box costs), in English and Japanese, in the system's fonts.
// Run with --benchmark_repetitions=5 for medians.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/text/font_library.h"

namespace {

// Words of a gallery screen and a HUD: titles, card lines, buttons, a paragraph.
const std::vector<std::string>& English() {
  static const std::vector<std::string> words = {
      "Gallery", "Pick a picture to paint", "Picture of the day", "Saturday 2 January 2027", "A new picture every day",
      "Level 1", "Level 2", "Unlock", "0/4", "New pictures every week", "All", "Things", "Food", "Nature", "Animals",
      "Play", "Vehicles", "Faces", "My pictures", "My works", "Skip  >>", "42%", "Settings", "Sound", "Music",
      "Vibration", "Paint where I touch", "Off: drag anywhere, the cursor follows",
      "Keys: 1 to 5 choose the tool, Tab the next colour to finish, + and - zoom, Esc goes back, F11 full screen"};
  return words;
}

const std::vector<std::string>& Japanese() {
  static const std::vector<std::string> words = {
      "ギャラリー", "塗りたい絵を選んでね", "今日の一枚", "2027年1月2日（土曜日）", "毎日新しい絵が届きます", "レベル1",
      "レベル2", "解放する", "毎週新しい絵が登場", "すべて", "もの", "食べ物", "自然", "動物", "あそび", "スキップ >>",
      "設定", "効果音", "音楽", "振動", "タッチした所を塗る", "オフ：どこでもドラッグ、カーソルが追従",
      "キー：矢印で移動、スペースで塗る・選ぶ、Tab か E で次の色、Q で前の色、Esc で戻る。"};
  return words;
}

engine::FontLibrary& Fonts() {
  static engine::FontLibrary fonts;
  static bool ready = [] {
    std::string error;
    return fonts.Init(&error);
  }();
  (void)ready;
  return fonts;
}

void LayOut(benchmark::State& state, const std::vector<std::string>& words, const char* language, bool kept) {
  engine::FontLibrary& fonts = Fonts();
  if (!fonts.ready()) {
    state.SkipWithError("no fonts");
    return;
  }
  int round = 0;
  for (auto _ : state) {
    // A new box width each round makes every text new to the library; the same one finds it kept.
    const float width = kept ? 400.0f : 400.0f + static_cast<float>(++round % 100000) * 0.001f;
    for (size_t i = 0; i < words.size(); ++i)
      benchmark::DoNotOptimize(fonts.Layout(words[i], 24.0f + static_cast<float>(i % 3) * 8.0f, i % 4 == 0, width, 1.0f, language));
  }
  state.counters["texts"] = static_cast<double>(words.size());
}

void BM_TextsKept(benchmark::State& state, bool japanese) {
  LayOut(state, japanese ? Japanese() : English(), japanese ? "ja" : "en", true);
}
void BM_TextsShaped(benchmark::State& state, bool japanese) {
  LayOut(state, japanese ? Japanese() : English(), japanese ? "ja" : "en", false);
}
BENCHMARK_CAPTURE(BM_TextsKept, english, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextsKept, japanese, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextsShaped, english, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TextsShaped, japanese, true)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
