/*
 * Turns the command line into a LaunchOptions, or into one error text, and holds the help text
 * that describes the options. Parsing runs in two passes. A loop reads the arguments from left to
 * right, checking each value by itself, and the checks after it compare options with one another,
 * so that these may be given in either order. Number options share one strict parser, and the
 * first problem found ends the parsing. At the end, a conversion hands the few settings the
 * services need on to them.
 */
#include "game/scenes/launch_options.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <type_traits>

#include "game/services/vexa.h"

namespace facet {
namespace {

// Every number option goes through here: the whole text must be the number, within [min, max];
// "nan" and "inf", which no range test catches, are refused too.
template <class T>
bool ParseNumber(const std::string& text, T& out, T min, T max) {
  T value{};
  const char* end = text.data() + text.size();
  // from_chars skips no leading space and takes no plus sign, and it takes a minus only for signed
  // types, so " 5" and "+5" fail, as does "-1" for the unsigned seed. Empty text fails through ec.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A number followed by anything else stops short of the end: "12abc" parses as 12 with ptr at
  // the "a" and is refused. A value too large for T comes back as an error in ec instead of
  // wrapping round.
  if (ec != std::errc() || ptr != end) return false;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(value)) return false;
  }
  if (value < min || value > max) return false;
  // Written only once every test has passed, so a refused text leaves the caller's default in
  // place.
  out = value;
  return true;
}

// Options that mean nothing without another one: a row per such option.
struct NeededOption {
  const char* option;
  const char* needs;
};
// Looked up after the whole command line has been read. --out is not a row here because one of
// several options can satisfy it; it has its own test below.
constexpr NeededOption kNeededOptions[] = {
    {"--autoplay-levels", "--autoplay"},
    {"--export-timelapse", "--out"},
    {"--import-size", "--import"},
    {"--import-colours", "--import"},
};

}  // namespace

// The ranges and defaults in this text are typed in by hand, not taken from the parser or from
// LaunchOptions, so a change to either has to be repeated here.
std::string LaunchUsage() {
  return "Usage: facet [options]\n"
         "  --headless             run without a window, sound or haptics, on a simulated clock\n"
         "                         (fixed 1/30 s steps, as fast as the machine allows)\n"
         "  --frames N             stop after N frames\n"
         "  --scene K              start at scene K (0 start-up, 1 gallery, 2 game, 3 wax, 4 photo capture, 5 props)\n"
         "  --level N|ID           play catalogue level N in the game scene (stored as the next level),\n"
         "                         or the picture of \"My pictures\" with this id\n"
         "  --data-dir DIR         keep progress, preferences and logs in DIR\n"
         "  --seed S               seed of the random stream\n"
         "  --screenshot FILE      write the last frame as a PNG file (with --frames)\n"
         "  --autoplay             play by itself, as a person would, with pointer input\n"
         "  --autoplay-levels N    with --autoplay: play N levels, then quit\n"
         "  --autoplay-powerups    with --autoplay: also watch the videos for the bomb and the\n"
         "                         rainbow diamond and use them\n"
         "  --remote-values FILE   remote switches from this JSON file\n"
         "  --ads MODE             ad availability: always, never, or a fill rate from 0 to 1\n"
         "  --camera-file FILE     a PNG picture (or a folder of them) as the camera\n"
         "  --import FILE          add a PNG or JPEG picture to your pictures, print its id and exit\n"
         "  --import-size N        with --import: 32, 48 or 64 tiles a side (default 48)\n"
         "  --import-colours K     with --import: at most 8, 16 or 32 colours (default 16)\n"
         "  --size WxH             window size in pixels (default 540x960)\n"
         "  --reduce IN.png --size N --out OUT.png\n"
         "                         reduce a picture as the photo capture reduces a camera frame\n"
         "                         (centred square, N x N pixels with N from 1 to 256, at most 32\n"
         "                         colours) into an 8-bit RGBA PNG file, and quit\n"
         "  --render-painting LEVEL --out FILE.png --size S\n"
         "                         draw level LEVEL (an index, or a level id of either catalogue) as\n"
         "                         a finished diamond painting seen from above, S x S pixels (64 to\n"
         "                         4096), into a PNG file, and quit; needs no display\n"
         "  --stats FILE           write one line per frame to FILE: frame number, work ms, draw calls\n"
         "  --verbose              print every log line on the console (the log file has them all)\n"
         "  --debug                the debug panel (behind its own button) and the development keys\n"
         "  --view-painting N      open finished level N as its diamond mosaic (as the gallery's View)\n"
         "  --export-timelapse LEVEL --out FILE.mp4\n"
         "                         write the time-lapse video of finished LEVEL (an index or an id)\n"
         "                         without a window, then quit (status 2 when it cannot be made)\n"
         "  --help                 this text\n";
}

