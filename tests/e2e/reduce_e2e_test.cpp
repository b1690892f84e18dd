// The converter on the command line: `facet --reduce IN.png --size N --out OUT.png` runs the
// camera frame's reduction on a picture file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/image/picture.h"
#include "tests/support/seven_colour_frame.h"
#include "tests/support/e2e_run.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

class ReduceRun : public facet::e2e::FolderTest {
 protected:
  ReduceRun() : FolderTest("facet_reduce_e2e") {}

  // A photograph-like picture file: smooth gradients with noise, every pixel its own colour.
  fs::path WritePicture(const std::string& name, int width, int height) {
    engine::Picture picture(width, height);
    // Seeded from the size alone (640x480 gives 20320), so the noise is the same on every run.
    std::mt19937 rng(static_cast<uint32_t>(width * 31 + height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        picture.SetPixel(x, y, Color::FromBytes(static_cast<uint8_t>(x * 255 / width), static_cast<uint8_t>(y * 255 / height),
                                                static_cast<uint8_t>(96 + rng() % 64), 255));
      }
    }
    const fs::path path = dir_ / name;
    EXPECT_TRUE(picture.SavePng(path));
    return path;
  }

  // Runs the binary; the exit status, with stderr in `err`.
  int Run(const std::string& args, std::string* err = nullptr) {
    const fs::path errFile = dir_ / "stderr.txt";
    const std::string cmd = std::string("'") + FACET_BINARY + "' " + args + " > '" + (dir_ / "stdout.txt").string() +
                            "' 2> '" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    if (err) *err = facet::e2e::ReadText(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ReduceRun, ReducesTheCentredSquareAsTheCaptureDoes) {
  struct Case {
    int width;
    int height;
    int size;
    int left;
    int bottom;
    int step;
  };
  const std::vector<Case> cases = {{640, 480, 48, 80, 0, 10}, {480, 640, 48, 0, 80, 10}, {640, 480, 5, 80, 0, 96}};
  // The input is the seven-colour frame (tests/support): each sample comes out raised in
  // saturation as worked out by hand, written as bytes; 25 samples or fewer keep their colours.
  const auto& table = facet::testing::SevenColourTable();
  for (const Case& c : cases) {
    const std::string tag = std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + std::to_string(c.size);
    const fs::path in = dir_ / ("in_" + tag + ".png");
    ASSERT_TRUE(facet::testing::SevenColourFrame(c.width, c.height).SavePng(in));
    const fs::path out = dir_ / ("out_" + tag + ".png");
    std::string err;
    ASSERT_EQ(Run("--reduce '" + in.string() + "' --size " + std::to_string(c.size) + " --out '" + out.string() + "'", &err), 0)
        << err;
    const engine::PicturePtr reduced = engine::Picture::LoadPng(out);
    ASSERT_TRUE(reduced) << tag;
    ASSERT_EQ(reduced->Width(), c.size);
    ASSERT_EQ(reduced->Height(), c.size);
    // Rows count from the bottom (a file's last row is row 0): pixel (i, j) comes from
    // (left + i step, bottom + j step).
    for (int j = 0; j < c.size; ++j) {
      for (int i = 0; i < c.size; ++i) {
        const facet::testing::SevenColours& entry = table[facet::testing::SevenColourIndex(c.left + i * c.step, c.bottom + j * c.step)];
        const Color want = c.size * c.size <= 25 ? entry.source : entry.reduced;
        const Color got = reduced->GetPixel(i, j);
        // Bytes: a value half way between two levels may round either way.
        const auto near = [](float a, float b) { return std::abs(a - b) <= 1.0f / 255.0f + 1e-6f; };
        ASSERT_TRUE(near(got.r, want.r) && near(got.g, want.g) && near(got.b, want.b) && got.a == 1.0f)
            << tag << " at " << i << "," << j << ": " << int{got.R8()} << ", " << int{got.G8()} << ", " << int{got.B8()} << " for "
            << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255;
      }
    }
  }
}

TEST_F(ReduceRun, BadInputSaysWhyAndWritesNothing) {
  const fs::path small = WritePicture("small.png", 60, 40);
  const fs::path text = dir_ / "text.png";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // program runs.
  std::ofstream(text) << "not a picture";
  const fs::path out = dir_ / "out.png";
  struct Case {
    std::string args;
    std::string message;
  };
  // 257 also exceeds the picture's shorter side of 40, yet the range message is the one expected.
  const std::vector<Case> cases = {
      {"--reduce '" + (dir_ / "missing.png").string() + "' --size 8", "missing.png"},
      {"--reduce '" + text.string() + "' --size 8", "Cannot load the picture"},
      {"--reduce '" + small.string() + "' --size 48", "is 60x40, smaller than 48 on its shorter side"},
      {"--reduce '" + small.string() + "' --size 0", "N from 1 to 256"},
      {"--reduce '" + small.string() + "' --size 257", "N from 1 to 256"},
  };
  // All cases share one output path, so the run that succeeds has to come after them.
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(Run(c.args + " --out '" + out.string() + "'", &err), 2) << c.args;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
    EXPECT_FALSE(fs::exists(out)) << c.args;
  }
  // The largest size the shorter side allows is fine.
  EXPECT_EQ(Run("--reduce '" + small.string() + "' --size 40 --out '" + out.string() + "'"), 0);
  EXPECT_TRUE(fs::exists(out));
}

}  // namespace
