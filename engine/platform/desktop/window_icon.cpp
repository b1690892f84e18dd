/*
 * Loads a PNG, converts its float colours to bytes in the row order SDL expects, and hands them to
 * SDL as the window's icon. Failing to load the picture or to make the surface logs a warning and
 * returns early.
 */
#include "engine/platform/desktop/window_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/image/picture.h"

namespace engine {

void SetWindowIconFromPng(SDL_Window* window, const std::filesystem::path& path) {
  std::string error;
  DecodeLimits limits;
  limits.maxWidth = limits.maxHeight = 1024;
  const PicturePtr picture = Picture::LoadPng(path, &error, limits);
  if (!picture) {
    log::Warning("The window has no icon: " + error);
    return;
  }
  // SDL wants 8-bit RGBA rows from the top; the picture keeps its rows from the bottom.
  const int w = picture->Width(), h = picture->Height();
  std::vector<uint8_t> bytes(size_t(w) * h * 4);
  // Clamps first so that the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // With h = 4, output row 0 reads picture row 3.
      const Color c = picture->GetPixel(x, h - 1 - y);
      uint8_t* p = &bytes[(size_t(y) * w + x) * 4];
      p[0] = byte(c.r);
      p[1] = byte(c.g);
      p[2] = byte(c.b);
      p[3] = byte(c.a);
    }
  }
  // The surface borrows `bytes`, which must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log::Warning(std::string("The window has no icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
}

}  // namespace engine
