#pragma once
// `facet --export-timelapse LEVEL --out FILE.mp4`: writes a finished level's time-lapse without a
// window, with a progress line on the terminal. LEVEL is a catalogue index (of the quick
// catalogue, the one the game plays by default) or a level id (looked up in both catalogues).
// Needs the preference store (the saved progress) installed.
#include <iosfwd>
#include <string>

namespace facet {

/// Exit status: 0 written; 2 (with a message on `err`) for a level that does not exist, is not
/// finished, has no saved order or a damaged one; 1 when the video could not be written.
int RunTimelapseExport(const std::string& level, const std::string& out, std::ostream& progress, std::ostream& err);

}  // namespace facet
