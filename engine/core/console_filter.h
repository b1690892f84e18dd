#pragma once
// Which log lines the console shows. The log file keeps every line; the console of a normal run
// is kept quiet so that a player who starts the game from a terminal sees its start, its end and
// real problems only. A verbose console shows every line, as the file does.
namespace engine {

enum class LogLevel { Info, Warning, Error };

/// How the console treats a line (the file and the capture sinks take every kind alike).
enum class LogKind {
  /// Information lines are left out of a quiet console; warnings and errors are shown.
  Normal,
  /// A line about the run itself (its start, where the log is, its end): always shown.
  Headline,
  /// A diagnostic whose level belongs to its fixed wording rather than telling of a problem (a
  /// trace line written at error level): shown only on a verbose console.
  Diagnostic,
  /// A problem the program also prints on the terminal in its own words (a start that fails):
  /// never shown by the console, where it would appear twice.
  Printed,
};

/// Whether the console prints a line of this level and kind.
bool ConsoleShows(LogLevel level, LogKind kind, bool verbose);

}  // namespace engine
