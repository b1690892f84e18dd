#include "game/photo/color_palette.h"

#include <algorithm>
#include <bit>

namespace facet {

void ColorPalette::Clear() {
  entries_.clear();
  packed_.clear();
  nonByteKeys_ = 0;
  std::fill(slots_.begin(), slots_.end(), uint64_t{0});
}

void ColorPalette::Reserve(size_t count) {
  entries_.reserve(count);
  packed_.reserve(count);
  if (count * 2 > slots_.size()) Grow(count);
}

void ColorPalette::AddKeys(std::span<const engine::Color> pixels, uint32_t* entryOfPixel) {
  Reserve(entries_.size() + pixels.size());
  const size_t n = pixels.size();
  // The tags first, in a loop of their own whose conversions overlap from pixel to pixel, then
  // the index, with each slot fetched a few pixels ahead.
  // Kept from call to call for pictures up to 256 x 256; larger ones get their own.
  thread_local std::vector<uint64_t> kept;
  std::vector<uint64_t> own;
  std::vector<uint64_t>& tags = n <= kKeptScratch ? kept : own;
  if (tags.size() < n) tags.resize(n);
  for (size_t i = 0; i < n; ++i) tags[i] = KeyOf(pixels[i]).tag;
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(&slots_[Slot(tags[i + kAhead])]);
    const engine::Color& c = pixels[i];
    const Key k{engine::Color(c.r + 0.0f, c.g + 0.0f, c.b + 0.0f, c.a + 0.0f), tags[i]};
    const uint32_t position = AddAt(k, Slot(k.tag), nullptr);
    if (entryOfPixel) entryOfPixel[i] = position;
  }
}

void ColorPalette::Grow(size_t count) {
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity <= slots_.size()) return;
  slots_.assign(capacity, uint64_t{0});
  mask_ = capacity - 1;
  shift_ = 64 - std::countr_zero(capacity);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Key k = KeyOf(entries_[i].key);
    size_t s = Slot(k.tag);
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = k.tag | (static_cast<uint64_t>(i) + 1) << kPositionShift;
  }
}

}  // namespace facet