// `args` must not include the program's name, as the first element is already read as an option.
// After a failure r.error holds the message and r.options whatever had been read up to then, so
// look at the error first.
ParseResult ParseLaunchOptions(const std::vector<std::string>& args) {
  ParseResult r;
  LaunchOptions& o = r.options;
  // Checks that hold for every option: given once, its value not another option, and the
  // options it needs given too (kNeededOptions).
  std::set<std::string> given;
  std::string reduceSizeText;  // --size given as one number
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only arguments in option position get here, since value() steps over the values. -h is
    // stored as --help, so giving both counts as a repeat.
    if (a.rfind("-", 0) == 0 && !given.insert(a == "-h" ? "--help" : a).second) {
      r.error = a + " is given more than once";
      return r;
    }
    // Fetches the argument after the current option and moves the loop's own `i` on to it, so that
    // the loop does not read it again as an option. On failure it has already set r.error, and the
    // caller only has to return.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      // Only a double dash is refused. A value such as "-5" passes, so that the number parser can
      // reject it with the option's own message.
      if (args[i + 1].rfind("--", 0) == 0) {
        r.error = a + " needs a value, not the option " + args[i + 1];
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--stats") {
      if (!value(o.statsFile)) return r;
      // value() lets an empty argument through, so an option that cannot work with an empty name
      // has to test for it itself.
      if (o.statsFile.empty()) {
        r.error = "--stats needs a file";
        return r;
      }
    } else if (a == "--debug") {
      o.debug = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--autoplay-powerups") {
      o.autoplayPowerUps = true;
    } else if (a == "--frames") {
      if (!value(v)) return r;
      if (!ParseNumber<int64_t>(v, o.frames, 0, std::numeric_limits<int64_t>::max())) {
        r.error = "--frames needs a whole number of frames, not '" + v + "'";
        return r;
      }
    } else if (a == "--scene") {
      if (!value(v)) return r;
      if (!ParseNumber<int>(v, o.scene, 0, 64)) {
        r.error = "--scene needs a scene build index, not '" + v + "'";
        return r;
      }
      o.sceneGiven = true;
    } else if (a == "--level") {
      if (!value(v)) return r;
      // A picture's id is no number: anything that reads as one must be a level index.
      double number = 0;
      const bool numeric = !v.empty() && ParseNumber<double>(v, number, -1e300, 1e300);
      const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
      // The condition groups as (numeric || digits) ? index test : id test. "12" becomes an index;
      // "1.5", "-3" and "1e5" read as numbers but are no whole index, so they are errors and not
      // ids. `digits` also catches a run of digits too long even for a double. An id must not be
      // empty, contain a slash or begin with a dot or dash.
      if (numeric || digits ? !ParseNumber<int>(v, o.level, 0, 1000000)
                            : v.empty() || v.find_first_of("/\\") != std::string::npos || v[0] == '.' || v[0] == '-') {
        r.error = "--level needs a level index (0 or more) or a picture's id, not '" + v + "'";
        return r;
      }
      // For an id o.level keeps its default, and BuildGameScene picks the picture by o.levelID
      // instead.
      if (!numeric && !digits) o.levelID = v;
    } else if (a == "--export-timelapse") {
      if (!value(o.exportTimelapse)) return r;
      if (o.exportTimelapse.empty()) {
        r.error = "--export-timelapse needs a level index or id";
        return r;
      }
    } else if (a == "--view-painting") {
      if (!value(v)) return r;
      if (!ParseNumber<int>(v, o.viewPainting, 0, 1000000)) {
        r.error = "--view-painting needs a level index (0 or more), not '" + v + "'";
        return r;
      }
      // The painting is opened by BuildGameScene, so the run has to start in the game scene.
      // Options apply in order, so a --scene further along still replaces this.
      o.scene = 2;
      o.sceneGiven = true;
    } else if (a == "--autoplay-levels") {
      if (!value(v)) return r;
      if (!ParseNumber<int>(v, o.autoplayLevels, 1, 100000)) {
        r.error = "--autoplay-levels needs a number of levels (1 or more), not '" + v + "'";
        return r;
      }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!ParseNumber<uint64_t>(v, o.seed, 0, std::numeric_limits<uint64_t>::max())) {
        r.error = "--seed needs a whole number, not '" + v + "'";
        return r;
      }
      o.seedGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
      if (o.dataDir.empty()) {
        r.error = "--data-dir needs a folder";
        return r;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else if (a == "--import") {
      if (!value(o.importFile)) return r;
      if (o.importFile.empty()) {
        r.error = "--import needs a picture file";
        return r;
      }
    } else if (a == "--import-size") {
      if (!value(v)) return r;
      // Comparing the text admits just these three spellings ("048" is refused) and means
      // std::stoi below cannot throw.
      if (v != "32" && v != "48" && v != "64") {
        r.error = "--import-size needs 32, 48 or 64, not '" + v + "'";
        return r;
      }
      o.importSize = std::stoi(v);
    } else if (a == "--import-colours") {
      if (!value(v)) return r;
      if (v != "8" && v != "16" && v != "32") {
        r.error = "--import-colours needs 8, 16 or 32, not '" + v + "'";
        return r;
      }
      o.importColours = std::stoi(v);
    } else if (a == "--camera-file") {
      if (!value(o.cameraFile)) return r;
      if (o.cameraFile.empty()) {
        r.error = "--camera-file needs a PNG file or a folder of them";
        return r;
      }
    } else if (a == "--remote-values") {
      if (!value(o.remoteValues)) return r;
    } else if (a == "--ads") {
      if (!value(o.ads)) return r;
      double rate = 0;
      // The rate is parsed only to check it and then dropped; o.ads keeps the text, which is
      // passed on as it stands.
      if (o.ads != "always" && o.ads != "never" && !ParseNumber<double>(o.ads, rate, 0.0, 1.0)) {
        r.error = "--ads needs always, never or a fill rate from 0 to 1, not '" + o.ads + "'";
        return r;
      }
    } else if (a == "--render-painting") {
      if (!value(o.renderPainting)) return r;
    } else if (a == "--reduce") {
      if (!value(o.reduceInput)) return r;
    } else if (a == "--out") {
      if (!value(o.out)) return r;
    } else if (a == "--size") {
      if (!value(v)) return r;
      const size_t x = v.find('x');
      // The "x" decides the meaning: "540x960" is a window of 540 by 960, while "128" is the side
      // of a square picture.
      if (x == std::string::npos) {
        // One number: the side of the picture --reduce makes.
        reduceSizeText = v;
        // The limit is wide on purpose: the real one, 256 or 4096, depends on whether --reduce or
        // --render-painting is in use, and that option may not have been read yet. The checks
        // after the loop apply it.
        if (!ParseNumber<int>(v, o.reduceSize, 1, 1000000)) {
          r.error = "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not '" + v + "'";
          return r;
        }
      } else if (!ParseNumber<int>(v.substr(0, x), o.width, 64, 8192) ||
                 !ParseNumber<int>(v.substr(x + 1), o.height, 64, 8192)) {
        r.error = "--size needs WIDTHxHEIGHT in pixels (64 to 8192), not '" + v + "'";
        return r;
      }
    } else {
      r.error = "unknown option '" + a + "' (see --help)";
      return r;
    }
  }
  for (const NeededOption& n : kNeededOptions) {
    if (given.count(n.option) && !given.count(n.needs)) {
      r.error = std::string(n.option) + " needs " + n.needs;
      return r;
    }
  }
  if (given.count("--out") && !given.count("--reduce") && !given.count("--export-timelapse") && o.renderPainting.empty()) {
    r.error = "--out needs --reduce, --export-timelapse or --render-painting";
    return r;
  }
  // Both modes take their side from --size N and their file from --out, so one run can serve only
  // one of them.
  if (!o.reduceInput.empty() && !o.renderPainting.empty()) {
    r.error = "--reduce and --render-painting do not go together";
    return r;
  }
  if (!o.renderPainting.empty()) {
    // The loop stores a single --size number in reduceSize, whichever mode it is for. Here it
    // moves to stillSize, and reduceSize is cleared so that it does not look like a request to
    // reduce.
    o.stillSize = o.reduceSize;
    o.reduceSize = 0;
    // A window size such as 540x960 leaves reduceSizeText empty, so it does not count as the
    // still's side.
    if (reduceSizeText.empty() || o.stillSize < 64 || o.stillSize > 4096) {
      r.error = "--render-painting needs --size S, the side of the still from 64 to 4096";
      return r;
    }
    if (o.out.empty()) {
      r.error = "--render-painting needs --out FILE for the still";
      return r;
    }
    // Returning here keeps the checks below from refusing the --size number for want of --reduce.
    return r;
  }
  if (!o.reduceInput.empty()) {
    // This is where a side such as 300, accepted by the loop, is turned down.
    if (o.reduceSize > 256) {
      r.error = "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not '" + reduceSizeText + "'";
      return r;
    }
    if (reduceSizeText.empty()) {
      r.error = "--reduce needs --size N, the side of the reduced picture from 1 to 256";
      return r;
    }
    if (o.out.empty()) {
      r.error = "--reduce needs --out FILE for the reduced picture";
      return r;
    }
  } else if (!reduceSizeText.empty()) {
    // Without either mode a lone number has no use, and it is reported instead of being ignored.
    r.error = "--size N goes with --reduce or --render-painting (the window size is --size WIDTHxHEIGHT)";
    return r;
  }
  if (!o.screenshot.empty() && o.headless) {
    r.error = "--screenshot needs the window (leave out --headless)";
    return r;
  }
  return r;
}

// Lets a LaunchOptions be passed where a VexaLaunch is expected. Only these four settings cross
// over, and the seed goes along whether or not --seed was given.
LaunchOptions::operator VexaLaunch() const {
  VexaLaunch launch;
  launch.headless = headless;
  launch.seed = seed;
  launch.remoteValues = remoteValues;
  launch.ads = ads;
  return launch;
}

}  // namespace facet
