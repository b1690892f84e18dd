#pragma once
// Graphics: the drawable, hit-testable interface components (images and texts).
//
// A Graphic draws its object's RectTransform rect in its colour. Its final colour in the draw
// list is color x the tint that buttons and toggles apply (Selectable transitions) with alpha
// multiplied by the CanvasGroups above it. raycastTarget graphics take part in hit tests.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/visible_change.h"
#include "engine/image/picture.h"
#include "engine/ui/layout_input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Material;  // engine/render/material.h
using MaterialPtr = std::shared_ptr<Material>;

/// Nine alignment positions, for text and for layout groups' child alignment.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
/// Horizontal fraction (0 left, 0.5 centre, 1 right) and vertical fraction measured from the TOP
/// (0 upper, 0.5 middle, 1 lower) of an anchor.
Vec2 TextAnchorFraction(TextAnchor anchor);

class Graphic : public Component {
 public:
  Color color() const { return color_; }
  void SetColor(const Color& c) {
    if (color_ != c) NoteVisibleChange();
    color_ = c;
  }
  /// Takes part in hit tests (RaycastAll, pointer events).
  bool raycastTarget = true;
  MaterialPtr material;

  RectTransform* rectTransform() const;
  /// Colour applied by a Selectable's transition (white when none).
  Color tint() const { return tint_; }
  void SetTint(const Color& c) {
    if (tint_ != c) NoteVisibleChange();
    tint_ = c;
  }

  /// Preferred size in canvas units for layout (0 where the graphic has no opinion).
  virtual Vec2 PreferredSize() const { return Vec2(0.0f); }

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
};

/// A region of a picture used by an Image. Pixel units of the picture, rows from the bottom.
struct Sprite {
  PicturePtr picture;
  /// Region of the picture; width or height 0 means the whole picture.
  Rect rect{};
  /// 9-slice border in picture pixels: left, bottom, right, top.
  Vec4 border{0.0f};
  Vec2 pivot{0.5f};
  float pixelsPerUnit = 100.0f;

  /// The whole picture, pivot at the centre, 100 pixels per unit.
  static Sprite FromPicture(PicturePtr picture);
  /// The region, resolved against the picture (the whole picture when rect is empty).
  Rect PixelRect() const;
  /// The region in texture coordinates (0..1, v from the bottom row).
  Rect UvRect() const;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  /// Fill origins: Horizontal Left/Right; Vertical Bottom/Top; Radial360 Bottom/Right/Top/Left.
  enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
  enum class RadialOrigin { Bottom = 0, Right = 1, Top = 2, Left = 3 };

  const Sprite& sprite() const { return sprite_; }
  bool hasSprite() const { return sprite_.picture != nullptr; }
  /// A new sprite may change the image's preferred size, and so the layout.
  void SetSprite(const Sprite& s);
  void SetPicture(PicturePtr picture) { SetSprite(Sprite::FromPicture(std::move(picture))); }
  void ClearSprite() { SetSprite(Sprite{}); }

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// An int of FillOrigin (Horizontal, Vertical) or RadialOrigin (Radial360).
  int fillOrigin = 0;
  /// Radial fills grow clockwise when true.
  bool fillClockwise = true;
  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1.
  void SetFillAmount(float amount);
  /// Draws the sprite at its aspect ratio, as large as fits in the rect (placed by the pivot).
  bool preserveAspect = false;

  /// Sprite size in canvas units (pixel size x 100 / pixelsPerUnit), 0 without a sprite.
  Vec2 PreferredSize() const override;

 private:
  Sprite sprite_;
  float fillAmount_ = 1.0f;
};

/// Measures a text: size in pixels of `text` at `fontSize` pixels, wrapped to `wrapWidth` pixels
/// when wrapWidth > 0. Installed by the desktop driver (FreeType); when none is installed the
/// fallback estimate is used, so headless layout is deterministic.
using TextMeasurer = std::function<Vec2(std::string_view text, float fontSize, bool bold, float wrapWidth)>;
/// Installs (or with an empty function removes) the process-wide measurer.
void SetTextMeasurer(TextMeasurer measurer);
/// Measures with the installed measurer, or the fallback.
Vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth);
/// Fallback: 0.55 em per character (1.1 em for ideographs, kana and full-width forms), lines of
/// 1.2 em, greedy word wrapping at spaces (a word longer than the width breaks by characters).
Vec2 EstimateTextSize(std::string_view text, float fontSize, float wrapWidth);

/// A text in the interface's sans-serif face (bold optional), drawn by the renderer. Its sizes are
/// multiplied by the player's text scale (TextScale).
class Text : public Graphic, public LayoutInput {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text);

  /// Size in canvas units (reference pixels).
  float fontSize = 32.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  /// Wraps lines to the rect's width; otherwise lines run past it.
  bool wrap = true;
  /// Picks the largest size in [minSize, maxSize] that fits the rect.
  bool bestFit = false;
  float minSize = 10.0f;
  float maxSize = 40.0f;
  /// Line height multiplier for the renderer.
  float lineSpacing = 1.0f;
  /// When above 0 (e.g. 0.7): the text takes the largest size from its own down to this fraction
  /// of it at which it fits its rect on one line; failing that, when it wraps, the largest at
  /// which its wrapped lines fit without a word broken apart; else the floor. Texts
  /// whose rect follows their size (a fitter, a layout group) keep their size.
  float fitFloor = 0.0f;
  /// The floor of the interface's buttons, pills and cards.
  static constexpr float kFitFloor = 0.7f;

  /// Unwrapped width and the height at the current rect width (canvas units).
  Vec2 PreferredSize() const override;
  /// Font size after best fit or fitting (canvas units), times the text scale.
  float ResolvedFontSize() const;
  /// True when the text, measured at its resolved size (wrapped to its rect when it wraps), is
  /// wider than its rect or its lines are taller than it (the last line's leading not counted),
  /// or when wrapping has to break a word apart.
  bool Overflows() const;
  uint64_t LayoutKey() const override;

 private:
  // What the fitted size was last worked out for, and that size.
  struct FitMemo {
    uint64_t key = 0;
    float size = 0;
  };
  uint64_t FitKey(const Rect& rect) const;

  std::string text_;
  uint64_t textRevision_ = 0;
  mutable FitMemo fit_;
};

}  // namespace engine
