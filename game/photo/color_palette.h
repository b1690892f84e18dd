#pragma once
// ColorPalette: the map from a picture's colours to the colours that replace them. Keys are
// compared exactly, all four channels (-0 and +0 are one key; a NaN channel matches the same
// bits). The entries are kept in one array in the order they were added, with an open-addressing
// index over them, so that a map of thousands of colours is built and read without a node per key.
//
// Colours read from pictures hold channels k / 255; the index keys such a colour by its four bytes
// alone, so that it is found without reading the entry array. Other colours are keyed by a hash of
// their bits and checked against the entry.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/core/color.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace facet {

class ColorPalette {
 public:
  struct Entry {
    engine::Color key;
    engine::Color value;
  };
  static constexpr uint32_t kNone = UINT32_MAX;
  /// Work buffers for up to this many colours are kept by each thread from call to call.
  static constexpr size_t kKeptScratch = 65536;
  /// From this many pixels on, AddKeys of 8-bit pixels into an empty palette marks the colours it
  /// has seen in a bitmap of every colour instead of probing the index for each pixel.
  static constexpr size_t kDistinctBytesFrom = 8192;

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  /// Entries in the order their keys were added.
  const std::vector<Entry>& Entries() const { return entries_; }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  /// The value of `key`, or null when it is not a key.
  const engine::Color* Find(const engine::Color& key) const {
    const uint32_t i = IndexOf(key);
    return i == kNone ? nullptr : &entries_[i].value;
  }
  bool Contains(const engine::Color& key) const { return IndexOf(key) != kNone; }
  /// The value of `key`, or `fallback` when it is not a key.
  engine::Color ValueOr(const engine::Color& key, const engine::Color& fallback) const {
    const engine::Color* v = Find(key);
    return v ? *v : fallback;
  }
  /// Adds `key` with `value` unless `key` is already there (its value then stays). Returns whether
  /// it was added.
  bool Insert(const engine::Color& key, const engine::Color& value) {
    bool added = false;
    const uint32_t i = AddKey(key, &added);
    if (added) entries_[i].value = value;
    return added;
  }
  /// Forgets every entry, keeping the memory.
  void Clear();
  /// Makes room for `count` keys without growing the index again.
  void Reserve(size_t count);

  /// Position of `key` among the entries, or kNone.
  uint32_t IndexOf(const engine::Color& key) const {
    if (slots_.empty()) return kNone;
    const Key k = KeyOf(key);
    for (size_t s = Slot(k.tag);; s = (s + 1) & mask_) {
      const uint64_t stored = slots_[s];
      if (stored == 0) return kNone;
      if (Matches(stored, k)) return static_cast<uint32_t>(stored >> kPositionShift) - 1;
    }
  }
  /// Position of `key` among the entries, adding it (with its value set to the key) when new.
  uint32_t AddKey(const engine::Color& key, bool* added = nullptr) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(entries_.size() + 1);
    const Key k = KeyOf(key);
    return AddAt(k, Slot(k.tag), added);
  }
  /// AddKey for every colour of `pixels` in order; `entryOfPixel`, when given, receives each
  /// pixel's position among the entries.
  void AddKeys(std::span<const engine::Color> pixels, uint32_t* entryOfPixel);
  /// Sets the value of the entry at `index` (a position given by AddKey or IndexOf).
  void SetValueAt(uint32_t index, const engine::Color& value) { entries_[index].value = value; }

  /// Whether every key holds 8-bit channels (k / 255 in 0..1).
  bool AllKeysAreBytes() const { return nonByteKeys_ == 0; }
  /// The channel bytes of the key at `index` (red in bits 0..7, then green, blue, alpha), when it
  /// is an 8-bit colour; 0 otherwise.
  uint32_t PackedKey(uint32_t index) const { return packed_[index]; }

  /// The four bytes of an 8-bit colour (red in bits 0..7, then green, blue, alpha); false when a
  /// channel is not k / 255 for a k in 0..255.
  static bool PackBytes(const engine::Color& c, uint32_t* packed) {
#if defined(__SSE2__)
    const __m128 v = _mm_loadu_ps(&c.r);
    const __m128i k = _mm_cvtps_epi32(_mm_mul_ps(v, _mm_set1_ps(255.0f)));
    const __m128 back = _mm_div_ps(_mm_cvtepi32_ps(k), _mm_set1_ps(255.0f));
    const __m128i inRange = _mm_andnot_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(255)), _mm_cmpgt_epi32(k, _mm_set1_epi32(-1)));
    const __m128i ok = _mm_and_si128(_mm_castps_si128(_mm_cmpeq_ps(back, v)), inRange);
    if (_mm_movemask_epi8(ok) != 0xffff) return false;
    const __m128i words = _mm_packs_epi32(k, k);
    *packed = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    return true;
