// facet_level_picture: turns a drawing with transparency into a level picture with the game's own
// colour reduction (game/photo/level_picture.h). Used by tools/make_emoji_levels.py.
//
//   facet_level_picture IN.png OUT.png [--size N] [--colours N] [--background RRGGBB]
//                       [--min-difference D]
//
// --colours is rounded up to a power of two: the median cut halves its colours each generation.
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <tuple>

#include "engine/image/picture.h"
#include "game/photo/level_picture.h"

namespace {

int Usage(const std::string& why) {
  std::cerr << "facet_level_picture: " << why << "\n"
            << "usage: facet_level_picture IN.png OUT.png [--size N] [--colours N] [--background RRGGBB]"
               " [--min-difference D]\n";
  return 2;
}

// Checks for exactly six hex digits first, because strtoul alone would also take signs, leading
// spaces or a 0x prefix. On failure out is left unchanged. "FF8000" gives the bytes 255, 128 and
// 0.
bool ParseHexColour(const std::string& text, engine::Color& out) {
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
  out = engine::Color::FromBytes((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output;
  facet::LevelPictureRecipe recipe;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // An option given last, without its value, fails its hasValue test and, as it starts with
    // "--", falls through to the "unexpected argument" branch.
    if (arg == "--size" && hasValue) {
      recipe.size = std::atoi(argv[++i]);
      // atoi returns 0 for text that is not a number, so the lower bound rejects that too.
      if (recipe.size < 1 || recipe.size > 256) return Usage("--size must be 1 to 256");
    } else if (arg == "--colours" && hasValue) {
      const int colours = std::atoi(argv[++i]);
      if (colours < 1 || colours > 256) return Usage("--colours must be 1 to 256");
      // Finds the smallest power of two that is not below the request: 1 gives 0 generations, 100
      // gives 7 (128 colours) and 256 gives 8.
      recipe.generations = 0;
      while ((1 << recipe.generations) < colours) ++recipe.generations;
    } else if (arg == "--background" && hasValue) {
      if (!ParseHexColour(argv[++i], recipe.background)) return Usage("--background takes RRGGBB");
    } else if (arg == "--min-difference" && hasValue) {
      recipe.minDifference = std::strtof(argv[++i], nullptr);
    } else if (!arg.starts_with("--") && input.empty()) {
      // The first bare argument is the input and the second the output, wherever they stand among
      // the options; a third is refused.
      input = arg;
    } else if (!arg.starts_with("--") && output.empty()) {
      output = arg;
    } else {
      return Usage("unexpected argument \"" + arg + "\"");
    }
  }
  if (input.empty() || output.empty()) return Usage("IN.png and OUT.png are needed");

  std::string error;
  const engine::PicturePtr source = engine::Picture::LoadPng(input, &error);
  // An unreadable input exits with 2, like a bad command line, while a failed save below exits
  // with 1.
  if (!source) return Usage(error);
  const engine::Picture level = facet::MakeLevelPicture(*source, recipe);
  if (!level.SavePng(output, &error)) {
    std::cerr << "facet_level_picture: " << error << "\n";
    return 1;
  }
  // Counts the distinct 8-bit RGB values in the result, ignoring alpha, so the printed number is
  // what the picture holds rather than what was requested.
  std::set<std::tuple<int, int, int>> colours;
  for (const engine::Color& c : level.GetPixels()) colours.insert({c.R8(), c.G8(), c.B8()});
  std::cout << output << ": " << recipe.size << "x" << recipe.size << ", " << colours.size() << " colours\n";
  return 0;
}
