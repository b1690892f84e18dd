/*
 * Draws the time-lapse's frames as RGBA pixels. The constructor prepares the gem shading, the
 * board of grey tiles and the paper covers once; DrawFrame then adds the gems that are due to
 * board_, copies it out and lays the covers still in place over the copy. Gems stay in board_ for
 * good, so frames have to be asked for in rising order. PutGem uses a rendered sprite where the
 * script has one for the colour, and the prepared shading otherwise.
 */
#include "game/gallery/timelapse_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/gallery/gem_sprites.h"

namespace facet {
namespace {

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Does no bounds check, so callers must keep x and y inside the image.
void Put(std::vector<uint8_t>& rgba, int size, int x, int y, float r, float g, float b) {
  uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
  p[0] = Byte(r), p[1] = Byte(g), p[2] = Byte(b), p[3] = 255;
}

/// A small, steady grain for the paper (a hash of the position, -1..1).
float Grain(int x, int y) {
  // Unsigned overflow wraps by rule, so a pixel gets the same grain each time. The low 16 bits, 0
  // to 65535, are then scaled to -1..1.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 32767.5f - 1.0f;
}

float Luminance(const engine::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

}  // namespace

float TimelapseRaster::CellPixels(const TimelapseScript& script, int size) {
  // The longer side fills the space between the margins; at least 1, so an empty script does not
  // divide by zero.
  const int across = std::max(1, std::max(script.width, script.height));
  return (size - 2.0f * size * kMargin) / static_cast<float>(across);
}

TimelapseRaster::TimelapseRaster(const TimelapseScript& script, int size) : script_(script), size_(size) {
  cell_ = CellPixels(script, size);
  originX_ = (size - cell_ * script.width) / 2.0f;
  originY_ = (size - cell_ * script.height) / 2.0f;

  // One gem's shading: an octagonal cut with a flat table, eight crown facets lit from the top
  // left, a darker girdle and a glint.
  gem_ = std::max(1, static_cast<int>(std::floor(cell_ * 0.9f)));
  gemShade_.assign(static_cast<size_t>(gem_) * gem_, Shade{});
  const float pi = 3.14159265f;
  // The angle towards the top left, as y grows downwards.
  const float light = std::atan2(-1.0f, -1.0f);
  for (int j = 0; j < gem_; ++j)
    for (int i = 0; i < gem_; ++i) {
      // Pixel centres mapped to -1..1: in a gem of 10 pixels, the first lies at -0.9 and the last
      // at 0.9.
      const float dx = (i + 0.5f) / gem_ * 2.0f - 1.0f, dy = (j + 0.5f) / gem_ * 2.0f - 1.0f;
      const float box = std::max(std::abs(dx), std::abs(dy)), diamond = std::abs(dx) + std::abs(dy);
      Shade& s = gemShade_[static_cast<size_t>(j) * gem_ + i];
      // The two limits together cut the octagon. A corner pixel at (-0.9, -0.9) passes the box but
      // has a diamond sum of 1.8, so its alpha stays 0 and PutGem skips it.
      if (box > 0.96f || diamond > 1.42f) continue;
      s.alpha = 255;
      if (box <= 0.44f && diamond <= 0.64f) {
        s.mul = 1.08f, s.add = 0.10f;  // table
      } else {
        // Splits the circle into sectors of 45 degrees, each lit as one flat face by its middle
        // angle. At (0.7, 0.1) the sector is 4 and its middle 0.39, turned away from the light, so
        // mul is about 0.43; the faces next to the light get about 1.05.
        const float facet = std::floor((std::atan2(dy, dx) + pi) / (pi / 4.0f));
        const float normal = facet * (pi / 4.0f) - pi + pi / 8.0f;
        s.mul = 0.74f + 0.34f * std::cos(normal - light);
        s.add = 0.0f;
        if (box > 0.84f || diamond > 1.26f) s.mul *= 0.72f;  // girdle
      }
      const float gx = dx + 0.34f, gy = dy + 0.34f;
      if (gx * gx + gy * gy < 0.02f) s.add += 0.55f;  // glint
    }

  // The board: backdrop, and every tile in a light grey of its colour with a faint grid.
  board_.assign(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) Put(board_, size, x, y, kBackdrop.r, kBackdrop.g, kBackdrop.b);
  paper_ = board_;
  for (int ty = 0; ty < script.height; ++ty)
    for (int tx = 0; tx < script.width; ++tx) {
      // Black gives 0.62 and white 0.95, so tiles stay pale but still tell their colours apart.
      const float grey = 0.62f + 0.33f * Luminance(script.colors[static_cast<size_t>(tx + ty * script.width)]);
      const int x0 = CellX(tx), x1 = CellX(tx + 1), y0 = CellY(ty), y1 = CellY(ty + 1);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          // Below 6 pixels a cell has no room for a line, which would darken too much of it.
          const bool line = cell_ >= 6.0f && (x == x0 || y == y0);
          const float v = line ? grey * 0.88f : grey;
          Put(board_, size, x, y, v, v, v);
        }
    }
  // The covers: grained paper with a shaded rim per section.
  for (const TimelapseSection& s : script.sections) {
    const int x0 = CellX(s.x), x1 = CellX(s.x + s.width), y0 = CellY(s.y), y1 = CellY(s.y + s.height);
    // At 720 pixels the rim is 3 wide.
    const int rim = std::max(1, size / 240);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const int edge = std::min({x - x0, x1 - 1 - x, y - y0, y1 - 1 - y});
        const float shade = edge < rim ? 0.86f : 1.0f;
        const float g = 0.012f * Grain(x, y);
        Put(paper_, size, x, y, kPaper.r * shade + g, kPaper.g * shade + g, kPaper.b * shade + g);
      }
  }
}

