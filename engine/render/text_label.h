#pragma once
// TextLabel: a line (or lines, split at '\n') of text in the 3D scene, drawn by the renderer
// with its glyph atlas. Joins RenderWorld::labels() while enabled and active in the hierarchy.
//
// Placement: the text lies in its object's local XY plane, reading along +X with +Y up, and is
// seen from the -Z side (a camera with identity rotation behind it sees it unmirrored). The
// object's transform (position, rotation, scale) applies. fontSize is the height of one line
// (the em height) in local units before scaling.
#include <cstdint>
#include <string>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/render/render_world.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

class TextLabel : public Component, public detail::RenderSlot {
 public:
  TextLabel() = default;
  explicit TextLabel(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }
  void SetText(std::string t);
  const Color& color() const { return color_; }
  void SetColor(const Color& c);
  /// Line height in local units.
  float fontSize() const { return fontSize_; }
  void SetFontSize(float s);
  TextAlign alignment() const { return align_; }
  TextVerticalAlign verticalAlignment() const { return valign_; }
  /// Where the text's anchor (the object's origin) sits: e.g. Center + Middle centres the text on
  /// the origin.
  void SetAlignment(TextAlign h, TextVerticalAlign v = TextVerticalAlign::Middle);
  bool bold() const { return bold_; }
  void SetBold(bool b);
  /// A hidden label stays in the list but is not drawn (cheaper than toggling the component for
  /// thousands of labels).
  bool visible() const { return visible_; }
  void SetVisible(bool v);

  /// Bumped by every change above (glyph batch caches key on it).
  uint64_t revision() const { return revision_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string text_;
  Color color_ = Color::White();
  float fontSize_ = 1.0f;
  TextAlign align_ = TextAlign::Center;
  TextVerticalAlign valign_ = TextVerticalAlign::Middle;
  bool bold_ = false;
  bool visible_ = true;
  uint64_t revision_ = 1;
  RenderWorld* world_ = nullptr;
};

}  // namespace engine
