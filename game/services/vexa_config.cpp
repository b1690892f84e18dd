// The layer's configuration: the remote-values file with its "services" member, and the flags.
#include "game/services/vexa.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/storage/data_folder.h"

namespace facet {

namespace {

// Builds the service configuration from launch options and an optional JSON file, and collects the
// file's remote values on the way. VexaConfigForLaunch sets the starting values, lets ReadVexaFile
// overwrite them through ApplyServices, then applies the ads option last. A bad single setting
// becomes a note and the rest still applies, while a file that is unreadable or not a JSON object
// is refused whole. The notes are joined into one warning, which is logged and also returned with
// the contents.
constexpr const char* kRemoteValuesFileName = "remote_values.json";
constexpr const char* kAnalyticsFileName = "analytics.jsonl";

std::string JoinNotes(const std::vector<std::string>& notes) {
  std::string out;
  for (const std::string& n : notes) {
    if (!out.empty()) out += "; ";
    out += n;
  }
  return out;
}

/// Reads a seconds value: a finite number >= 0. `allowNever` also takes "never" (gives -1).
bool ReadSeconds(const nlohmann::json& v, bool allowNever, float* out) {
  // Where never is not allowed, the text falls through to the number check and is refused.
  if (allowNever && v.is_string() && v.get<std::string>() == "never") {
    *out = -1.0f;
    return true;
  }
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Up to a million seconds is accepted. A refusal leaves *out untouched, so the setting keeps the
  // value it had.
  if (!std::isfinite(d) || d < 0.0 || d > 1.0e6) return false;
  *out = static_cast<float>(d);
  return true;
}

// Each key is checked on its own and written only when its value passes, so one bad entry does not
// undo the others. The config must already hold its starting values, since absent keys are left
// alone.
void ApplyServices(const nlohmann::json& services, VexaConfig* config, std::vector<std::string>* notes) {
  if (!services.is_object()) {
    notes->push_back("\"services\" is not an object");
    return;
  }
  for (const auto& [key, v] : services.items()) {
    bool ok = true;
    if (key == "fetchDelay") {
      // The one delay here that accepts "never", which is stored as -1.
      ok = ReadSeconds(v, true, &config->fetchDelay);
    } else if (key == "ads") {
      if (v.is_string()) {
        ok = ParseVexaAds(v.get<std::string>(), config);
      } else if (v.is_number()) {
        // A bare number is a fill rate: 0.3 gives the same result as the text "0.3".
        const double d = v.get<double>();
        ok = std::isfinite(d) && d >= 0.0 && d <= 1.0;
        if (ok) {
          config->ads = VexaAdAvailability::FillRate;
          config->fillRate = static_cast<float>(d);
        }
      } else {
        ok = false;
      }
    } else if (key == "interstitialLoadDelay") {
      ok = ReadSeconds(v, false, &config->interstitialLoadDelay);
    } else if (key == "rewardedLoadDelay") {
      ok = ReadSeconds(v, false, &config->rewardedLoadDelay);
    } else if (key == "retryDelay") {
      ok = ReadSeconds(v, false, &config->retryDelay);
    } else if (key == "interstitialFirstDelay") {
      ok = ReadSeconds(v, false, &config->interstitialFirstDelay);
    } else if (key == "interstitialMinInterval") {
      ok = ReadSeconds(v, false, &config->interstitialMinInterval);
    } else if (key == "interstitialAfterRewardedDelay") {
      ok = ReadSeconds(v, false, &config->interstitialAfterRewardedDelay);
    } else if (key == "interstitialsPerFinishedPicture") {
      // The range is checked on the wide type before narrowing to int, so a huge number cannot
      // wrap into a valid one. A value written as 2.0 is refused because it is not an integer in
      // JSON.
      ok = v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 100;
      if (ok) config->interstitialsPerFinishedPicture = static_cast<int>(v.get<long long>());
    } else if (key == "interstitialCloseDelay") {
      ok = ReadSeconds(v, false, &config->interstitialCloseDelay);
    } else if (key == "rewardedDuration") {
      ok = ReadSeconds(v, false, &config->rewardedDuration);
    } else if (key == "bannerDelay") {
      ok = ReadSeconds(v, false, &config->bannerDelay);
    } else if (key == "autoClose") {
      ok = v.is_boolean();
      if (ok) config->autoClose = v.get<bool>();
    } else if (key == "banner") {
      ok = v.is_boolean();
      if (ok) config->banner = v.get<bool>();
    } else if (key == "showPrivacySettings") {
      ok = v.is_boolean();
      if (ok) config->showPrivacySettings = v.get<bool>();
    } else if (key == "bannerHeight") {
      ok = v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 4096;
      if (ok) config->bannerHeight = static_cast<int>(v.get<int64_t>());
    } else if (key == "seed") {
      // Negative numbers and fractions fail this test, so the seed is never converted from a value
      // that would change.
      ok = v.is_number_unsigned();
      if (ok) config->seed = v.get<uint64_t>();
    } else {
      notes->push_back("unknown service setting \"" + key + "\" ignored");
      continue;
    }
    if (!ok) notes->push_back("service setting \"" + key + "\" has an unusable value " + v.dump() + ", kept the default");
  }
}

}  // namespace

// Accepts "always", "never" or a number from 0 to 1, and changes the config only when it returns
// true. "0.25" sets FillRate with a rate of 0.25.
bool ParseVexaAds(std::string_view text, VexaConfig* config) {
  if (text == "always") {
    config->ads = VexaAdAvailability::Always;
    return true;
  }
  if (text == "never") {
    config->ads = VexaAdAvailability::Never;
    return true;
  }
  double rate = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, rate);
  // The whole text must be consumed, so "0.5x" is refused even though 0.5 parses. The finite check
  // is needed because from_chars also reads "nan", which would pass both range comparisons.
  if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(rate) || rate < 0.0 || rate > 1.0) return false;
  config->ads = VexaAdAvailability::FillRate;
  config->fillRate = static_cast<float>(rate);
  return true;
}

