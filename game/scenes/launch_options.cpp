/*
 * Turns the command line into LaunchOptions, with CLI11 doing the parsing and the option table
 * supplying the options. Parsing goes in steps: repeated options are refused, an app is built from
 * the table, CLI11 runs the rows' readers, and the rules that depend on several values are checked
 * last. The help text comes from the same app builder, so it lists what the parser accepts. Errors
 * from the readers travel as CLI11 exceptions and end up as text in the result.
 */
#include "game/scenes/launch_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <sstream>

#include "game/scenes/facet_version.h"
#include "game/scenes/launch_option_table.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

constexpr size_t kUsageNameColumn = 25;
constexpr size_t kUsageWidth = 80;

// `text` broken at spaces into lines of at most `width` characters.
std::string Wrap(const std::string& text, size_t width) {
  std::istringstream words(text);
  std::string word, line, out;
  while (words >> word) {
    // The 1 counts the joining space: at width 55, a line of 50 takes a word of 4 but not one of
    // 5. A word longer than the width is kept whole on a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

// The --help layout: "  --name VALUE" then the wrapped help at a fixed column; the "needs"
// rules are said in the help texts themselves.
class UsageFormatter : public CLI::Formatter {
 public:
  UsageFormatter() { column_width(kUsageNameColumn); }
  std::string make_option_opts(const CLI::Option* option) const override {
    const std::string& value = option->get_type_name();
    return value.empty() ? "" : " " + value;
  }
  std::string make_option_desc(const CLI::Option* option) const override {
    // Leaves 80 - 25 = 55 characters for the help beside the name column.
    return Wrap(option->get_description(), kUsageWidth - kUsageNameColumn);
  }
};

// The command-line reader made from the table, reading into `options`.
void BuildApp(CLI::App& app, LaunchOptions& options) {
  app.formatter(std::make_shared<UsageFormatter>());
  app.footer("A bad option or value prints a message and exits with status 2.");
  std::map<std::string, CLI::Option*> byName;
  for (const LaunchOptionRow& row : LaunchOptionTable()) {
    CLI::Option* option = nullptr;
    // Help and version are matched by name first: their value names are empty, so they would
    // otherwise become switches and call a reader they do not have.
    if (row.name == "--help") {
      option = app.set_help_flag("-h,--help", row.help);
    } else if (row.name == "--version") {
      option = app.set_version_flag("--version", LaunchVersionLine(), row.help);
    } else if (row.value.empty()) {
      // The callbacks keep references to the row and to `options`, so both must outlive the parse.
      option = app.add_flag_callback(row.name, [&options, &row] {
        if (std::string error = row.read(options, ""); !error.empty()) throw CLI::ValidationError(error);
      }, row.help);
    } else {
      option = app.add_option_function<std::string>(row.name, [&options, &row](const std::string& value) {
        // A value that is the next option means the value was left out.
        if (value.rfind("--", 0) == 0) throw CLI::ValidationError(row.name + " needs a value, not the option " + value);
        if (std::string error = row.read(options, value); !error.empty()) throw CLI::ValidationError(error);
      }, row.help);
      option->type_name(row.value);
    }
    byName[row.name] = option;
  }
  // A second pass, since a row may name an option listed later, as --reduce does with --out. A
  // name that is not in the table makes at() throw as soon as the app is built.
  for (const LaunchOptionRow& row : LaunchOptionTable()) {
    for (const std::string& other : row.needs) byName.at(row.name)->needs(byName.at(other));
    for (const std::string& other : row.excludes) byName.at(row.name)->excludes(byName.at(other));
  }
}

// The option an argument names ("--seed" of "--seed=4", "--help" of "-h"), or "".
std::string OptionNamed(const std::string& arg) {
  // Mapped to the long name so that "-h --help" counts as a repeat.
  if (arg == "-h") return "--help";
  if (arg.rfind("--", 0) != 0) return "";
  return arg.substr(0, arg.find('='));
}

// The rules between options that the table's needs and excludes do not say.
std::string CheckCombinations(LaunchOptions& o, const std::vector<std::string>& given) {
  auto isGiven = [&](const char* name) { return std::find(given.begin(), given.end(), name) != given.end(); };
  if (isGiven("--out") && !isGiven("--reduce") && !isGiven("--export-timelapse") && !isGiven("--render-painting"))
    return "--out needs --reduce, --export-timelapse or --render-painting";
  const std::string side = std::to_string(o.reduceSize);
  if (isGiven("--render-painting")) {
    // ReadSize puts a single number in `reduceSize` whatever the command, so it is moved here:
    // --size 512 ends as stillSize 512 and reduceSize 0.
    o.stillSize = o.reduceSize;
    o.reduceSize = 0;
    if (o.stillSize < 64 || o.stillSize > 4096)
      return "--render-painting needs --size S, the side of the still from 64 to 4096";
  } else if (isGiven("--reduce")) {
    // Zero means no side was given. "--size 800x600" meets the table's need for --size but sets
    // only the window, and is caught here.
    if (o.reduceSize == 0) return "--reduce needs --size N, the side of the reduced picture from 1 to 256";
    if (o.reduceSize > 256)
      return "--size needs WIDTHxHEIGHT for the window, or N from 1 to 256 with --reduce, not '" + side + "'";
  } else if (o.reduceSize != 0) {
    return "--size N goes with --reduce or --render-painting (the window size is --size WIDTHxHEIGHT)";
  }
  return "";
}

}  // namespace

std::string LaunchVersionLine() { return std::string("facet ") + FacetVersion(); }

std::string LaunchUsage() {
  // Only there for the callbacks to refer to; nothing is parsed, so no reader runs.
  LaunchOptions unused;
  CLI::App app("Facet, a diamond-painting game.", "facet");
  BuildApp(app, unused);
  return app.help();
}

// `args` must not include the program's name, which would be parsed as an argument. Check `error`,
// `help` and `version` before using the options: on an early return they may be partly filled and
// their combinations unchecked.
ParseResult ParseLaunchOptions(const std::vector<std::string>& args) {
  ParseResult r;
  // An option given twice is refused before anything is read, with the option's name.
  std::vector<std::string> given;
  for (const std::string& arg : args) {
    const std::string name = OptionNamed(arg);
    if (name.empty()) continue;
    if (std::find(given.begin(), given.end(), name) != given.end()) {
      r.error = arg + " is given more than once";
      return r;
    }
    given.push_back(name);
  }
  CLI::App app("Facet, a diamond-painting game.", "facet");
  BuildApp(app, r.options);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // the reader takes them last first
  // CLI11 reports help and version requests as exceptions derived from ParseError, so their
  // handlers have to come before the general one.
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    r.help = true;
    return r;
  } catch (const CLI::CallForVersion&) {
    r.version = true;
    return r;
  } catch (const CLI::ParseError& e) {
    r.error = e.what();
    // Matches the start of CLI11's message for unexpected arguments, in singular and plural, to
    // point the user to the list of options.
    if (r.error.rfind("The following argument", 0) == 0) r.error += " (see --help)";
    return r;
  }
  r.error = CheckCombinations(r.options, given);
  return r;
}

LaunchOptions::operator VexaLaunch() const {
  // Copies only the four settings VexaLaunch is given here; one added to it later needs its own
  // line.
  VexaLaunch launch;
  launch.headless = headless;
  launch.seed = seed;
  launch.remoteValues = remoteValues;
  launch.ads = ads;
  return launch;
}

}  // namespace facet
