// The photo library: PNG files named by fresh GUIDs in DiamondPhotos of the data folder, listed
// and read back, with whatever else may lie in that folder skipped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"
#include "game/photo/diamond_color_utility.h"

namespace {

namespace fs = std::filesystem;
using facet::DiamondColorUtility;

// Each test gets a fresh temporary directory as the engine's data folder, so DiamondPhotos does
// not exist until the test or the library makes it. Nothing saved by one test can show up in
// another's listing.
class PhotoLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
    // and dir_ can be taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "facet_photos_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::SetDataFolder(dir_);
  }
  void TearDown() override {
    // The data folder setting outlives the fixture, so it is cleared before the directory behind
    // it goes. The error_code overload keeps a failed removal from throwing out of the teardown.
    engine::SetDataFolder({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path Folder() const { return dir_ / "DiamondPhotos"; }
  // Red alternates between 0 and shade from pixel to pixel, and blue rises by 1/8 a row, so
  // swapped rows or channels change the values. At size 6 the last row has blue 5/8 = 0.625.
  static engine::Picture Checker(int size, float shade) {
    engine::Picture p(size, size);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) p.SetPixel(x, y, engine::Color((x + y) % 2 ? shade : 0.0f, 0.5f, y / 8.0f, 1.0f));
    return p;
  }
  fs::path dir_;
};

TEST_F(PhotoLibraryTest, TwoSavesGiveTwoGuidNamedFilesThatReadBackAsSaved) {
  engine::LogCapture log;
  // The sides differ, 6 and 5, because the width is what later tells which saved picture a loaded
  // one came from. The order of the loaded list is not relied on.
  const engine::Picture first = Checker(6, 1.0f), second = Checker(5, 0.25f);
  const std::string a = DiamondColorUtility::SaveTexture(first);
  const std::string b = DiamondColorUtility::SaveTexture(second);
  ASSERT_FALSE(a.empty());
  ASSERT_NE(a, b);
  // The form of a random (version 4) GUID in lower case: the third group starts with 4 and the
  // fourth with 8, 9, a or b.
  const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\.png");
  EXPECT_TRUE(std::regex_match(fs::path(a).filename().string(), guid)) << a;
  EXPECT_EQ(fs::path(a).parent_path(), Folder());
  EXPECT_TRUE(log.Contains("Base path: " + dir_.string()));
  EXPECT_TRUE(log.Contains("Path: " + Folder().string()));
  EXPECT_TRUE(log.Contains("Created directory: " + Folder().string()));
  EXPECT_EQ(log.Count("Created directory: " + Folder().string()), 1) << "only the first save makes the folder";
  // A 6 x 6 picture takes less than 1024 bytes as a PNG, so its size in whole kilobytes is 0.
  EXPECT_TRUE(log.Contains("0Kb was saved as: " + a));

  std::vector<engine::PicturePtr> pictures = DiamondColorUtility::GetAllSavedTextures();
  ASSERT_EQ(pictures.size(), 2u);
  int matched = 0;
  for (const auto& p : pictures) {
    EXPECT_EQ(p->filterMode, engine::FilterMode::Point);
    EXPECT_EQ(p->wrapMode, engine::WrapMode::Clamp);
    // Each loaded picture is held against both saved ones and compared only where the widths
    // agree. The count in matched proves that the pixel checks ran, since a picture of some other
    // width would pass through without a single comparison.
    for (const engine::Picture* saved : {&first, &second}) {
      if (p->Width() != saved->Width()) continue;
      for (size_t i = 0; i < p->GetPixels().size(); ++i) {
        const engine::Color x = p->GetPixels()[i], y = saved->GetPixels()[i];
        // Compared as bytes because a PNG written at 8 bits a channel cannot hold each float: 0.25
        // would be 63.75 of 255.
        EXPECT_EQ(x.R8(), y.R8());
        EXPECT_EQ(x.B8(), y.B8());
      }
      ++matched;
    }
  }
  EXPECT_EQ(matched, 2);
  EXPECT_EQ(log.Count("Added texture. Readable? True"), 2);
}

TEST_F(PhotoLibraryTest, TheSaveLineGivesTheFilesSizeInWholeKilobytes) {
  // Noise does not compress: pictures of a few and of many kilobytes.
  std::mt19937 rng(6);
  // At three random bytes a pixel, side 24 already gives 24 * 24 * 3 = 1728 bytes of noise, and
  // side 90 gives 24300. The fixed seed keeps the noise from changing between runs.
  for (int side : {24, 40, 90}) {
    engine::Picture noise(side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        noise.SetPixel(x, y, engine::Color::FromBytes(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                                                      static_cast<uint8_t>(rng()), 255));
    // A new capture for each side, so a line from an earlier save cannot satisfy this one's check.
    engine::LogCapture log;
    const std::string path = DiamondColorUtility::SaveTexture(noise);
    ASSERT_FALSE(path.empty());
    const uintmax_t bytes = fs::file_size(path);
    ASSERT_GT(bytes, 1000u);
    // The integer division rounds down: a file of 2000 bytes is expected as 1Kb, not 2Kb.
    EXPECT_TRUE(log.Contains(std::to_string(bytes / 1024) + "Kb was saved as: " + path)) << bytes << " bytes";
  }
}

// The order of the two calls matters: the first meets no folder and creates it, the second meets a
// folder that exists but is empty. Both must give an empty list, and neither may leave a file.
TEST_F(PhotoLibraryTest, MissingFolderGivesEmptyListsAndIsLeftBehindEmpty) {
  engine::LogCapture log;
  EXPECT_TRUE(DiamondColorUtility::GetAllSavedTexturePaths().empty());
  EXPECT_TRUE(fs::is_directory(Folder()));
  EXPECT_TRUE(DiamondColorUtility::GetAllSavedTextures().empty());
  EXPECT_TRUE(fs::is_empty(Folder()));
  EXPECT_TRUE(log.Contains("Attempting load from: " + Folder().string()));
  EXPECT_TRUE(log.Contains("Returned: 0 files"));
}

TEST_F(PhotoLibraryTest, OnlyFilesEndingExactlyInPngAreListedAndPositionsCountTheShrinkingList) {
  // A directory whose name ends in .png, to show that the ending alone does not get an entry
  // listed. It is also left out of the count of files below.
  fs::create_directories(Folder() / "album.png");
  std::ofstream(Folder() / "upper.PNG") << "x";
  const std::string kept = DiamondColorUtility::SaveTexture(Checker(2, 1.0f));
  // More dropped files among more kept ones (listing reads names only).
  for (const char* name : {"notes.txt", "b.png", "c.PnG", "d.png", "plain", "e.jpg", "f.png", "g.png.bak", "h.png"})
    std::ofstream(Folder() / name) << "x";
  engine::LogCapture log;
  const std::vector<std::string> paths = DiamondColorUtility::GetAllSavedTexturePaths();
  // The nine names written above, upper.PNG and the saved picture make 11. Five of them are kept
  // and six dropped.
  EXPECT_TRUE(log.Contains("Returned: 11 files")) << "no subfolders";
  // The walk's lines in the folder's order: "<position>) <path>", the position counting only the
  // files kept before it (a dropped file leaves its place to the next one).
  const std::string prefix = Folder().string() + "/";
  std::vector<std::string> walked, kepts;
  size_t keptBefore = 0;
  // Only lines made of a position, a bracket and a path in the folder count as the walk's; the
  // other log lines are passed over. If the folder yields b.png, notes.txt, d.png, the positions
  // read 0, 1, 1: notes.txt is shown at 1 and dropped, so d.png takes 1 as well. The position is
  // therefore checked before keptBefore goes up.
  for (const engine::LogLine& line : log.Lines()) {
    const size_t sep = line.text.find(") ");
    if (sep == std::string::npos || line.text.compare(sep + 2, prefix.size(), prefix) != 0) continue;
    const std::string path = line.text.substr(sep + 2);
    walked.push_back(path);
    EXPECT_EQ(line.text.substr(0, sep), std::to_string(keptBefore)) << path;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) {
      ++keptBefore;
      kepts.push_back(path);
    }
  }
  EXPECT_EQ(walked.size(), 11u);
  // The result must keep the order of the walk. The fixed list below is compared without order,
  // because a directory may yield its entries in any sequence.
  EXPECT_EQ(paths, kepts);
  const std::vector<std::string> expected = {kept, prefix + "b.png", prefix + "d.png", prefix + "f.png", prefix + "h.png"};
  EXPECT_THAT(paths, testing::UnorderedElementsAreArray(expected));
}

TEST_F(PhotoLibraryTest, FilesThatAreNoPlainPictureAreSkippedWithTheirLine) {
  fs::create_directories(Folder());
  const engine::Picture good = Checker(4, 1.0f);
  ASSERT_TRUE(good.SavePng(Folder() / "good.png"));
  std::ofstream(Folder() / "text.png") << "hello, not a picture";
  // A PNG cut in the middle of its pixels.
  std::vector<uint8_t> bytes = Checker(64, 0.5f).EncodePng();
  // The PNG signature and header chunk fill the first 33 bytes, so 80 bytes keep the header whole
  // and the reading fails only further on.
  std::ofstream(Folder() / "cut.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 80);
  // A valid header that claims a picture far larger than any photo.
  bytes = Checker(1, 0.5f).EncodePng();
  // Bytes 16 to 23 of a PNG hold the width and the height, four bytes each with the highest first.
  // Setting bytes 17 and 21 to 0x7f makes each side 0x007f0000, or 8323072 pixels.
  for (int i = 16; i < 24; ++i) bytes[i] = i % 4 == 1 ? 0x7f : 0x00;
  std::ofstream(Folder() / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A link to a picture elsewhere (and one to a device) is not read through.
  ASSERT_TRUE(good.SavePng(dir_ / "outside.png"));
  fs::create_symlink(dir_ / "outside.png", Folder() / "link.png");
  // /dev/zero never ends, so a loader that followed this link and read to the end of the file
  // would hang.
  fs::create_symlink("/dev/zero", Folder() / "zero.png");

  engine::LogCapture log;
  const std::vector<engine::PicturePtr> pictures = DiamondColorUtility::GetAllSavedTextures();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->Width(), 4);
  // One line each for text, cut, huge, link and zero; good.png is the only one that loads.
  EXPECT_EQ(log.Count("Read Failed"), 5);

  log.Clear();
  EXPECT_EQ(DiamondColorUtility::LoadSavedTexture((Folder() / "gone.png").string()), nullptr);
  EXPECT_TRUE(log.Contains("Loading: " + (Folder() / "gone.png").string()));
  EXPECT_TRUE(log.Contains("Path does not exist."));
}

// Library pictures larger than the largest import (64 a side) are played reduced as an import
// is, up to a bound past which they are skipped with one warning naming the file.
TEST_F(PhotoLibraryTest, LargePicturesAreReducedOnLoadAndHugeOnesSkippedWithAWarning) {
  fs::create_directories(Folder());
  // 300 x 200: a left half red and a right half blue; the centred 200 x 200 square keeps both.
  engine::Picture large(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) large.SetPixel(x, y, x < 150 ? engine::Color(1, 0, 0, 1) : engine::Color(0, 0, 1, 1));
  ASSERT_TRUE(large.SavePng(Folder() / "large.png"));
  engine::Picture huge(1100, 1100);
  ASSERT_TRUE(huge.SavePng(Folder() / "huge.png"));

  engine::LogCapture log;
  const engine::PicturePtr reduced = DiamondColorUtility::LoadSavedTexture((Folder() / "large.png").string());
  ASSERT_NE(reduced, nullptr);
  EXPECT_EQ(reduced->Width(), 64);
  EXPECT_EQ(reduced->Height(), 64);
  EXPECT_EQ(reduced->name, "large");
  EXPECT_EQ(reduced->filterMode, engine::FilterMode::Point);
  EXPECT_GT(reduced->GetPixel(10, 32).r, 0.9f);
  EXPECT_GT(reduced->GetPixel(54, 32).b, 0.9f);

  EXPECT_EQ(DiamondColorUtility::LoadSavedTexture((Folder() / "huge.png").string()), nullptr);
  // Both loads share one log, so a count of 1 that names huge.png also shows that reducing
  // large.png gives no warning.
  int warnings = 0;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level != engine::LogLevel::Warning) continue;
    ++warnings;
    EXPECT_NE(line.text.find((Folder() / "huge.png").string()), std::string::npos) << line.text;
  }
  EXPECT_EQ(warnings, 1);
}

TEST_F(PhotoLibraryTest, AFolderThatCannotBeMadeFailsTheSaveWithoutClaimingSuccess) {
  // The unnamed stream closes at the end of the statement, so a regular file already holds the
  // folder's name when the save tries to create it. The save reports failure by an empty path.
  std::ofstream(Folder()) << "a file where the folder should be";
  engine::LogCapture log;
  EXPECT_EQ(DiamondColorUtility::SaveTexture(Checker(2, 1.0f)), "");
  EXPECT_FALSE(log.ContainsFragment("Kb was saved as: "));
  EXPECT_TRUE(log.ContainsFragment("cannot be created"));
}

// The three calls must return without throwing even though no archive exists. The name is
// relative, so the last check looks in the working directory, where Zip would have left its file.
TEST(ZipUtilTest, ArchivesAreNotKeptOnThisPlatform) {
  facet::ZipUtil::Zip("a.zip", {"x"});
  facet::ZipUtil::Unzip("a.zip", "/tmp");
  EXPECT_TRUE(facet::ZipUtil::ZipDirectoryContents("a.zip", "/tmp").empty());
  EXPECT_FALSE(std::filesystem::exists("a.zip"));
}

}  // namespace
