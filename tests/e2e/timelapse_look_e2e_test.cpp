// The time-lapse's last frame set beside the finished painting's still (facet --render-painting)
// at the same size: cell by cell the median colour of the central 40 % square of the cell in the
// frame and in the still must be the same colour to the eye (CIEDE2000), the frame's cells must
// match the level's picture as closely as the still's do, and its drills must show a glint.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/image/color_difference.h"
#include "engine/image/picture.h"
#include "engine/storage/preference_store.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"
#include "tests/support/decoded_video.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

constexpr int kFrame = 720;  // the video's edge

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

float Median(std::vector<float> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

struct Cell {
  Color median;  ///< of the central 40 % square
  bool glint;    ///< its brightest pixels stand well above its median (white cells count as glinting)
};

/// The cell spanning columns x0..x1 and rows y0..y1 of `p`, counted from the top.
Cell Measure(const engine::Picture& p, float x0, float x1, float y0, float y1) {
  std::vector<float> r, g, b, luma, all;
  for (int py = static_cast<int>(std::ceil(y0)); py < static_cast<int>(std::floor(y1)); ++py)
    for (int px = static_cast<int>(std::ceil(x0)); px < static_cast<int>(std::floor(x1)); ++px) {
      const Color c = p.GetPixel(px, p.Height() - 1 - py);
      all.push_back(Luma(c));
      const float u = (px + 0.5f - x0) / (x1 - x0), v = (py + 0.5f - y0) / (y1 - y0);
      if (u < 0.3f || u > 0.7f || v < 0.3f || v > 0.7f) continue;
      r.push_back(c.r), g.push_back(c.g), b.push_back(c.b), luma.push_back(Luma(c));
    }
  const float mid = Median(luma);
  std::sort(all.begin(), all.end());
  return {Color(Median(r), Median(g), Median(b), 1.0f), mid >= 0.85f || all[all.size() - 1 - all.size() / 200] > mid + 0.1f};
}

struct Figures {
  float p95 = 0, worst = 0;
};

Figures Of(std::vector<float> deltas) {
  std::sort(deltas.begin(), deltas.end());
  return {deltas[std::min(deltas.size() - 1, deltas.size() * 95 / 100)], deltas.back()};
}

class TimelapseLook : public facet::e2e::FolderTest {
 protected:
  TimelapseLook() : FolderTest("facet_timelapse_look", true) {}

  int Run(const std::string& args) {
    const std::string cmd = std::string("env -u DISPLAY ALSOFT_DRIVERS=null '") + FACET_BINARY + "' --data-dir '" +
                            (dir_ / "data").string() + "' " + args + " > /dev/null 2> '" + (dir_ / "stderr.txt").string() + "'";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Records the level finished, placed pixel by pixel in index order, in the data folder.
  void StoreFinished(const std::string& id, int w, int h) {
    fs::create_directories(dir_ / "data");
    auto store = engine::PreferenceStore::Open(dir_ / "data" / "preferences.sqlite3");
    ASSERT_TRUE(store);
    facet::DiamondSaveData save;
    facet::DiamondLevelState& state = save.GetStateFor(id);
    for (int p = 0; p < w * h; ++p) state.AddPixelToOrder({p});
    state.SetCompleted(true);
    store->SetString(facet::DiamondData::kLevelSaveKey, save.ToSaveString());
    ASSERT_TRUE(store->Flush());
  }
};

TEST_F(TimelapseLook, LastFrameShowsTheDrillsOfThePaintingsStill) {
  // Light and saturated reds on pink (square), and a cake of pale and saturated colours (oblong,
  // from the larger catalogue: the quick pictures are all square).
  const std::pair<const char*, const char*> levels[] = {{"quick", "heart"}, {"slow", "birthday_cake"}};
  for (const auto& [catalogue, id] : levels) {
    std::string error;
    const auto level =
        engine::Picture::LoadPng(fs::path(FACET_ASSET_DIR) / "levels" / catalogue / (std::string(id) + ".png"), &error);
    ASSERT_TRUE(level) << error;
    const int W = level->Width(), H = level->Height();
    StoreFinished(id, W, H);
    const fs::path video = dir_ / (std::string(id) + ".mp4"), still = dir_ / (std::string(id) + ".png");
    ASSERT_EQ(Run(std::string("--export-timelapse ") + id + " --out '" + video.string() + "'"), 0)
        << facet::e2e::ReadText(dir_ / "stderr.txt");
    EXPECT_EQ(facet::e2e::ReadText(dir_ / "stderr.txt").find("drawn flat"), std::string::npos)
        << facet::e2e::ReadText(dir_ / "stderr.txt");
    ASSERT_EQ(Run(std::string("--render-painting ") + id + " --size 720 --out '" + still.string() + "'"), 0)
        << facet::e2e::ReadText(dir_ / "stderr.txt");
    const facet::testing::DecodedVideo v = facet::testing::DecodeVideo(video.string());
    ASSERT_TRUE(v.ok) << v.error;
    const auto shot = engine::Picture::LoadPng(still, &error);
    ASSERT_TRUE(shot) << error;

    // The frame: square cells in a canvas centred with a margin of 4 % of the frame; the still:
    // its cells stretched edge to edge.
    const float cell = kFrame * 0.92f / std::max(W, H);
    const float ox = (kFrame - cell * W) / 2.0f, oy = (kFrame - cell * H) / 2.0f;
    std::vector<float> toStill, framePicture, stillPicture;
    int glints = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const Cell f = Measure(*v.last, ox + x * cell, ox + (x + 1) * cell, oy + y * cell, oy + (y + 1) * cell);
        const Cell s = Measure(*shot, x * 720.0f / W, (x + 1) * 720.0f / W, y * 720.0f / H, (y + 1) * 720.0f / H);
        Color want = level->GetPixel(x, H - 1 - y);
        want.a = 1.0f;
        toStill.push_back(engine::DeltaE2000(f.median, s.median));
        framePicture.push_back(engine::DeltaE2000(f.median, want));
        stillPicture.push_back(engine::DeltaE2000(s.median, want));
        glints += f.glint;
      }
    const Figures near = Of(toStill), frame = Of(framePicture), own = Of(stillPicture);
    std::printf("%s: frame to still p95 %.2f worst %.2f; to the picture: frame p95 %.2f worst %.2f, still p95 %.2f worst %.2f; glints %d of %d\n",
                id, near.p95, near.worst, frame.p95, frame.worst, own.p95, own.worst, glints, W * H);
    // Side by side, about 2 is a just noticeable difference; the video's compression (colour at
    // half resolution) and the averaging of the drill down to the frame's cell stay within that
    // for nearly every cell, the worst a little more.
    EXPECT_LE(near.p95, 2.5f) << id;
    EXPECT_LE(near.worst, 5.0f) << id;
    // The frame stands for the picture as well as the still does.
    EXPECT_LE(frame.p95, own.p95 + 1.0f) << id;
    EXPECT_LE(frame.worst, own.worst + 2.0f) << id;
    EXPECT_GE(glints, W * H * 9 / 10) << id << ": the drills show no glint";
  }
}

}  // namespace
