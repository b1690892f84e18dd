// The quiet console of a normal run: start-up and end lines and real problems only, while the log
// file keeps every line at its level; --verbose prints them all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/console_filter.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(ConsoleFilter, QuietShowsHeadlinesWarningsAndErrorsButNoTraceLines) {
  struct Case {
    LogLevel level;
    LogKind kind;
    bool quiet, verbose;
  } cases[] = {
      {LogLevel::Info, LogKind::Normal, false, true},       {LogLevel::Warning, LogKind::Normal, true, true},
      {LogLevel::Error, LogKind::Normal, true, true},       {LogLevel::Info, LogKind::Headline, true, true},
      {LogLevel::Error, LogKind::Diagnostic, false, true},  {LogLevel::Warning, LogKind::Diagnostic, false, true},
      {LogLevel::Error, LogKind::Printed, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level) * 10 + static_cast<int>(c.kind));
    EXPECT_EQ(ConsoleShows(c.level, c.kind, false), c.quiet);
    EXPECT_EQ(ConsoleShows(c.level, c.kind, true), c.verbose);
  }
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Writes one line of every kind with the console on, and answers what the console printed;
/// the log file gets the same lines.
std::string ConsoleOf(bool verbose, const fs::path& logFile) {
  const fs::path out = logFile.parent_path() / (verbose ? "verbose.txt" : "quiet.txt");
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  std::FILE* sink = std::fopen(out.c_str(), "w");
  dup2(fileno(sink), STDERR_FILENO);
  log::SetConsole(true);
  log::SetConsoleVerbose(verbose);
  log::OpenFile(logFile.string());
  log::Headline("Facet started");
  log::Info("Saving: {\"levelStates\":[]}");
  log::Diagnostic(LogLevel::Error, "SHOW TAP TUTORIAL!");
  log::Diagnostic(LogLevel::Warning, "Can't find firebase value for key input_Fast, returning default value (True)");
  log::Warning("Bad load data!");
  log::Error("Blocked transition: None to Celebration");
  log::PrintedError("The data folder cannot be written");
  log::Headline("Facet stopped");
  log::CloseFile();
  std::fflush(stderr);
  log::SetConsoleVerbose(false);
  log::SetConsole(false);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(sink);
  return ReadAll(out);
}

TEST(ConsoleFilter, TheFileKeepsEveryLineAtItsLevelWhileTheQuietConsoleLeavesTracesOut) {
  std::string pattern = (fs::temp_directory_path() / "facet_console_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string quiet = ConsoleOf(false, dir / "quiet.log");
  const std::string verbose = ConsoleOf(true, dir / "verbose.log");

  for (const char* shown : {"Facet started", "[warning] Bad load data!", "[error] Blocked transition", "Facet stopped"}) {
    EXPECT_NE(quiet.find(shown), std::string::npos) << shown << "\n" << quiet;
    EXPECT_NE(verbose.find(shown), std::string::npos) << shown;
  }
  for (const char* trace : {"Saving: ", "SHOW TAP TUTORIAL!", "Can't find firebase value"}) {
    EXPECT_EQ(quiet.find(trace), std::string::npos) << trace << "\n" << quiet;
    EXPECT_NE(verbose.find(trace), std::string::npos) << trace;
  }
  // A problem the program prints itself appears on neither console.
  EXPECT_EQ(quiet.find("data folder cannot be written"), std::string::npos) << quiet;
  EXPECT_EQ(verbose.find("data folder cannot be written"), std::string::npos) << verbose;
  // The file has every line, at the level it was written with, however quiet the console.
  const std::string file = ReadAll(dir / "quiet.log");
  for (const char* line : {"[info] Facet started", "[info] Saving: ", "[error] SHOW TAP TUTORIAL!",
                           "[warning] Can't find firebase value", "[warning] Bad load data!",
                           "[error] Blocked transition", "[error] The data folder cannot be written",
                           "[info] Facet stopped"})
    EXPECT_NE(file.find(line), std::string::npos) << line;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace engine
