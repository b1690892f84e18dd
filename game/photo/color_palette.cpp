#include "game/photo/color_palette.h"

#include <algorithm>

namespace facet {

void ColorPalette::Clear() {
  entries_.clear();
  std::fill(slots_.begin(), slots_.end(), 0u);
}

void ColorPalette::Reserve(size_t count) {
  entries_.reserve(count);
  if (count * 2 > slots_.size()) Grow(count);
}

void ColorPalette::Grow(size_t count) {
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  if (capacity <= slots_.size()) return;
  slots_.assign(capacity, 0u);
  mask_ = capacity - 1;
  shift_ = 64 - std::countr_zero(capacity);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Key k = Normalise(entries_[i].key);
    size_t s = Slot(k);
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = static_cast<uint32_t>(i + 1);
  }
}

}  // namespace facet