// Neighbouring cells share one rounded edge, so there is neither gap nor overlap, though widths
// vary by a pixel: cells of 7.3 from origin 0 have edges at 0, 7, 15 and 22.
int TimelapseRaster::CellX(int i) const { return static_cast<int>(std::lround(originX_ + i * cell_)); }
int TimelapseRaster::CellY(int j) const { return static_cast<int>(std::lround(originY_ + j * cell_)); }

void TimelapseRaster::CellCentre(int x, int y, int* px, int* py) const {
  *px = (CellX(x) + CellX(x + 1)) / 2;
  *py = (CellY(y) + CellY(y + 1)) / 2;
}

const std::vector<uint8_t>& TimelapseRaster::SpriteCell(int index, int w, int h) {
  // The sprite index sits above the two sizes, 16 bits each. Rounded cell sizes differ by a pixel
  // at most, so few entries are made per sprite.
  const uint64_t key = (static_cast<uint64_t>(index) << 32) | (static_cast<uint64_t>(w) << 16) | static_cast<uint64_t>(h);
  auto [it, made] = spriteCells_.try_emplace(key);
  if (!made) return it->second;
  // A box filter: each cell pixel averages the part of the sprite it covers.
  const GemSprites& gems = *script_.gems;
  const std::vector<uint8_t>& src = gems.rgba[static_cast<size_t>(index)];
  const int S = gems.size;
  std::vector<uint8_t>& out = it->second;
  out.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // With a sprite of 64 and a cell 10 high, row 1 covers 6.4 to 12.8: source row 6 counts for
    // 0.6, row 12 for 0.8 and those between in full.
    const float y0 = static_cast<float>(y) * S / h, y1 = static_cast<float>(y + 1) * S / h;
    for (int x = 0; x < w; ++x) {
      const float x0 = static_cast<float>(x) * S / w, x1 = static_cast<float>(x + 1) * S / w;
      float sum[3] = {0, 0, 0}, weight = 0;
      for (int j = static_cast<int>(y0); j < std::min(S, static_cast<int>(std::ceil(y1))); ++j) {
        const float wy = std::min(y1, j + 1.0f) - std::max(y0, static_cast<float>(j));
        for (int i = static_cast<int>(x0); i < std::min(S, static_cast<int>(std::ceil(x1))); ++i) {
          const float wxy = (std::min(x1, i + 1.0f) - std::max(x0, static_cast<float>(i))) * wy;
          const uint8_t* p = &src[(static_cast<size_t>(j) * S + i) * 4];
          for (int k = 0; k < 3; ++k) sum[k] += p[k] * wxy;
          weight += wxy;
        }
      }
      uint8_t* q = &out[(static_cast<size_t>(y) * w + x) * 4];
      for (int k = 0; k < 3; ++k) q[k] = static_cast<uint8_t>(std::lround(weight > 0 ? sum[k] / weight : 0.0f));
      q[3] = 255;
    }
  }
  return out;
}

