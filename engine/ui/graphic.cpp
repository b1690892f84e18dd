#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/layout.h"
#include "engine/ui/text_scale.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Relies on the enum being declared row by row, three to a row: MiddleRight is 5, so 5 % 3 = 2
// gives 1.0 across and 5 / 3 = 1 gives 0.5 down.
Vec2 TextAnchorFraction(TextAnchor anchor) {
  int i = static_cast<int>(anchor);
  return Vec2(static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f);
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Sprite Sprite::FromPicture(PicturePtr picture) {
  Sprite s;
  // The size is read before the next line moves the pointer away.
  if (picture) s.rect = Rect{0.0f, 0.0f, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())};
  s.picture = std::move(picture);
  return s;
}

Rect Sprite::PixelRect() const {
  if (!picture) return rect;
  if (rect.width <= 0.0f || rect.height <= 0.0f)
    return Rect{0.0f, 0.0f, static_cast<float>(picture->Width()), static_cast<float>(picture->Height())};
  return rect;
}

Rect Sprite::UvRect() const {
  // A picture without pixels would make the divisions below divide by zero, so the full unit
  // square stands in.
  if (!picture || picture->Empty()) return Rect{0, 0, 1, 1};
  Rect r = PixelRect();
  float w = static_cast<float>(picture->Width()), h = static_cast<float>(picture->Height());
  return Rect{r.x / w, r.y / h, r.width / w, r.height / h};
}

void Image::SetSprite(const Sprite& s) {
  NoteVisibleChange();
  sprite_ = s;
  if (Runtime::Current() && GraphicSizeFeedsLayout(gameObject())) Ui().SetLayoutDirty();
}

void Image::SetFillAmount(float amount) {
  amount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
  if (amount != fillAmount_) NoteVisibleChange();
  fillAmount_ = amount;
}

Vec2 Image::PreferredSize() const {
  if (!hasSprite()) return Vec2(0.0f);
  float ppu = sprite_.pixelsPerUnit > 0.0f ? sprite_.pixelsPerUnit : 100.0f;
  return sprite_.PixelRect().size() * (100.0f / ppu);
}

// ---- text measuring ----

namespace {
TextMeasurer& Measurer() {
  static TextMeasurer m;
  return m;
}

// Changes whenever another measurer is installed: sizes worked out with the old one are stale.
uint64_t& MeasurerRevision() {
  static uint64_t revision = 1;
  return revision;
}

// Width in cells of half an em and a tenth (0.55 em): one a character, two for the ideographs, kana
// and full-width forms (U+3000 to U+9FFF, U+FF00 to U+FF5F), which are about an em wide.
size_t Cells(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;
    const auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
    n += (c >= 0xE3 && c <= 0xE9) || (c == 0xEF && (next == 0xBC || next == 0xBD)) ? 2 : 1;
  }
  return n;
}
}  // namespace

void SetTextMeasurer(TextMeasurer measurer) {
  Measurer() = std::move(measurer);
  ++MeasurerRevision();
  if (Runtime::Current()) Ui().SetLayoutDirty();  // every text may measure differently now
}

Vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth) {
  if (Measurer()) return Measurer()(text, fontSize, bold, wrapWidth);
  // The estimate takes no account of bold.
  return EstimateTextSize(text, fontSize, wrapWidth);
}

Vec2 EstimateTextSize(std::string_view text, float fontSize, float wrapWidth) {
  if (text.empty() || fontSize <= 0.0f) return Vec2(0.0f);
  const float charW = 0.55f * fontSize;
  size_t maxChars = 0;  // 0: no wrapping
  if (wrapWidth > 0.0f) maxChars = std::max<size_t>(1, static_cast<size_t>(std::floor(wrapWidth / charW + 1e-4f)));
  size_t lines = 0, widest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (maxChars == 0) {
      widest = std::max(widest, Cells(line));
      ++lines;
    } else {
      size_t len = 0;
      size_t lineCount = 1;
      size_t pos = 0;
      while (pos <= line.size()) {
        size_t sp = line.find(' ', pos);
        if (sp == std::string_view::npos) sp = line.size();
        size_t wl = Cells(line.substr(pos, sp - pos));
        if (len == 0) {
          len = wl;
        } else if (len + 1 + wl <= maxChars) {
          len += 1 + wl;
        } else {
          widest = std::max(widest, std::min(len, maxChars));
          ++lineCount;
          len = wl;
        }
        while (len > maxChars) {  // a word longer than a line breaks by characters
          widest = maxChars;
          ++lineCount;
          len -= maxChars;
        }
        pos = sp + 1;
      }
      widest = std::max(widest, len);
      lines += lineCount;
    }
    start = end + 1;
  }
  return Vec2(static_cast<float>(widest) * charW, static_cast<float>(lines) * 1.2f * fontSize);
}

