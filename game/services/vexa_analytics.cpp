// The analytics sink: events with their parameters, appended as JSON lines to the analytics file
// and kept in memory (the most recent ones).
#include "game/services/vexa.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/storage/rotating_append.h"

namespace facet {

namespace {

// Turns each event into one JSON line for the analytics file and also keeps it in a bounded
// in-memory list. LogEvent builds the record first, writes the line if a file is configured, then
// stores the record whether or not the write worked. VexaParameters holds the named values as a
// list with one entry per key, which LogEvent walks in order.
constexpr size_t kRecentEventLimit = 256;

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Taken from the same instant as the seconds: 1234567 ms after the epoch gives 567, and the text
  // 1970-01-01T00:20:34.567Z.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &tm);
  char out[48];
  std::snprintf(out, sizeof out, "%s.%03dZ", buffer, static_cast<int>(ms));
  return out;
}

nlohmann::ordered_json ToJson(const VexaValue& value) {
  return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}

}  // namespace

// An existing key keeps its place and only its value changes, so keys stay unique.
void VexaParameters::Set(std::string_view key, VexaValue value) {
  for (auto& [k, v] : entries_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(key), std::move(value));
}

// The result points into the stored entry, or is null for an absent key; it must not outlive this
// object.
const VexaValue* VexaParameters::Find(std::string_view key) const {
  for (const auto& [k, v] : entries_)
    if (k == key) return &v;
  return nullptr;
}

void VexaManager::LogEvent(int64_t targets, std::string_view eventName, const VexaParameters& parameters, bool timed,
                           bool internal) {
  EventRecord record{targets, std::string(eventName), parameters, timed, internal};
  if (!config_.analyticsFile.empty()) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["name"] = record.name;
    line["targets"] = targets;
    // Made an object explicitly so that an event without parameters writes {} rather than null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : parameters.entries()) params[k] = ToJson(v);
    line["parameters"] = std::move(params);
    line["timed"] = timed;
    line["internal"] = internal;
    // Kept to a size as the log is: the file of the last events and the one before it.
    const bool written = engine::AppendRotating(config_.analyticsFile, line.dump() + '\n', config_.analyticsFileBytes);
    if (!written && !analyticsWarned_) {
      // Warns on the first failed write only; later events still try the file.
      analyticsWarned_ = true;
      engine::log::Warning("Vexa: analytics file " + config_.analyticsFile.string() +
                           " cannot be written; events are kept in memory only");
    }
  }
  recentEvents_.push_back(std::move(record));
  if (recentEvents_.size() > kRecentEventLimit) recentEvents_.erase(recentEvents_.begin());
}

}  // namespace facet
