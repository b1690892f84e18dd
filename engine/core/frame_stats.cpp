/*
 * Keeps the end times of recent frames to derive a frame rate, and writes per-frame figures as
 * text lines.
 */
#include "engine/core/frame_stats.h"

#include <cerrno>
#include <cstring>

namespace engine {

void FrameStats::Record(const FrameFigures& figures, double endSeconds) {
  last_ = figures;
  // Ends at 1.0, 1.5 and 2.0 leave two entries, because a time exactly one second old is dropped.
  ends_.push_back(endSeconds);
  while (!ends_.empty() && ends_.front() <= endSeconds - 1.0) ends_.pop_front();
}

FrameStatsFile::~FrameStatsFile() { Close(); }

bool FrameStatsFile::Open(const std::filesystem::path& path, std::string* error) {
  Close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    if (error) *error = "Cannot write the frame statistics file \"" + path.string() + "\": " + std::strerror(errno);
    return false;
  }
  return true;
}

void FrameStatsFile::Write(const FrameFigures& f) {
  // Without an open file, writing does nothing.
  if (!file_) return;
  std::fprintf(file_, "%lld %.3f %d\n", static_cast<long long>(f.frame), f.workMs, f.drawCalls);
}

void FrameStatsFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace engine
