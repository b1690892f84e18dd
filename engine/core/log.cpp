/*
 * Sends each log line to the console, the log file and the registered captures, as far as each is
 * present and wants it. The short functions only choose a level and kind; Write does the work
 * while holding the shared state's mutex. The spdlog sinks are the single-threaded kind, so they
 * depend on that mutex. Write locks the state first and then each capture, so code holding a
 * capture's mutex must not log.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  bool consoleEnabled = true;
  bool consoleVerbose = false;
  std::vector<LogCapture*> captures;

  LogState() {
    const char* env = std::getenv("FACET_LOG_CONSOLE");
    // Only the exact value "0" turns the console off; an unset variable or other text leaves it
    // on. SetConsole can change this later.
    consoleEnabled = !(env && std::string_view(env) == "0");
  }
};

LogState& State() {
  // Built on first use, so logging works even from the constructors of other static objects.
  static LogState state;
  return state;
}

// Longest line text the file takes whole.
constexpr size_t kFileLineLimit = 16 * 1024;

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text, LogKind kind) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.consoleEnabled && ConsoleShows(level, kind, s.consoleVerbose)) {
    // Made when the first line is shown and then kept, because spdlog registers the logger by name
    // and refuses a second one with the same name.
    if (!s.console) {
      s.console = spdlog::stderr_color_st("facet-console");
      s.console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    }
    // The text goes in as an argument, not as the format, so braces in it are printed as they are.
    s.console->log(ToSpd(level), "{}", text);
  }
  if (s.file) {
    // The file keeps the head of a very long line (a large saved-progress record) and says how
    // much it left out; the console and the capture sinks get every line whole.
    if (text.size() > kFileLineLimit) {
      // The limit is 16384 bytes: a line of 20000 keeps its first 16384 and ends with "[... 3616
      // more bytes]".
      s.file->log(ToSpd(level), "{} [... {} more bytes]", text.substr(0, kFileLineLimit), text.size() - kFileLineLimit);
    } else {
      s.file->log(ToSpd(level), "{}", text);
    }
    // Flushing after each line keeps the last lines in the file if the program crashes.
    s.file->flush();
  }
  for (LogCapture* c : s.captures) c->Append(level, text);
}

void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void Headline(std::string_view text) { Write(LogLevel::Info, text, LogKind::Headline); }
void Diagnostic(LogLevel level, std::string_view text) { Write(level, text, LogKind::Diagnostic); }
void PrintedError(std::string_view text) { Write(LogLevel::Error, text, LogKind::Printed); }

// The logger is built before the mutex is taken, because the failure path calls Warning, which
// locks the same non-recursive mutex. On failure the file already in use stays in place.
bool OpenFile(const std::string& path, size_t maxBytes, size_t rotatedFiles) {
  LogState& s = State();
  std::shared_ptr<spdlog::logger> logger;
  try {
    // Appends to the file; when the next line would take it past maxBytes, it becomes
    // <name>.1.<ext> (the older ones move up, the oldest beyond rotatedFiles goes) and a new
    // file starts.
    // The log names the player's files and photos: readable by the player only.
    spdlog::file_event_handlers handlers;
    // The handler runs for each file the sink opens, so those started by rotation get the same
    // permissions.
    handlers.after_open = [](const spdlog::filename_t&, std::FILE* file) { fchmod(fileno(file), 0600); };
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(path, maxBytes, rotatedFiles, false, handlers);
    logger = std::make_shared<spdlog::logger>("facet-file", sink);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
  } catch (const spdlog::spdlog_ex& e) {
    Warning(std::string("Cannot open the log file ") + path + ": " + e.what());
    return false;
  }
  std::lock_guard lock(s.mutex);
  s.file = std::move(logger);
  return true;
}

void CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.file.reset();
}

void SetConsole(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleEnabled = enabled;
}

void SetConsoleVerbose(bool verbose) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.consoleVerbose = verbose;
}

}  // namespace log

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

// Taking the state's mutex waits for a Write in progress, so no later line reaches this capture
// through a dangling pointer.
LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Append(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  // The text is copied because the view need not outlive the call.
  lines_.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == text; });
}

// Counts lines equal to the whole text; ContainsFragment is the one that looks inside lines.
int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

bool LogCapture::ContainsFragment(std::string_view fragment) const {
  std::lock_guard lock(mutex_);
  // An empty fragment matches as soon as one line has been captured.
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
