#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/core/log.h"
#include "game/content/catalogue_preload.h"

namespace facet {
namespace {

namespace fs = std::filesystem;

const fs::path kMini = fs::path(FACET_TEST_DATA) / "catalogues" / "mini";

class CataloguePreloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("facet_preload_" + std::to_string(getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    folder_ = root_ / "mini";
    fs::create_directories(folder_);
    fs::copy(kMini, folder_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Waits (at most 20 s) until the worker has logged the catalogue as read.
  bool WaitForReadAhead() const {
    for (int i = 0; i < 2000; ++i) {
      if (log_.ContainsFragment("Loaded level catalogue \"mini\" from " + folder_.string())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  fs::path root_;
  fs::path folder_;
  engine::LogCapture log_;
};

// Once read ahead, the catalogue is what the folder held then, even if the folder breaks before
// it is taken; the next take reads the folder again and sees the break.
TEST_F(CataloguePreloadTest, ReadAheadIsHandedOutOnceThenTheFolderIsReadAgain) {
  PreloadCatalogue(folder_);
  PreloadCatalogue(folder_);  // already being read: no second worker
  ASSERT_TRUE(WaitForReadAhead());
  fs::remove(folder_ / "manifest.json");

  CatalogueLoadResult first = TakeCatalogue(folder_);
  ASSERT_TRUE(first.ok()) << first.error;
  ASSERT_EQ(first.definitions.Count(), 3);
  EXPECT_EQ(first.definitions.diamondLevels[0].LevelID(), "apple");
  EXPECT_EQ(first.definitions.diamondLevels[2].LevelID(), "wave");
  EXPECT_EQ(first.definitions.diamondLevels[1].texture->Width(), 4);
  EXPECT_EQ(log_.Count("Loaded level catalogue \"mini\" from " + folder_.string() + ": 3 levels"), 1);

  CatalogueLoadResult second = TakeCatalogue(folder_);
  EXPECT_FALSE(second.ok());
  EXPECT_EQ(second.definitions.Count(), 0);
  EXPECT_NE(second.error.find((folder_ / "manifest.json").string()), std::string::npos) << second.error;
}

// A catalogue that fails while read ahead gives the same error and log line as one read at once.
TEST_F(CataloguePreloadTest, AFailedReadAheadReportsTheFailure) {
  const fs::path missing = root_ / "nowhere";
  PreloadCatalogue(missing);
  CatalogueLoadResult r = TakeCatalogue(missing);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.definitions.Count(), 0);
  EXPECT_NE(r.error.find((missing / "manifest.json").string()), std::string::npos) << r.error;
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "Cannot load the level catalogue: " + r.error));
}

}  // namespace
}  // namespace facet