// Has three outcomes: a missing file gives neither read nor malformed, a refused one sets
// malformed, and a usable one sets read, even if some members were skipped. config may be null, in
// which case "services" is passed over.
VexaFileContents ReadVexaFile(const std::filesystem::path& file, VexaConfig* config) {
  VexaFileContents out;
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return out;
  auto refuse = [&](const std::string& why) {
    out.warning = "Remote values file " + file.string() + " " + why + "; running without remote values";
    out.malformed = true;
    engine::log::Warning(out.warning);
    return out;
  };
  // Only a small regular file is read: a device (/dev/zero), a pipe or a huge file would take
  // the game's memory or never end.
  if (!std::filesystem::is_regular_file(file, ec)) return refuse("is not a regular file");
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // The error has to be tested before the size, because a failed file_size returns the largest
  // possible value and would be reported as a file that is too big.
  if (ec) return refuse("cannot be read (" + ec.message() + ")");
  if (size > kMaxRemoteValuesBytes) return refuse("is larger than " + std::to_string(kMaxRemoteValuesBytes / 1024) + " KB");
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("cannot be opened");
  // Read up to one byte past the cap, so that a file that grew since it was measured is caught.
  std::string text(static_cast<size_t>(kMaxRemoteValuesBytes) + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxRemoteValuesBytes) return refuse("is larger than " + std::to_string(kMaxRemoteValuesBytes / 1024) + " KB");
  // With exceptions turned off, bad text gives a discarded value instead of throwing; an empty
  // file ends up there too.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    out.warning = "Remote values file " + file.string() +
                  (doc.is_discarded() ? " is not valid JSON" : " is not a JSON object") +
                  "; running without remote values";
    out.malformed = true;
    engine::log::Warning(out.warning);
    return out;
  }
  out.read = true;
  std::vector<std::string> notes;
  for (const auto& [key, member] : doc.items()) {
    if (key == "remoteValues") {
      if (!member.is_object()) {
        notes.push_back("\"remoteValues\" is not an object");
        continue;
      }
      for (const auto& [name, v] : member.items()) {
        // All values are stored as text: true becomes "true" and 3 becomes "3". Strings are taken
        // with get, since dump would keep their quotes.
        if (v.is_string()) out.values[name] = v.get<std::string>();
        else if (v.is_boolean()) out.values[name] = v.get<bool>() ? "true" : "false";
        else if (v.is_number()) out.values[name] = v.dump();
        else notes.push_back("remote value \"" + name + "\" is not text, a boolean or a number and was skipped");
      }
    } else if (key == "services") {
      if (config) ApplyServices(member, config, &notes);
    } else {
      notes.push_back("unknown member \"" + key + "\" ignored");
    }
  }
  if (!notes.empty()) {
    out.warning = "Remote values file " + file.string() + ": " + JoinNotes(notes);
    engine::log::Warning(out.warning);
  }
  return out;
}

// The order of steps sets the precedence. Headless and the seed are starting values that the
// file's "autoClose" and "seed" can replace, while the ads option is parsed after the file and so
// wins over its "ads".
VexaConfig VexaConfigForLaunch(const VexaLaunch& options, VexaFileContents* contents) {
  VexaConfig config;
  config.analyticsFile = engine::DataFolder() / kAnalyticsFileName;
  config.autoClose = options.headless;
  config.seed = options.seed;
  const std::filesystem::path file =
      options.remoteValues.empty() ? engine::DataFolder() / kRemoteValuesFileName : std::filesystem::path(options.remoteValues);
  VexaFileContents read = ReadVexaFile(file, &config);
  // A missing file is reported only when the launch options named it; without the default file the
  // game starts silently.
  if (!read.read && !read.malformed && !options.remoteValues.empty())
    engine::log::Warning("Remote values file " + file.string() + " does not exist; running without remote values");
  if (!options.ads.empty() && !ParseVexaAds(options.ads, &config))
    engine::log::Warning("Unknown ad availability '" + options.ads + "'; ads stay as configured");
  // contents may be null when the caller wants only the config. The move comes last because the
  // check above still needs read.
  if (contents) *contents = std::move(read);
  return config;
}

}  // namespace facet
