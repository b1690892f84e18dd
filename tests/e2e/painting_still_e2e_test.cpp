// The still of a finished painting (facet --render-painting) set beside the level's picture: for
// every cell the median colour of its central 40 % square is compared with the picture's pixel as
// a CIEDE2000 difference, and the drills must still show a glint (a cell's brightest pixels clearly
// above its median).
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image/color_difference.h"
#include "engine/image/picture.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

struct Figures {
  float worst = 0, p95 = 0;
  float glintShare = 0;  ///< share of the coloured cells whose brightest pixels stand out
  int cells = 0;
};

float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

Figures Compare(const engine::Picture& level, const engine::Picture& still) {
  const int W = level.Width(), H = level.Height(), S = still.Width();
  std::vector<float> deltas;
  int coloured = 0, glinting = 0;
  for (int row = 0; row < H; ++row) {
    for (int x = 0; x < W; ++x) {
      // Cell columns x*S/W .. (x+1)*S/W and rows from the top; the still's rows count from the bottom.
      const float cx0 = static_cast<float>(x) * S / W, cx1 = static_cast<float>(x + 1) * S / W;
      const float cy0 = static_cast<float>(row) * S / H, cy1 = static_cast<float>(row + 1) * S / H;
      std::vector<float> r, g, b, luma, all;
      for (int py = static_cast<int>(cy0); py < static_cast<int>(cy1); ++py) {
        for (int px = static_cast<int>(cx0); px < static_cast<int>(cx1); ++px) {
          const Color c = still.GetPixel(px, S - 1 - py);
          all.push_back(Luma(c));
          const float u = (px + 0.5f - cx0) / (cx1 - cx0), v = (py + 0.5f - cy0) / (cy1 - cy0);
          if (u < 0.3f || u > 0.7f || v < 0.3f || v > 0.7f) continue;
          r.push_back(c.r);
          g.push_back(c.g);
          b.push_back(c.b);
          luma.push_back(Luma(c));
        }
      }
      auto median = [](std::vector<float>& v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
      };
      const Color got(median(r), median(g), median(b), 1.0f);
      Color want = level.GetPixel(x, H - 1 - row);
      want.a = 1.0f;
      deltas.push_back(engine::DeltaE2000(got, want));
      // A glint: the brightest few pixels of the cell (the glint is a small spot) well above the
      // middle. White drills have no room above them and are left out.
      const float mid = median(luma);
      if (mid < 0.85f) {
        ++coloured;
        std::sort(all.begin(), all.end());
        if (all[all.size() - 1 - all.size() / 200] > mid + 0.1f) ++glinting;
      }
    }
  }
  Figures f;
  f.cells = static_cast<int>(deltas.size());
  std::sort(deltas.begin(), deltas.end());
  f.worst = deltas.back();
  f.p95 = deltas[std::min(deltas.size() - 1, deltas.size() * 95 / 100)];
  f.glintShare = coloured ? static_cast<float>(glinting) / coloured : 1.0f;
  return f;
}

class PaintingStill : public facet::e2e::FolderTest {
 protected:
  PaintingStill() : FolderTest("facet_still_e2e") {}

  int Run(const std::string& args, std::string* err = nullptr) {
    const fs::path errFile = dir_ / "stderr.txt";
    const std::string cmd = std::string("env -u DISPLAY '") + FACET_BINARY + "' " + args + " > /dev/null 2> '" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    if (err) *err = facet::e2e::ReadText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// Draws the level at 16 pixels per cell of its longer side and compares it with its picture.
  Figures Judge(const fs::path& picturePath) {
    std::string error;
    const auto level = engine::Picture::LoadPng(picturePath, &error);
    EXPECT_TRUE(level) << error;
    if (!level) return {};
    const int size = 16 * std::max(level->Width(), level->Height());
    const fs::path out = dir_ / (level->name + ".png");
    EXPECT_EQ(Run("--render-painting " + level->name + " --size " + std::to_string(size) + " --out '" + out.string() + "'", &error), 0)
        << error;
    const auto still = engine::Picture::LoadPng(out, &error);
    EXPECT_TRUE(still) << error;
    if (!still) return {};
    EXPECT_EQ(still->Width(), size);
    EXPECT_EQ(still->Height(), size);
    return Compare(*level, *still);
  }
};

const fs::path kLevels = fs::path(FACET_ASSET_DIR) / "levels";

TEST_F(PaintingStill, LooksLikeThePictureWithoutADisplay) {
  // Square and oblong pictures, light, dark and saturated colours.
  for (const char* name : {"quick/heart.png", "quick/cactus.png", "slow/beach_sunset.png"}) {
    if (!fs::exists(kLevels / name)) {
      ADD_FAILURE() << name << " is not among the levels";
      continue;
    }
    const Figures f = Judge(kLevels / name);
    EXPECT_LE(f.p95, 10.0f) << name;
    EXPECT_LE(f.worst, 20.0f) << name;
    EXPECT_GE(f.glintShare, 0.9f) << name << ": the drills show no glint";
    std::printf("%s: p95 %.2f worst %.2f glint %.0f%%\n", name, f.p95, f.worst, 100.0f * f.glintShare);
  }
}

TEST_F(PaintingStill, RefusesUnknownLevelsAndSizes) {
  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"--render-painting no_such_level --size 256 --out x.png", "there is no level 'no_such_level'"},
      {"--render-painting 100000 --size 256 --out x.png", "there is no level '100000'"},
      {"--render-painting 0 --size 32 --out x.png", "from 64 to 4096"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Run(c.args, &err), 2) << c.args;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
    EXPECT_FALSE(fs::exists("x.png"));
  }
}

// Every shipped level; prints the figures (run with --gtest_also_run_disabled_tests).
TEST_F(PaintingStill, DISABLED_FiguresForEveryLevel) {
  for (const char* catalogue : {"quick", "slow"}) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kLevels / catalogue))
      if (e.path().extension() == ".png") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      const Figures f = Judge(p);
      std::printf("%-6s %-22s cells %5d  p95 %5.2f  worst %5.2f  glint %3.0f%%\n", catalogue, p.stem().c_str(), f.cells, f.p95,
                  f.worst, 100.0f * f.glintShare);
    }
  }
}

}  // namespace
