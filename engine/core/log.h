#pragma once
// The log: information, warning and error lines with the exact text given, to the console, a log
// file in the data folder, and any capture sinks that tests install. The file and the captures
// take every line; the console shows what engine/core/console_filter.h lets through.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/console_filter.h"

namespace engine {

namespace log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text, LogKind kind = LogKind::Normal);
/// An information line about the run itself, shown on a quiet console too.
void Headline(std::string_view text);
/// A line at `level` that the console shows only when verbose (LogKind::Diagnostic).
void Diagnostic(LogLevel level, std::string_view text);
/// An error for the file and the captures only: the caller prints it on the terminal itself
/// (LogKind::Printed).
void PrintedError(std::string_view text);

template <class... Args>
void Infof(fmt::format_string<Args...> f, Args&&... args) { Info(fmt::format(f, std::forward<Args>(args)...)); }
template <class... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) { Warning(fmt::format(f, std::forward<Args>(args)...)); }
template <class... Args>
void Errorf(fmt::format_string<Args...> f, Args&&... args) { Error(fmt::format(f, std::forward<Args>(args)...)); }

/// Size cap of the log file and the number of earlier files kept beside it (facet.1.log): the
/// log of the last runs takes at most kLogFileBytes * (1 + kLogFilesKept) on disk.
constexpr size_t kLogFileBytes = 5 * 1024 * 1024;
constexpr size_t kLogFilesKept = 1;
/// Also writes every line to this file (appending, rotating past `maxBytes`; lines longer than
/// 16 KiB are cut there in the file only). Returns false with a console warning when the file
/// cannot be opened.
bool OpenFile(const std::string& path, size_t maxBytes = kLogFileBytes, size_t rotatedFiles = kLogFilesKept);
void CloseFile();
/// Console output on or off (tests keep it off by default through FACET_LOG_CONSOLE=0).
void SetConsole(bool enabled);
/// A verbose console shows every line; a quiet one (the default) what ConsoleShows lets through.
void SetConsoleVerbose(bool verbose);
}  // namespace log

struct LogLine {
  LogLevel level;
  std::string text;
};

/// Records every line written while it exists (for tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  /// Whether a line with exactly this text (and level, when given) was written.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  /// How many lines have exactly this text.
  int Count(std::string_view text) const;
  /// Whether any line contains this fragment.
  bool ContainsFragment(std::string_view fragment) const;
  void Clear();

  void Append(LogLevel level, std::string_view text);

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace engine
