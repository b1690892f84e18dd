/*
 * Builds the manual page as one string of roff markup, section by section in reading order. The
 * options section is generated by walking the option table, so a row added there turns up here
 * with its needs and excludes. The other sections are fixed text whose escapes are already written
 * in. Text from the table rows goes through the escaping helper, while the markup around it must
 * not, or it would print as plain characters.
 */
#include "game/scenes/launch_man_page.h"

#include "game/scenes/facet_version.h"
#include "game/scenes/launch_option_table.h"

namespace facet {
namespace {

// Text set in roff: backslashes and minus signs escaped, and a line that would start with a
// control character guarded.
std::string Roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  // Done after the loop so that the added backslash is not escaped in turn: ".x" becomes "\&.x",
  // where \& is a zero-width mark that stops roff from reading the line as a request.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
  return out;
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  // Two names give "--size and --out", three give "a, b and c"; an empty list gives an empty text.
  for (size_t i = 0; i < names.size(); ++i) out += (i == 0 ? "" : (i + 1 == names.size() ? " and " : ", ")) + names[i];
  return out;
}

}  // namespace

std::string LaunchManPage(const std::string& date) {
  std::string page;
  page += ".TH FACET 6 \"" + date + "\" \"facet " + FacetVersion() + "\" \"Games\"\n";
  page += ".nh\n";  // paths and option names are never broken at a hyphen
  page += ".SH NAME\nfacet \\- a casual diamond\\-painting game\n";
  page += ".SH SYNOPSIS\n.B facet\n[\\fIoptions\\fR]\n";
  page += ".SH DESCRIPTION\n"
          "Pick a picture in the gallery, peel a section's paper cover and set diamonds on its tiles\n"
          "colour by colour. Finished sections and colours are saved at once; a finished picture ends\n"
          "in a celebration and leads to the next one. The window is portrait, made for mouse and touch;\n"
          "with \\fB\\-\\-headless\\fR the same game runs without a window.\n";
  page += ".SH OPTIONS\n";
  for (const LaunchOptionRow& row : LaunchOptionTable()) {
    // .TP takes the line after it as the tag, so name and value stay on one line and the help has
    // to start on a new one.
    page += ".TP\n\\fB" + Roff(row.name) + "\\fR";
    // The short form is not in the row; the parser adds it by hand too, so the two must agree.
    if (row.name == "--help") page += ", \\fB\\-h\\fR";
    if (!row.value.empty()) page += " \\fI" + Roff(row.value) + "\\fR";
    // The full stop is added here, so a row's help text must not end with one.
    page += "\n" + Roff(row.help) + ".";
    if (!row.needs.empty()) page += " Needs " + Roff(Join(row.needs)) + ".";
    if (!row.excludes.empty()) page += " Does not go with " + Roff(Join(row.excludes)) + ".";
    page += "\n";
  }
  // From here on nothing comes from the table: a changed exit status, variable or file name has to
  // be edited by hand.
  page += ".SH EXIT STATUS\n"
          "0 when the game ends normally; 1 when it cannot start or its progress cannot be saved;\n"
          "2 for a bad option or value, or a command that cannot be done; 3 when an autoplay cannot go on.\n"
          "A run ended by SIGINT, SIGTERM or SIGHUP saves its progress and ends by that signal.\n";
  page += ".SH ENVIRONMENT\n"
          ".TP\n.B FACET_ASSET_DIR\n"
          "the folder the pictures and catalogues are read from, in place of the installed one.\n"
          ".TP\n.B XDG_DATA_HOME\n"
          "the data folder is \\fI$XDG_DATA_HOME/facet\\fR (by default \\fI~/.local/share/facet\\fR)\n"
          "unless \\fB\\-\\-data\\-dir\\fR names one.\n"
          ".TP\n.B XDG_STATE_HOME\n"
          "the log is in \\fI$XDG_STATE_HOME/facet\\fR (by default \\fI~/.local/state/facet\\fR),\n"
          "or in the folder \\fB\\-\\-data\\-dir\\fR names.\n";
  page += ".SH FILES\n"
          ".TP\n.I preferences.sqlite3\n"
          "in the data folder: progress and preferences.\n"
          ".TP\n.I facet.log\n"
          "the log of the last runs.\n"
          ".TP\n.I Facet/\n"
          "in the desktop's pictures and videos folders (\\fBxdg\\-user\\-dir\\fR(1) PICTURES and VIDEOS):\n"
          "the shared pictures and time\\-lapse videos of finished paintings; without such folders, or\n"
          "with \\fB\\-\\-data\\-dir\\fR, \\fIPictures/\\fR and \\fIVideos/\\fR of the data folder.\n";
  return page;
}

}  // namespace facet
