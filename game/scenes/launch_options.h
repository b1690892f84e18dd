#pragma once
// The command line of the facet binary, read by the rows of launch_option_table.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace facet {

struct VexaLaunch;

/// The word --level takes for the picture of the day.
inline constexpr const char* kDailyLevel = "daily";

struct LaunchOptions {
  bool headless = false;
  int64_t frames = -1;        ///< stop after this many frames (< 0: run until quit)
  int scene = 0;              ///< build index to start at
  bool sceneGiven = false;
  std::string dataDir;        ///< empty: the default data folder
  uint64_t seed = 1;
  bool seedGiven = false;
  int level = -1;             ///< level index for the game scene (sets "NXL"); < 0: keep
  std::string levelID;        ///< or the id of a picture of "My pictures" for the game scene
  bool daily = false;         ///< --level daily: the picture of the day (FACET_TODAY sets the date)
  std::string screenshot;     ///< write the last frame as PNG here
  bool autoplay = false;
  int autoplayLevels = 1;
  bool autoplayPowerUps = false;  ///< with autoplay: also ask for and use the bomb and the rainbow
  bool autoplayKeys = false;      ///< play by itself with key presses only (no pointer events)
  std::string remoteValues;   ///< remote-values JSON file
  std::string ads;            ///< ad availability: always, never or a fill rate 0..1
  std::string cameraFile;     ///< a PNG file or folder of PNGs played as the camera
  std::string statsFile;      ///< write one line per frame here: frame, work ms, draw calls
  int width = 540;            ///< window size when sizeGiven (and the headless screen's)
  int height = 960;
  bool sizeGiven = false;     ///< --size WxH: else the window opens as it was last closed
  bool fullscreen = false;
  bool debug = false;         ///< the debug panel and the development keys
  bool verbose = false;       ///< the console shows every log line, not only the important ones
  int viewPainting = -1;      ///< show this finished level's painting in the game scene; < 0: none
  std::string reduceInput;    ///< --reduce: reduce this picture file instead of running the game
  int reduceSize = 0;         ///< --size N with --reduce: the reduced picture's side
  std::string exportTimelapse;  ///< --export-timelapse: the level (index or id) whose video to write
  std::string out;            ///< --out: the file --reduce or --export-timelapse writes
  std::string renderPainting; ///< --render-painting: draw this level (index or id) as a still, then quit
  int stillSize = 0;          ///< --size S with --render-painting: the still's side
  std::string importFile;     ///< add this picture file to the photo library, print its id, exit
  int importSize = 48;        ///< its tiles a side: 32, 48 or 64
  int importColours = 16;     ///< its most colours: 8, 16 or 32

  /// The services layer's share of the command line, handed to it at start-up.
  operator VexaLaunch() const;
};

struct ParseResult {
  LaunchOptions options;
  std::string error;  ///< empty when the command line was understood
  bool help = false;     ///< --help (or -h) was given: print LaunchUsage() and exit
  bool version = false;  ///< --version was given: print LaunchVersionLine() and exit
};

/// Reads the command line (without the program's name) by the rows of LaunchOptionTable().
ParseResult ParseLaunchOptions(const std::vector<std::string>& args);
/// The --help text, made from the table.
std::string LaunchUsage();
/// What --version prints: "facet " and the version.
std::string LaunchVersionLine();

}  // namespace facet
