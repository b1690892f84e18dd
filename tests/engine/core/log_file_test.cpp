// The log file under a flood of long lines (every save writes the whole saved progress): it
// rotates at its cap, so the folder stays bounded, while the capture sinks keep every line whole.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

uintmax_t FolderBytes(const fs::path& dir) {
  uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(dir)) total += entry.file_size();
  return total;
}

TEST(LogFile, RotatesAtItsCapAndCutsOnlyItsOwnCopyOfLongLines) {
  std::string pattern = (fs::temp_directory_path() / "facet_log_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  constexpr size_t kCap = 256 * 1024;
  ASSERT_TRUE(log::OpenFile((dir / "facet.log").string(), kCap, 1));

  LogCapture capture;
  const std::string record(3000, 'r');
  for (int i = 0; i < 2000; ++i) log::Info("Saving: " + std::to_string(i) + record);
  const std::string huge = "Saving: huge" + std::string(100 * 1024, 'h');
  log::Info(huge);
  log::Info("last line");
  log::CloseFile();

  // Two files at most, each under its cap (plus the line that started it).
  EXPECT_TRUE(fs::exists(dir / "facet.log"));
  EXPECT_TRUE(fs::exists(dir / "facet.1.log"));
  EXPECT_FALSE(fs::exists(dir / "facet.2.log"));
  EXPECT_LE(FolderBytes(dir), 2 * kCap + 20 * 1024);
  const std::string current = ReadAll(dir / "facet.log");
  EXPECT_NE(current.find("last line"), std::string::npos);
  EXPECT_NE(current.find("Saving: 1999" + record), std::string::npos);
  EXPECT_NE(current.find("more bytes]"), std::string::npos);
  EXPECT_EQ(current.find(huge), std::string::npos);

  EXPECT_EQ(capture.Count(huge), 1);
  EXPECT_EQ(capture.Count("Saving: 0" + record), 1);

  // A reopen appends to the log of the earlier runs.
  ASSERT_TRUE(log::OpenFile((dir / "facet.log").string(), kCap, 1));
  log::Info("next run");
  log::CloseFile();
  const std::string reopened = ReadAll(dir / "facet.log");
  EXPECT_NE(reopened.find("last line"), std::string::npos);
  EXPECT_NE(reopened.find("next run"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
