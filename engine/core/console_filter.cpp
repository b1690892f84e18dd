/*
 * Decides by kind first and by level last, so Printed stays hidden even when verbose.
 */
#include "engine/core/console_filter.h"

namespace engine {

bool ConsoleShows(LogLevel level, LogKind kind, bool verbose) {
  if (kind == LogKind::Printed) return false;
  if (verbose || kind == LogKind::Headline) return true;
  if (kind == LogKind::Diagnostic) return false;
  return level != LogLevel::Info;
}

}  // namespace engine
