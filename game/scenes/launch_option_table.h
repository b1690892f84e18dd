#pragma once
// The table of the facet binary's options: the one place an option is added. The parser, the
// --help text and the manual page are all made from it.
#include <functional>
#include <string>
#include <vector>

namespace facet {

struct LaunchOptions;

struct LaunchOptionRow {
  std::string name;   ///< "--frames"
  std::string value;  ///< the value's name in the help ("N"); empty for a switch
  std::string help;   ///< what it does, one paragraph (wrapped where it is shown)
  std::vector<std::string> needs;     ///< options that must be given with it
  std::vector<std::string> excludes;  ///< options it does not go with
  /// Reads the value (empty for a switch) into the options; returns what is wrong, or "".
  std::function<std::string(LaunchOptions&, const std::string&)> read;
};

/// Every option, in the order --help lists them. --help and --version are rows too (no `read`).
const std::vector<LaunchOptionRow>& LaunchOptionTable();

}  // namespace facet