void Text::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  ++textRevision_;
  NoteVisibleChange();
  if (Runtime::Current() && GraphicSizeFeedsLayout(gameObject())) Ui().SetLayoutDirty();
}

// The height is measured at the rect's current width, so the width must be settled before the
// height is relied on.
Vec2 Text::PreferredSize() const {
  float size = ResolvedFontSize();
  float width = MeasureText(text_, size, bold, 0.0f).x;
  float wrapWidth = 0.0f;
  if (wrap)
    if (RectTransform* rt = rectTransform()) wrapWidth = rt->rect().width;
  float height = MeasureText(text_, size, bold, wrapWidth > 0.0f ? wrapWidth : 0.0f).y;
  return Vec2(width, height);
}

namespace {
// Whether a block of lines measured at `size` fits `box`: the last line's leading (0.2 em) may
// stand out of the box, so that a single line fits a box as tall as its font size.
bool BlockFits(Vec2 measured, float size, const Rect& box) {
  constexpr float kSlack = 0.5f;
  return measured.x <= box.width + kSlack && measured.y - 0.2f * size <= box.height + kSlack;
}

// Whether each word of the text fits `width` on its own, so that wrapping breaks no word apart.
// Words with ideographs or kana (lead bytes of U+3000 to U+9FFF) may break between characters.
bool WordsFit(std::string_view text, float size, bool bold, float width) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    const bool breaksAnywhere = std::any_of(word.begin(), word.end(), [](char c) {
      const auto b = static_cast<unsigned char>(c);
      return b >= 0xE3 && b <= 0xE9;
    });
    if (!word.empty() && !breaksAnywhere && MeasureText(word, size, bold, 0.0f).x > width + 0.5f) return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

float Text::ResolvedFontSize() const {
  const float scale = TextScale::Get();
  RectTransform* rt = rectTransform();
  if (bestFit) {
    if (!rt) return fontSize * scale;
    Rect r = rt->rect();
    float lo = std::max(1.0f, std::min(minSize, maxSize) * scale);
    for (float s = std::floor(std::max(minSize, maxSize) * scale); s > lo; s -= 1.0f) {
      Vec2 m = MeasureText(text_, s, bold, wrap ? r.width : 0.0f);
      if (m.x <= r.width + 0.01f && m.y <= r.height + 0.01f) return s;
    }
    return lo;
  }
  const float size = fontSize * scale;
  // A text whose rect follows its own size (a fitter, a layout group) has nothing to fit.
  if (fitFloor <= 0.0f || fitFloor >= 1.0f || !rt || text_.empty() || GraphicSizeFeedsLayout(gameObject())) return size;
  const Rect r = rt->rect();
  if (r.width <= 0.0f) return size;
  const uint64_t key = FitKey(r);
  if (fit_.key == key) return fit_.size;
  fit_.key = key;
  // The full size and at most seven smaller ones down to the floor: first on one line, then
  // (when the text wraps) on as many lines as the box holds.
  const float floorSize = size * fitFloor;
  const float step = std::max(0.5f, (size - floorSize) / 8.0f);
  for (int pass = 0; pass < (wrap ? 2 : 1); ++pass) {
    const float width = pass == 0 ? 0.0f : r.width;
    const auto fits = [&](float s) {
      return BlockFits(MeasureText(text_, s, bold, width), s, r) && (pass == 0 || WordsFit(text_, s, bold, r.width));
    };
    for (float s = size; s > floorSize; s -= step)
      if (fits(s)) return fit_.size = s;
    if (fits(floorSize)) break;
  }
  return fit_.size = floorSize;
}

uint64_t Text::FitKey(const Rect& r) const {
  const uint64_t k = Mix(Mix(Mix(Mix(0, textRevision_), MeasurerRevision()), r.size()), TextScale::Get());
  return Mix(Mix(Mix(Mix(k, fontSize), fitFloor), bold), wrap);
}

bool Text::Overflows() const {
  RectTransform* rt = rectTransform();
  if (!rt || text_.empty()) return false;
  const Rect r = rt->rect();
  const float s = ResolvedFontSize();
  return !BlockFits(MeasureText(text_, s, bold, wrap ? r.width : 0.0f), s, r) || (wrap && !WordsFit(text_, s, bold, r.width));
}

uint64_t Text::LayoutKey() const {
  uint64_t k = Mix(Mix(Mix(0, fontSize), bold), wrap);
  return Mix(Mix(Mix(Mix(Mix(Mix(k, bestFit), minSize), maxSize), lineSpacing), fitFloor), TextScale::Get());
}

}  // namespace engine
