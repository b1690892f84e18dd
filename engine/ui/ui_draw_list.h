#pragma once
// The draw list: everything the renderer needs to draw the interface, and nothing else.
//
// BuildUiDrawList() first brings the layout up to date, then lists the visible graphics of every
// enabled canvas in drawing order (canvases by sortOrder, then depth first in the hierarchy). The
// renderer draws the items in the order given, back to front, with alpha blending, in screen
// pixels ((0, 0) bottom-left, y up), and draws nothing that is not in the list.
//
// An Image item comes as ready triangles: vertices in screen pixels with texture coordinates
// (0..1 over the picture, v = 0 at its bottom row), already cut for 9-slicing, fill amount and
// preserveAspect. Draw them with `picture` as the texture (no picture: a plain white texture)
// multiplied by `color`; when `material` is set the renderer may use its shader instead.
// A Text item gives the string and its box; the renderer lays the glyphs out with FreeType in
// DejaVu Sans (Bold when `bold`) at `fontSize` pixels, aligned in `rect` by `alignment`, wrapped
// at rect width when `wrap`, lines `lineSpacing` x the font's line height apart.
// Every item is clipped to `clipRect` when `clipped` (a scissor rectangle).
// Graphics with zero alpha after CanvasGroups, an empty rect, or wholly outside their clip rect
// are left out.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/image/picture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct UiVertex {
  Vec2 position{0.0f};  ///< screen pixels
  Vec2 uv{0.0f};
};

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Graphic* graphic = nullptr;  ///< the source (identity for caches; do not keep)
  int canvasSortOrder = 0;

  /// Screen-space corners of the graphic's rect (lower-left, upper-left, upper-right,
  /// lower-right) and their bounding rectangle, in pixels.
  Vec2 corners[4]{};
  Rect rect{};
  /// Graphic colour x selectable tint, alpha x CanvasGroup alpha.
  Color color = Color::White();
  bool clipped = false;
  Rect clipRect{};

  // ---- Image ----
  PicturePtr picture;
  MaterialPtr material;
  Image::Type imageType = Image::Type::Simple;
  Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
  float fillAmount = 1.0f;
  std::vector<UiVertex> vertices;
  /// Triangles, three indices each, into `vertices`.
  std::vector<uint32_t> indices;

  // ---- Text ----
  std::string text;
  float fontSize = 0.0f;  ///< screen pixels, after best fit and scaling
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  bool wrap = true;
  float lineSpacing = 1.0f;
};

/// Brings the layout up to date and lists every visible graphic in drawing order.
std::vector<UiDrawItem> BuildUiDrawList();

/// Opacity from which a plain image hides what lies under it: under a hundredth of the colours
/// beneath would show, one or two levels of an 8-bit channel.
constexpr float kCoverOpacity = 0.99f;
/// The index of the last item that covers the whole screen of `width` x `height` pixels in one
/// colour at kCoverOpacity or more (a plain image, without picture, material or clip, lying
/// square on the screen, as a fade does), or -1. Nothing drawn before that item can be seen: the
/// scene under the interface, nor the items before it.
int LastScreenCover(const std::vector<UiDrawItem>& items, float width, float height);
/// The items of one canvas.
std::vector<UiDrawItem> BuildCanvasDrawList(const class Canvas& canvas);

}  // namespace engine
