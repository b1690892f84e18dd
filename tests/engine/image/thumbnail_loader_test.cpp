// Thumbnails: the centred square averaged down, made off the calling thread; a file that cannot be
// read comes back without a picture but with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/image/thumbnail_loader.h"

namespace {

namespace fs = std::filesystem;

std::vector<engine::ThumbnailLoader::Ready> WaitFor(engine::ThumbnailLoader& loader, size_t count) {
  std::vector<engine::ThumbnailLoader::Ready> all;
  for (int i = 0; i < 500 && all.size() < count; ++i) {
    for (auto& r : loader.TakeReady()) all.push_back(std::move(r));
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
  return all;
}

TEST(ThumbnailLoader, TheCentredSquareIsAveragedDown) {
  // 6 x 4: column x holds red x * 40, so the centred square is columns 1..4.
  engine::Picture wide(6, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) wide.SetPixel(x, y, engine::Color::FromBytes(x * 40, y * 60, 0));
  const engine::PicturePtr t = engine::ThumbnailLoader::SquareThumbnail(wide, 2);
  ASSERT_EQ(t->Width(), 2);
  ASSERT_EQ(t->Height(), 2);
  // Each thumbnail pixel is a 2 x 2 block: columns 1-2 or 3-4, rows 0-1 or 2-3.
  EXPECT_EQ(t->GetPixel(0, 0).R8(), 60);   // (40 + 80) / 2
  EXPECT_EQ(t->GetPixel(1, 0).R8(), 140);  // (120 + 160) / 2
  EXPECT_EQ(t->GetPixel(0, 0).G8(), 30);   // (0 + 60) / 2
  EXPECT_EQ(t->GetPixel(0, 1).G8(), 150);  // (120 + 180) / 2
}

TEST(ThumbnailLoader, FilesArriveOffThreadOrSayWhyNot) {
  std::string pattern = (fs::temp_directory_path() / "facet_thumbs_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  engine::Picture p(64, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) p.SetPixel(x, y, engine::Color::FromBytes(200, 100, 50));
  ASSERT_TRUE(p.SavePng(dir / "a.png"));
  {
    engine::ThumbnailLoader loader(16, 1);
    loader.Request(1, dir / "a.png");
    loader.Request(2, dir / "missing.png");
    const auto ready = WaitFor(loader, 2);
    ASSERT_EQ(ready.size(), 2u);
    for (const auto& r : ready) {
      if (r.key == 1) {
        ASSERT_NE(r.picture, nullptr);
        EXPECT_EQ(r.picture->Width(), 16);
        EXPECT_EQ(r.picture->GetPixel(8, 8).G8(), 100);
      } else {
        EXPECT_EQ(r.picture, nullptr);
        EXPECT_NE(r.error.find("missing.png"), std::string::npos) << r.error;
      }
    }
    EXPECT_EQ(loader.Waiting(), 0u);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
