/*
 * Draws a finished painting by giving TimelapseRaster a one-frame script in which all diamonds are
 * due at frame 0, then converts its bytes into a Picture that can be saved as a PNG.
 */
#include "game/gallery/share_picture.h"

#include <vector>

#include "game/gallery/timelapse_raster.h"
#include "game/gallery/timelapse_script.h"

namespace facet {

engine::Picture PaintingPicture(const engine::Picture& level, int size) {
  // The time-lapse's last frame: every diamond placed, no cover left.
  TimelapseScript script;
  SetScriptPicture(level, &script);
  const int count = script.width * script.height;
  for (int p = 0; p < count; ++p) script.order.push_back(p);
  script.appearFrame.assign(static_cast<size_t>(count), 0);
  script.frameCount = 1;
  TimelapseRaster raster(script, size);
  std::vector<uint8_t> rgba;
  raster.DrawFrame(0, &rgba);
  engine::Picture picture(size, size);
  std::vector<engine::Color> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // The raster puts its top row first while Picture counts rows from the bottom, so y = 0
      // reads raster row size - 1; without the flip the painting would be saved upside down.
      const uint8_t* p = &rgba[(static_cast<size_t>(size - 1 - y) * size + x) * 4];
      pixels[static_cast<size_t>(y) * size + x] = engine::Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f);
    }
  picture.SetPixels(pixels);
  return picture;
}

bool SaveSharePicture(const engine::Picture& level, const std::filesystem::path& path, std::string* error) {
  if (level.Empty()) {
    if (error) *error = "There is no painting to save";
    return false;
  }
  return PaintingPicture(level).SavePng(path, error);
}

}  // namespace facet
