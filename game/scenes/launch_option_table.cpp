/*
 * Holds the option table and the functions that read option values. A row joins an option's name,
 * help and rules about other options to a reader, which stores the value in LaunchOptions and
 * returns an empty text, or returns the message to show. Small factories make the readers for
 * common kinds of value from a pointer to the field, and the options with rules of their own have
 * hand-written ones. The parser calls the readers, while the help and the manual page use only the
 * descriptive fields.
 */
#include "game/scenes/launch_option_table.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "game/scenes/launch_options.h"

namespace facet {
namespace {

// Every number option goes through here: the whole text must be the number, within [min, max];
// "nan" and "inf", which no range test catches, are refused too.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
  // Parsed into a local first, so that a refused text leaves `out` as it was.
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The end pointer catches trailing text: "12abc" parses as 12 but stops at the "a" and is
  // refused. An empty text, a leading space or a leading "+" already fails in from_chars, as does
  // a number too large for T.
  if (ec != std::errc() || ptr != end) return false;
  if constexpr (std::is_floating_point_v<T>) {
    // Both comparisons below are false for a NaN, so it would pass as being in range.
    if (!std::isfinite(value)) return false;
  }
  if (value < min || value > max) return false;
  out = value;
  return true;
}

// A value option whose text is kept as it is; `emptyError`, when given, refuses an empty text.
auto Text(std::string LaunchOptions::*field, std::string emptyError = "") {
  // The captures are copies because the factory's parameters are gone by the time the parser calls
  // the reader.
  return [field, emptyError](LaunchOptions& o, const std::string& v) -> std::string {
    // Without an `emptyError` an empty value is accepted and stored.
    if (v.empty() && !emptyError.empty()) return emptyError;
    o.*field = v;
    return "";
  };
}

// A switch that sets `field`.
auto Switch(bool LaunchOptions::*field) {
  return [field](LaunchOptions& o, const std::string&) -> std::string {
    o.*field = true;
    return "";
  };
}

// A whole number within [min, max] into `field`; else `error` + " not '<value>'".
template <class T>
auto Number(T LaunchOptions::*field, T min, T max, std::string error) {
  return [field, min, max, error](LaunchOptions& o, const std::string& v) -> std::string {
    // The field is written only on success. The message does not state the limits, so `error`
    // should name them where they matter.
    return ParseNumber<T>(v, o.*field, min, max) ? "" : error + ", not '" + v + "'";
  };
}

// One of a few whole numbers, written as they are ("32", "48", "64").
auto Choice(int LaunchOptions::*field, std::vector<std::string> choices, std::string error) {
  return [field, choices, error](LaunchOptions& o, const std::string& v) -> std::string {
    // The text itself is compared, not the number, so "048" is refused although it equals 48. The
    // conversion below cannot fail as long as the choices are plain digits.
    for (const std::string& c : choices) {
      if (v == c) {
        o.*field = std::stoi(v);
        return "";
      }
    }
    return error + ", not '" + v + "'";
  };
}

std::string ReadLevel(LaunchOptions& o, const std::string& v) {
  // A picture's id is no number: anything that reads as one must be a level index.
  double number = 0;
  // Finds out whether the text looks like a number at all, so that "1.5", "-3" or "1e5" is refused
  // as a bad index and not taken for a picture's id.
  const bool numeric = !v.empty() && ParseNumber<double>(v, number, -1e300, 1e300);
  // A run of several hundred digits is too large for the double test above; this check still sends
  // it to the index branch, where it is refused.
  const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
  // The condition is `numeric || digits`: such a text must be a whole index from 0 to 1000000,
  // which is stored in `o.level` at once. Other texts are ids, and may not be empty, contain a
  // slash or backslash, or start with "." or "-", so an id cannot be written as a path or mistaken
  // for an option.
  if (numeric || digits ? !ParseNumber<int>(v, o.level, 0, 1000000)
                        : v.empty() || v.find_first_of("/\\") != std::string::npos || v[0] == '.' || v[0] == '-')
    return "--level needs a level index (0 or more) or a picture's id, not '" + v + "'";
  // The daily word also passes the id test, so it has to be picked out before the text is stored
  // as an id.
  if (v == kDailyLevel) {
    o.daily = true;
  } else if (!numeric && !digits) {
    o.levelID = v;
  }
  return "";
}

std::string ReadAds(LaunchOptions& o, const std::string& v) {
  double rate = 0;
  // The rate is parsed only to check it; what is kept is the text, so "0.5" is stored as written
  // and has to be read again by whoever uses it.
  if (v != "always" && v != "never" && !ParseNumber<double>(v, rate, 0.0, 1.0))
    return "--ads needs always, never or a fill rate from 0 to 1, not '" + v + "'";
  o.ads = v;
  return "";
}

// WIDTHxHEIGHT is the window; one number is the side of the picture --reduce or
// --render-painting makes (its range is checked once the command is known).
std::string ReadSize(LaunchOptions& o, const std::string& v) {
  // "800x600" splits at index 3 into "800" and "600"; a second "x" stays in the height part and
  // makes it fail.
  const size_t x = v.find('x');
  if (x == std::string::npos) {
    // The limit is loose because this reader cannot tell which command the side belongs to: 512 is
    // fine for --render-painting but too large for --reduce. CheckCombinations applies the real
    // range.
    if (!ParseNumber<int>(v, o.reduceSize, 1, 1000000))
      return "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not '" + v + "'";
    return "";
  }
  if (!ParseNumber<int>(v.substr(0, x), o.width, 64, 8192) || !ParseNumber<int>(v.substr(x + 1), o.height, 64, 8192))
    return "--size needs WIDTHxHEIGHT in pixels (64 to 8192), not '" + v + "'";
  // Marks a window size only; a single number returns earlier and leaves this unset.
  o.sizeGiven = true;
  return "";
}

std::string ReadViewPainting(LaunchOptions& o, const std::string& v) {
  if (!ParseNumber<int>(v, o.viewPainting, 0, 1000000))
    return "--view-painting needs a level index (0 or more), not '" + v + "'";
  // The option also chooses the game scene, so it works without --scene.
  o.scene = 2;
  o.sceneGiven = true;
  return "";
}

std::vector<LaunchOptionRow> MakeTable() {
  using O = LaunchOptions;
  constexpr int64_t kMaxFrames = std::numeric_limits<int64_t>::max();
  constexpr uint64_t kMaxSeed = std::numeric_limits<uint64_t>::max();
  // The row order is the order of the help and the manual page. An empty value name makes the
  // option a switch, and names in the needs and excludes lists must match a row's name exactly,
  // because the parser looks them up. The last two rows have no reader, so code that walks the
  // table must not call `read` on them.
  return {
      {"--headless", "", "run without a window, sound or haptics, on a simulated clock (fixed 1/30 s steps, as fast as the machine allows)",
       {}, {}, Switch(&O::headless)},
      {"--frames", "N", "stop after N frames", {}, {},
       Number<int64_t>(&O::frames, 0, kMaxFrames, "--frames needs a whole number of frames")},
      {"--scene", "K", "start at scene K (0 start-up, 1 gallery, 2 game, 3 wax mini-game, 4 photo capture, 5 props)", {}, {},
       [](O& o, const std::string& v) -> std::string {
         // Records that a scene was asked for, which the number alone cannot show when it equals
         // the default.
         o.sceneGiven = true;
         return Number<int>(&O::scene, 0, 64, "--scene needs a scene build index")(o, v);
       }},
      {"--level", "N|ID|daily", "play catalogue level N in the game scene (stored as the next level), the picture of \"My pictures\" with this id, or with daily the picture of the day (FACET_TODAY=YYYY-MM-DD sets the date)",
       {}, {}, ReadLevel},
      {"--import", "FILE", "add a PNG or JPEG picture to \"My pictures\", print its id and exit", {}, {},
       Text(&O::importFile, "--import needs a picture file")},
      {"--import-size", "N", "with --import: 32, 48 or 64 diamonds a side (default 48)", {"--import"}, {},
       Choice(&O::importSize, {"32", "48", "64"}, "--import-size needs 32, 48 or 64")},
      {"--import-colours", "K", "with --import: at most 8, 16 or 32 colours (default 16)", {"--import"}, {},
       Choice(&O::importColours, {"8", "16", "32"}, "--import-colours needs 8, 16 or 32")},
      {"--data-dir", "DIR", "keep progress, preferences and logs in DIR", {}, {}, Text(&O::dataDir, "--data-dir needs a folder")},
      {"--seed", "S", "seed of the random stream (the same seed and input give the same game)", {}, {},
       [](O& o, const std::string& v) -> std::string {
         // Set apart from the seed because 0 is itself a valid seed.
         o.seedGiven = true;
         return Number<uint64_t>(&O::seed, 0, kMaxSeed, "--seed needs a whole number")(o, v);
       }},
      {"--screenshot", "FILE", "write the last frame as a PNG file (with --frames; needs the window)", {}, {"--headless"},
       Text(&O::screenshot)},
      {"--autoplay", "", "play by itself, as a person would, with pointer input", {}, {}, Switch(&O::autoplay)},
      {"--autoplay-levels", "N", "with --autoplay: play N levels, then quit", {"--autoplay"}, {},
       Number<int>(&O::autoplayLevels, 1, 100000, "--autoplay-levels needs a number of levels (1 or more)")},
      {"--autoplay-powerups", "", "with --autoplay: also watch the videos for the bomb and the rainbow diamond and use them", {}, {},
       Switch(&O::autoplayPowerUps)},
      {"--autoplay-keys", "", "play one level by itself with key presses only, no pointer events", {}, {"--autoplay"},
       Switch(&O::autoplayKeys)},
      {"--remote-values", "FILE", "remote switches from this JSON file", {}, {}, Text(&O::remoteValues)},
      {"--ads", "MODE", "ad availability: always, never, or a fill rate from 0 to 1", {}, {}, ReadAds},
      {"--camera-file", "FILE", "a PNG or JPEG picture (or a folder of them, played in name order) as the camera; otherwise the window uses the machine's Video4Linux cameras",
       {}, {}, Text(&O::cameraFile, "--camera-file needs a PNG or JPEG file or a folder of them")},
      {"--size", "WxH|N", "the window's size in pixels (default: a portrait window nine tenths of the screen's height, or the size it had when last closed); with --reduce or --render-painting, the side N of the picture they make",
       {}, {}, ReadSize},
      {"--fullscreen", "", "start in full screen (F11 switches it on and off; the choice is kept for the next run)", {}, {},
       Switch(&O::fullscreen)},
      {"--reduce", "IN.png", "with --size N and --out OUT.png: reduce a picture as the photo capture reduces a camera frame (centred square, N x N pixels with N from 1 to 256, at most 32 colours) into an 8-bit RGBA PNG file, and quit",
       {"--size", "--out"}, {"--render-painting"}, Text(&O::reduceInput)},
      {"--render-painting", "LEVEL", "with --size S and --out FILE.png: draw level LEVEL (an index, or a level id of either catalogue) as a finished diamond painting seen from above, S x S pixels (64 to 4096), into a PNG file, and quit; needs no display",
       {"--size", "--out"}, {}, Text(&O::renderPainting)},
      {"--export-timelapse", "LEVEL", "with --out FILE.mp4: write the time-lapse video (H.264, 720x720, 30 fps, 6 to 15 s) of finished LEVEL (an index or an id) without a window, then quit; status 2 when the level is not finished or has no saved order",
       {"--out"}, {}, Text(&O::exportTimelapse, "--export-timelapse needs a level index or id")},
      {"--out", "FILE", "the file --reduce, --render-painting or --export-timelapse writes", {}, {}, Text(&O::out)},
      {"--view-painting", "N", "open finished level N as its diamond mosaic (as the gallery's View)", {}, {}, ReadViewPainting},
      {"--stats", "FILE", "write one line per frame to FILE: frame number, work ms, draw calls", {}, {},
       Text(&O::statsFile, "--stats needs a file")},
      {"--verbose", "", "print every log line on the console (the log file has them all)", {}, {}, Switch(&O::verbose)},
      {"--debug", "", "the developer's controls: a Debug button and panel in the game (background picture, greyscale, alternate camera, hide the interface) and the development keys",
       {}, {}, Switch(&O::debug)},
      {"--version", "", "print the version and exit", {}, {}, nullptr},
      {"--help", "", "print the list of options and exit", {}, {}, nullptr},
  };
}

}  // namespace

const std::vector<LaunchOptionRow>& LaunchOptionTable() {
  // Built on the first call and kept until the program ends. The parser's callbacks hold
  // references to the rows, so the table must stay in place and must not be returned as a
  // temporary copy.
  static const std::vector<LaunchOptionRow> table = MakeTable();
  return table;
}

}  // namespace facet