#else
    const float ch[4] = {c.r, c.g, c.b, c.a};
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) {
      if (!(ch[n] >= 0.0f && ch[n] <= 1.0f)) return false;
      const uint32_t k = static_cast<uint32_t>(ch[n] * 255.0f + 0.5f);
      if (static_cast<float>(k) / 255.0f != ch[n]) return false;
      out |= k << (8 * n);
    }
    *packed = out;
    return true;
#endif
  }

 private:
  // A slot holds the key's tag in bits 0..32 and the entry position + 1 above; 0 is an empty
  // slot. The tag of an 8-bit colour is its four bytes with bit 32 set, which tells the colour
  // exactly; other colours have a 32-bit hash of their bits as tag and are compared in full.
  static constexpr uint64_t kBytesFlag = uint64_t{1} << 32;
  static constexpr int kPositionShift = 33;

  struct Key {
    engine::Color color;  ///< with -0 turned into +0
    uint64_t tag;
    bool IsBytes() const { return (tag & kBytesFlag) != 0; }
  };
  static Key KeyOf(const engine::Color& c) {
    // Adding +0 turns -0 into +0 and leaves every other value as it is.
    Key k{engine::Color(c.r + 0.0f, c.g + 0.0f, c.b + 0.0f, c.a + 0.0f), 0};
    uint32_t packed;
    if (PackBytes(k.color, &packed)) {
      k.tag = kBytesFlag | packed;
    } else {
      uint64_t lo;
      uint64_t hi;
      std::memcpy(&lo, &k.color.r, 8);
      std::memcpy(&hi, &k.color.b, 8);
      const uint64_t h = (lo * 0x9E3779B97F4A7C15ull) ^ ((hi * 0xC2B2AE3D27D4EB4Full) >> 29);
      k.tag = (h ^ (h >> 32)) & 0xffffffffull;
    }
    return k;
  }
  bool Matches(uint64_t stored, const Key& k) const {
    if ((stored & (kBytesFlag | 0xffffffffull)) != k.tag) return false;
    return k.IsBytes() || std::memcmp(&entries_[(stored >> kPositionShift) - 1].key, &k.color, sizeof(engine::Color)) == 0;
  }
  size_t Slot(uint64_t tag) const { return static_cast<size_t>((tag * 0x9E3779B97F4A7C15ull) >> shift_); }
  // Adds `k` (or finds it) probing from slot `s`; the index has room.
  uint32_t AddAt(const Key& k, size_t s, bool* added) {
    for (;; s = (s + 1) & mask_) {
      const uint64_t stored = slots_[s];
      if (stored == 0) {
        const uint32_t position = static_cast<uint32_t>(entries_.size());
        slots_[s] = k.tag | (static_cast<uint64_t>(position) + 1) << kPositionShift;
        entries_.push_back({k.color, k.color});
        packed_.push_back(k.IsBytes() ? static_cast<uint32_t>(k.tag) : 0u);
        nonByteKeys_ += k.IsBytes() ? 0 : 1;
        if (added) *added = true;
        return position;
      }
      if (Matches(stored, k)) {
        if (added) *added = false;
        return static_cast<uint32_t>(stored >> kPositionShift) - 1;
      }
    }
  }

  void Grow(size_t count);
  // AddKeys of an empty palette and 8-bit pixels that share one alpha, without probing the index
  // for every pixel; false (nothing added) for any other input.
  bool AddDistinctBytes(std::span<const engine::Color> pixels);

  std::vector<Entry> entries_;
  std::vector<uint32_t> packed_;  ///< PackedKey of each entry
  size_t nonByteKeys_ = 0;
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  int shift_ = 63;
};

}  // namespace facet
