/*
 * Runs the converter as a chain of checks, each ending with its own message and exit status: size,
 * output target, input picture, then the picture's shorter side. After these come the reduction,
 * the writing and the report.
 */
#include "game/photo/reduce_command.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "engine/image/picture.h"
#include "engine/storage/safe_write.h"
#include "game/photo/frame_reduction.h"

namespace facet {

int RunReduce(const std::string& input, int size, const std::string& output, std::ostream& out, std::ostream& err) {
  if (size < 1 || size > 256) {
    err << "facet: --size must be from 1 to 256 with --reduce, not " << size << "\n";
    return 2;
  }
  std::string error;
  // Checked before the input is decoded, so a bad target costs no work.
  if (!engine::CheckOutputTarget(output, &error)) {
    err << "facet: --reduce: " << error << "\n";
    return 2;
  }
  const engine::PicturePtr frame = engine::Picture::LoadPng(input, &error);
  if (!frame) {
    err << "facet: --reduce: " << error << "\n";
    return 2;
  }
  if (std::min(frame->Width(), frame->Height()) < size) {
    err << "facet: --reduce: the picture \"" << input << "\" is " << frame->Width() << "x" << frame->Height()
        << ", smaller than " << size << " on its shorter side\n";
    return 2;
  }
  engine::Picture reduced(size, size);
  reduced.filterMode = engine::FilterMode::Point;
  if (!UpdateTexture(*frame, reduced)) {
    err << "facet: --reduce: the picture \"" << input << "\" could not be reduced\n";
    return 2;
  }
  if (!reduced.SavePng(output, &error)) {
    err << "facet: --reduce: " << error << "\n";
    // Status 1 tells a failed write from the refusals above, which return 2.
    return 1;
  }
  // Counts distinct 8-bit RGBA values; the same RGB with another alpha counts as another colour.
  std::set<std::tuple<int, int, int, int>> colours;
  for (const engine::Color& c : reduced.GetPixels()) colours.insert({c.R8(), c.G8(), c.B8(), c.A8()});
  out << "Reduced \"" << input << "\" (" << frame->Width() << "x" << frame->Height() << ") to \"" << output << "\" ("
      << size << "x" << size << ", " << colours.size() << " colours)\n";
  return 0;
}

}  // namespace facet
