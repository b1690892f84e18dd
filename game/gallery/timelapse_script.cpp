/*
 * Turns a finished level's picture and saved placement order into a frame-by-frame schedule. The
 * build checks the input, copies the colours, settles the pixel order and section grid, fixes the
 * video's length, then gives each pixel an appearing frame. Peel starts come last because they are
 * derived from those frames. Pixel indices count rows from the top throughout, so colours, order
 * and sections address the same pixel alike.
 */
#include "game/gallery/timelapse_script.h"

#include <algorithm>
#include <cmath>

#include "game/content/canvas_look.h"
#include "game/level/diamond_save_data.h"
#include "game/level/diamond_texture.h"

namespace facet {
namespace {

/// The section size the canvas used: the stored one when it divides the picture, else the one the
/// canvas would choose today.
void SectionSize(const DiamondLevelState& state, int w, int h, int* sw, int* sh) {
  *sw = state.sectionWidth > 0 && w % state.sectionWidth == 0
            ? state.sectionWidth
            : DiamondTexture::GetNearestDivisor(CanvasLook::kMinimumSectionWidth, CanvasLook::kSectionWidth, w);
  *sh = state.sectionHeight > 0 && h % state.sectionHeight == 0
            ? state.sectionHeight
            : DiamondTexture::GetNearestDivisor(CanvasLook::kMinimumSectionHeight, CanvasLook::kSectionHeight, h);
}

}  // namespace

// Scans the sections and takes the first whose rectangle holds the point. Right and bottom edges
// are exclusive, so neighbours do not both claim a border pixel. A point outside them all gives
// -1.
int TimelapseScript::SectionOf(int x, int y) const {
  for (size_t i = 0; i < sections.size(); ++i) {
    const TimelapseSection& s = sections[i];
    if (x >= s.x && x < s.x + s.width && y >= s.y && y < s.y + s.height) return static_cast<int>(i);
  }
  return -1;
}

// Flips the rows, as the script counts y from the top: in a picture 4 high, script row 0 reads
// picture row 3.
void SetScriptPicture(const engine::Picture& picture, TimelapseScript* script) {
  script->width = picture.Width();
  script->height = picture.Height();
  script->colors.resize(static_cast<size_t>(script->width) * script->height);
  for (int y = 0; y < script->height; ++y)
    for (int x = 0; x < script->width; ++x) {
      engine::Color c = picture.GetPixel(x, script->height - 1 - y);
      c.a = 1.0f;
      script->colors[static_cast<size_t>(x + y * script->width)] = c;
    }
}

bool BuildTimelapseScript(const engine::Picture& picture, const DiamondLevelState& state, TimelapseScript* out,
                          std::string* error) {
  // Lets each check report and leave in one statement; a null `error` drops the text.
  const auto fail = [&](const std::string& text) {
    if (error) *error = text;
    return false;
  };
  if (picture.Empty()) return fail("The level " + state.levelID + " has no picture");
  if (!state.completed) return fail("The level " + state.levelID + " is not finished");
  if (state.pixelOrder.empty()) return fail("The level " + state.levelID + " has no saved order of placements");
  // Filled locally and moved to `out` at the end, so a failed build leaves the caller's script
  // untouched.
  TimelapseScript s;
  SetScriptPicture(picture, &s);
  const int count = s.width * s.height;

  // The player's order; a pixel placed twice (a damaged save) counts where it came first.
  std::vector<char> placed(static_cast<size_t>(count), 0);
  for (const PixelOrderEntry& entry : state.pixelOrder)
    for (int p : entry.entries) {
      // Must come before `placed` is indexed with p.
      if (p < 0 || p >= count)
        return fail("The saved order of " + state.levelID + " is damaged: pixel " + std::to_string(p) +
                    " lies outside the " + std::to_string(s.width) + " x " + std::to_string(s.height) + " picture");
      if (placed[static_cast<size_t>(p)]) continue;
      placed[static_cast<size_t>(p)] = 1;
      s.order.push_back(p);
    }

  int sw = 0, sh = 0;
  SectionSize(state, s.width, s.height, &sw, &sh);
  for (int sx = 0; sx < s.width; sx += sw)
    for (int sy = 0; sy < s.height; sy += sh)
      s.sections.push_back({sx, sy, std::min(sw, s.width - sx), std::min(sh, s.height - sy), 0});
  // Pixels never recorded (sections filled at once) come last, section by section.
  for (const TimelapseSection& sec : s.sections)
    for (int x = sec.x; x < sec.x + sec.width; ++x)
      for (int y = sec.y; y < sec.y + sec.height; ++y)
        if (!placed[static_cast<size_t>(x + y * s.width)]) s.order.push_back(x + y * s.width);

  // 1200 pixels give 0.8 + 1.5 + 4 = 6.3 seconds, or 189 frames. 10000 pixels would need 35.6
  // seconds and are held to 15.
  const float seconds = std::clamp(TimelapseScript::kIntroSeconds + TimelapseScript::kOutroSeconds +
                                       static_cast<float>(count) / TimelapseScript::kPixelsPerSecond,
                                   TimelapseScript::kMinSeconds, TimelapseScript::kMaxSeconds);
  const int fps = TimelapseScript::kFramesPerSecond;
  s.frameCount = static_cast<int>(std::lround(seconds * fps));
  s.peelFrames = std::max(1, static_cast<int>(std::lround(TimelapseScript::kPeelSeconds * fps)));
  const int intro = static_cast<int>(std::lround(TimelapseScript::kIntroSeconds * fps));
  const int outro = static_cast<int>(std::lround(TimelapseScript::kOutroSeconds * fps));
  // With 189 frames, a 24 frame intro and a 45 frame outro, 120 frames remain for placing.
  const int placing = std::max(1, s.frameCount - intro - outro);
  s.appearFrame.resize(s.order.size());
  // Spreads the placements evenly; k stays below the order's size, so none lands in the outro.
  // With 1200 pixels over 120 frames, k = 25 appears at 24 + 2 = 26. The 64-bit product keeps
  // large pictures from overflowing.
  for (size_t k = 0; k < s.order.size(); ++k)
    s.appearFrame[k] = intro + static_cast<int>(static_cast<int64_t>(k) * placing / static_cast<int64_t>(s.order.size()));

  // A cover starts to peel so that it is gone when its first diamond appears (not before the
  // first frame, and never in the very first one: the video opens on the covered canvas).
  std::vector<int> first(s.sections.size(), s.frameCount);
  for (size_t k = 0; k < s.order.size(); ++k) {
    const int p = s.order[k];
    const int i = s.SectionOf(p % s.width, p / s.width);
    if (i >= 0) first[static_cast<size_t>(i)] = std::min(first[static_cast<size_t>(i)], s.appearFrame[k]);
  }
  // A section whose first diamond appears at frame 100 starts its 18 frame peel at 82.
  for (size_t i = 0; i < s.sections.size(); ++i) s.sections[i].peelStartFrame = std::max(1, first[i] - s.peelFrames);
  *out = std::move(s);
  return true;
}

}  // namespace facet
