/*
 * Loads a picture file and blends its see-through pixels over a paper colour.
 */
#include "engine/image/photo_file.h"

#include <vector>

namespace engine {

void FlattenOnto(Picture& picture, const Color& paper) {
  std::vector<Color> pixels = picture.GetPixels();
  bool changed = false;
  for (Color& c : pixels) {
    if (c.a >= 1.0f) continue;
    // Negative alpha counts as 0, so the paper's share stays within 1.
    const float a = c.a < 0.0f ? 0.0f : c.a;
    c = Color(c.r * a + paper.r * (1.0f - a), c.g * a + paper.g * (1.0f - a), c.b * a + paper.b * (1.0f - a), 1.0f);
    changed = true;
  }
  // An already opaque picture is not written back, so it is not marked as changed.
  if (changed) picture.SetPixels(pixels);
}

PicturePtr LoadPhoto(const std::filesystem::path& path, std::string* error, const DecodeLimits& limits,
                     int minShorterSide, const Color& paper) {
  PicturePtr picture = Picture::LoadImageFile(path, error, limits, minShorterSide);
  if (picture) FlattenOnto(*picture, paper);
  return picture;
}

}  // namespace engine
