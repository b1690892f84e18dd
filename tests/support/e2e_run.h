#pragma once
// What the end-to-end tests share: a fresh folder for each test, the files a run leaves behind,
// and runs of the facet binary — headless, or in a window for a shot of its last frame.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/image/picture.h"

namespace facet::e2e {

/// The text of a file (empty when it cannot be read).
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// How many times `what` stands in `text`, not overlapping.
inline int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

/// A word for the shell: `text` in single quotes (it holds none itself).
inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

/// A test with a fresh folder of its own (dir_) under the system's temporary folder, named after
/// `prefix`. It is removed after the test, or kept for a look after a failure when asked to.
class FolderTest : public ::testing::Test {
 protected:
  explicit FolderTest(std::string prefix, bool keepAfterFailure = false)
      : prefix_(std::move(prefix)), keepAfterFailure_(keepAfterFailure) {}
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "_XXXXXX")).string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (keepAfterFailure_ && HasFailure()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path dir_;

 private:
  std::string prefix_;
  bool keepAfterFailure_;
};

/// The command line of a facet run with `args` (already quoted where needed), without a sound
/// device, its standard output and errors in `output`. `env` goes before it (NAME=value words).
/// A window run leaves leaks to the headless runs: the GL driver that the window loads and unloads
/// leaves a few blocks that the leak checker of a sanitizer build cannot attribute (their module is
/// gone by then), and headless runs draw nothing.
inline std::string FacetCommand(const std::string& args, const std::filesystem::path& output, const std::string& env = "",
                                bool window = false) {
  std::string cmd;
  if (window) {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    cmd += "ASAN_OPTIONS=" + Quoted(std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0") + " ";
  }
  cmd += "ALSOFT_DRIVERS=null ";
  if (!env.empty()) cmd += env + " ";
  return cmd + Quoted(FACET_BINARY) + " " + args + " > " + Quoted(output.string()) + " 2>&1";
}

/// Runs facet (see FacetCommand); the exit status as std::system gives it.
inline int RunFacet(const std::string& args, const std::filesystem::path& output, const std::string& env = "",
                    bool window = false) {
  return std::system(FacetCommand(args, output, env, window).c_str());
}

/// Runs facet with `args` in a window for `frames` frames and reads the shot of its last frame,
/// written into `folder` (its output goes to "stdout.txt" there). Null, with the failure
/// recorded, when the run failed or left no picture.
inline engine::PicturePtr WindowShot(const std::string& args, const std::filesystem::path& folder, int frames,
                                     const std::string& env = "") {
  const std::filesystem::path shot = folder / "shot.png";
  const std::string cmd = FacetCommand(args + " --screenshot " + Quoted(shot.string()) + " --frames " +
                                           std::to_string(frames),
                                       folder / "stdout.txt", env, true);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd << "\n" << ReadText(folder / "stdout.txt");
  std::string error;
  engine::PicturePtr picture = engine::Picture::LoadPng(shot, &error);
  EXPECT_TRUE(picture) << error;
  return picture;
}

}  // namespace facet::e2e
