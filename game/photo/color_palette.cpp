#include "game/photo/color_palette.h"

#include <algorithm>
#include <array>
#include <bit>

namespace facet {
namespace {

const std::array<float, 256> kByteFloat = [] {
  std::array<float, 256> t{};
  for (int k = 0; k < 256; ++k) t[static_cast<size_t>(k)] = static_cast<float>(k) / 255.0f;
  return t;
}();

// The bits of a byte spread to every third place: the position of a colour in a bitmap of all
// colours is its channels' bits interleaved, so that the colours of one 64-bit word are a 4x4x4 cube
// and those of one cache line an 8x8x8 cube. A photograph's colours are near one another, and
// marking them touches far fewer lines than in channel order.
const std::array<uint32_t, 256> kSpread = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t k = 0; k < 256; ++k) {
    for (int bit = 0; bit < 8; ++bit) t[k] |= ((k >> bit) & 1u) << (3 * bit);
  }
  return t;
}();

uint32_t Interleaved(uint32_t packed) {
  return kSpread[packed & 0xffu] | kSpread[(packed >> 8) & 0xffu] << 1 | kSpread[(packed >> 16) & 0xffu] << 2;
}

}  // namespace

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
  if (entryOfPixel == nullptr && entries_.empty() && AddDistinctBytes(pixels)) return;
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

bool ColorPalette::AddDistinctBytes(std::span<const engine::Color> pixels) {
  const size_t n = pixels.size();
  if (n < kDistinctBytesFrom || n > kKeptScratch) return false;
  // Kept from call to call. `seen` has one bit for each red, green and blue (at its Interleaved
  // place): whether the colour came before; the words a call sets are cleared again at its end.
  struct Scratch {
    std::vector<uint64_t> seen = std::vector<uint64_t>(size_t{1} << 18);
    std::vector<uint32_t> packed;
    std::vector<uint8_t> isFirst;
    std::vector<uint32_t> firsts;
  };
  thread_local Scratch scratch;
  if (scratch.packed.size() < n) {
    scratch.packed.resize(n);
    scratch.isFirst.resize(n);
    scratch.firsts.resize(n);
  }
  uint64_t* seen = scratch.seen.data();
  uint32_t* packed = scratch.packed.data();
  uint8_t* isFirst = scratch.isFirst.data();
  uint32_t* firsts = scratch.firsts.data();

  uint32_t all = ~0u;
  uint32_t any = 0;
  bool bytes = true;
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = 0;
    bytes &= PackBytes(pixels[i], &p);
    packed[i] = p;
    all &= p;
    any |= p;
  }
  if (!bytes || (all >> 24) != (any >> 24)) return false;
  const uint32_t alpha = any & 0xff000000u;
  // Marking, then gathering the first ones in a loop of its own: a mark's look-up then never
  // waits on the count of the colours before it.
  for (size_t i = 0; i < n; ++i) {
    const uint32_t place = Interleaved(packed[i]);
    uint64_t& word = seen[place >> 6];
    const uint64_t bit = uint64_t{1} << (place & 63);
    isFirst[i] = (word & bit) == 0;
    word |= bit;
  }
  size_t distinct = 0;
  for (size_t i = 0; i < n; ++i) {
    firsts[distinct] = packed[i] & 0xffffffu;
    distinct += isFirst[i];
  }
  for (size_t k = 0; k < distinct; ++k) seen[Interleaved(firsts[k]) >> 6] = 0;

  Reserve(distinct);
  entries_.resize(distinct);
  packed_.resize(distinct);
  const float a = kByteFloat[alpha >> 24];
  for (size_t k = 0; k < distinct; ++k) {
    const uint32_t p = firsts[k] | alpha;
    const engine::Color c(kByteFloat[p & 0xffu], kByteFloat[(p >> 8) & 0xffu], kByteFloat[(p >> 16) & 0xffu], a);
    entries_[k] = {c, c};
    packed_[k] = p;
  }
  // Every key is new, so each takes the first free slot from its own.
  constexpr size_t kAhead = 8;
  for (size_t k = 0; k < distinct; ++k) {
    if (k + kAhead < distinct) __builtin_prefetch(&slots_[Slot(kBytesFlag | packed_[k + kAhead])]);
    const uint64_t tag = kBytesFlag | packed_[k];
    size_t s = Slot(tag);
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = tag | (static_cast<uint64_t>(k) + 1) << kPositionShift;
  }
  return true;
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