void TimelapseRaster::PutGem(int pixel) {
  const int tx = pixel % script_.width, ty = pixel / script_.width;
  const engine::Color& c = script_.colors[static_cast<size_t>(pixel)];
  // Decided per colour: one without a sprite gets the shaded gem even when others have theirs.
  if (const int index = script_.gems ? script_.gems->IndexOf(c) : -1; index >= 0) {
    // The game's drill fills the cell edge to edge, on the dark canvas, as in the finished still.
    const int x0 = CellX(tx), x1 = std::min(CellX(tx + 1), size_), y0 = CellY(ty), y1 = std::min(CellY(ty + 1), size_);
    if (x1 <= x0 || y1 <= y0) return;
    const std::vector<uint8_t>& cell = SpriteCell(index, CellX(tx + 1) - x0, CellY(ty + 1) - y0);
    // The sprite cell's full width is its row stride, even where the copy is cut short at the
    // image's edge.
    const int w = CellX(tx + 1) - x0;
    for (int y = y0; y < y1; ++y)
      std::memcpy(&board_[(static_cast<size_t>(y) * size_ + x0) * 4], &cell[static_cast<size_t>(y - y0) * w * 4],
                  static_cast<size_t>(x1 - x0) * 4);
    return;
  }
  const int x0 = (CellX(tx) + CellX(tx + 1) - gem_) / 2, y0 = (CellY(ty) + CellY(ty + 1) - gem_) / 2;
  for (int j = 0; j < gem_; ++j)
    for (int i = 0; i < gem_; ++i) {
      const Shade& s = gemShade_[static_cast<size_t>(j) * gem_ + i];
      const int x = x0 + i, y = y0 + j;
      if (!s.alpha || x < 0 || y < 0 || x >= size_ || y >= size_) continue;
      Put(board_, size_, x, y, c.r * s.mul + s.add, c.g * s.mul + s.add, c.b * s.mul + s.add);
    }
}

void TimelapseRaster::DrawCover(const TimelapseSection& section, float peel, std::vector<uint8_t>& out) const {
  const int x0 = CellX(section.x), x1 = CellX(section.x + section.width);
  const int y0 = CellY(section.y), y1 = CellY(section.y + section.height);
  // An unpeeled cover is opaque, so its rows are copied whole without blending.
  if (peel <= 0.0f) {
    for (int y = y0; y < y1; ++y) {
      const size_t at = (static_cast<size_t>(y) * size_ + x0) * 4;
      std::memcpy(&out[at], &paper_[at], static_cast<size_t>(x1 - x0) * 4);
    }
    return;
  }
  // The sheet rolls up from the bottom-right corner: along s (0 at the top-left corner, 1 at the
  // bottom-right one) the paper lies below the fold line, its turned-back side in a band above
  // the line, a shadow falls just past it, and the whole sheet fades as it lifts away.
  const float line = 1.0f - peel * 1.15f;
  const float band = 0.14f * (1.0f - 0.5f * peel);
  // Stays 1 up to peel 0.7, then falls to 0 at 1; peel 0.85 gives 0.5.
  const float fade = 1.0f - std::clamp((peel - 0.7f) / 0.3f, 0.0f, 1.0f);
  const float w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float s = ((x - x0) / w + (y - y0) / h) * 0.5f;
      uint8_t* p = &out[(static_cast<size_t>(y) * size_ + x) * 4];
      if (s >= line + 0.04f) continue;
      float r, g, b;
      if (s >= line) {  // shadow on what lies under the sheet
        // Darkest at the fold, where k is 0.7, and back to 1 at 0.04 past it.
        const float k = 1.0f - 0.3f * fade * (1.0f - (s - line) / 0.04f);
        p[0] = static_cast<uint8_t>(p[0] * k), p[1] = static_cast<uint8_t>(p[1] * k), p[2] = static_cast<uint8_t>(p[2] * k);
        continue;
      }
      const uint8_t* q = &paper_[(static_cast<size_t>(y) * size_ + x) * 4];
      if (s >= line - band) {  // the turned-back side, lit towards the roll
        const float k = 0.88f + 0.12f * (s - (line - band)) / band;
        r = g = b = k;
      } else {
        r = q[0] / 255.0f, g = q[1] / 255.0f, b = q[2] / 255.0f;
      }
      const float under[3] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
      p[0] = Byte(under[0] + (r - under[0]) * fade);
      p[1] = Byte(under[1] + (g - under[1]) * fade);
      p[2] = Byte(under[2] + (b - under[2]) * fade);
    }
}

void TimelapseRaster::DrawFrame(int frame, std::vector<uint8_t>* rgba) {
  // An earlier frame than the last is drawn as the last, since gems cannot be taken back. The loop
  // below stops at the first gem not yet due, so appearFrame must not fall along the order.
  frame = std::max(frame, lastFrame_);
  lastFrame_ = frame;
  while (next_ < script_.order.size() && script_.appearFrame[next_] <= frame) PutGem(script_.order[next_++]);
  *rgba = board_;
  for (const TimelapseSection& s : script_.sections) {
    // With a peel of 30 frames from frame 100, the cover is whole up to 100, half peeled at 115
    // and skipped from 130. A peelFrames of 0 never reaches the division, as any `since` from 0 up
    // is skipped.
    const int since = frame - s.peelStartFrame;
    if (since >= script_.peelFrames) continue;
    DrawCover(s, since < 0 ? 0.0f : static_cast<float>(since) / script_.peelFrames, *rgba);
  }
}

}  // namespace facet
