#pragma once
// Figures of each frame that a player or a tool outside can read: how long the frame's work
// took on the wall clock (from polling input to presenting, pacing sleep left out), how many
// draw calls and triangles the front end drew, and the frame rate over the last second.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>

namespace engine {

struct FrameFigures {
  int64_t frame = 0;    ///< Time::frameCount of the frame
  double workMs = 0.0;  ///< wall-clock milliseconds of the frame's work, drawing included
  int drawCalls = 0;
  int triangles = 0;
};

/// The last frames' figures: the latest one and the frame rate over the last second.
class FrameStats {
 public:
  /// Records a frame that ended at `endSeconds` on the wall clock.
  void Record(const FrameFigures& figures, double endSeconds);
  const FrameFigures& last() const { return last_; }
  /// Frames that ended within the second before the last one ended.
  int framesPerSecond() const { return static_cast<int>(ends_.size()); }

 private:
  FrameFigures last_;
  std::deque<double> ends_;
};

/// Writes one line per frame, "frame work_ms draw_calls", to a file (the --stats option).
class FrameStatsFile {
 public:
  FrameStatsFile() = default;
  ~FrameStatsFile();
  FrameStatsFile(const FrameStatsFile&) = delete;
  FrameStatsFile& operator=(const FrameStatsFile&) = delete;

  /// Creates (or empties) the file. False with a message naming it when it cannot be written.
  bool Open(const std::filesystem::path& path, std::string* error);
  void Write(const FrameFigures& figures);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace engine
