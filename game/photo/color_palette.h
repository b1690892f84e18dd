#pragma once
// ColorPalette: the map from a picture's colours to the colours that replace them. Keys are
// compared exactly, all four channels (-0 and +0 are one key; a NaN channel matches the same
// bits). The entries are kept in one array in the order they were added, with an open-addressing
// index over them, so that a map of thousands of colours is built and read without a node per key.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/color.h"

namespace facet {

class ColorPalette {
 public:
  struct Entry {
    engine::Color key;
    engine::Color value;
  };
  static constexpr uint32_t kNone = UINT32_MAX;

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
    const Key k = Normalise(key);
    for (size_t s = Slot(k);; s = (s + 1) & mask_) {
      const uint32_t stored = slots_[s];
      if (stored == 0) return kNone;
      if (SameKey(entries_[stored - 1].key, k)) return stored - 1;
    }
  }
  /// Position of `key` among the entries, adding it (with its value set to the key) when new.
  uint32_t AddKey(const engine::Color& key, bool* added = nullptr) {
    if ((entries_.size() + 1) * 2 > slots_.size()) Grow(entries_.size() + 1);
    const Key k = Normalise(key);
    for (size_t s = Slot(k);; s = (s + 1) & mask_) {
      const uint32_t stored = slots_[s];
      if (stored == 0) {
        slots_[s] = static_cast<uint32_t>(entries_.size() + 1);
        const engine::Color c(k.c[0], k.c[1], k.c[2], k.c[3]);
        entries_.push_back({c, c});
        if (added) *added = true;
        return static_cast<uint32_t>(entries_.size() - 1);
      }
      if (SameKey(entries_[stored - 1].key, k)) {
        if (added) *added = false;
        return stored - 1;
      }
    }
  }
  /// Sets the value of the entry at `index` (a position given by AddKey or IndexOf).
  void SetValueAt(uint32_t index, const engine::Color& value) { entries_[index].value = value; }

 private:
  struct Key {
    float c[4];
  };
  static Key Normalise(const engine::Color& c) {
    // Adding +0 turns -0 into +0 and leaves every other value as it is.
    return Key{{c.r + 0.0f, c.g + 0.0f, c.b + 0.0f, c.a + 0.0f}};
  }
  static bool SameKey(const engine::Color& stored, const Key& k) { return std::memcmp(&stored, k.c, sizeof k.c) == 0; }
  size_t Slot(const Key& k) const {
    uint64_t lo;
    uint64_t hi;
    std::memcpy(&lo, &k.c[0], 8);
    std::memcpy(&hi, &k.c[2], 8);
    const uint64_t h = (lo * 0x9E3779B97F4A7C15ull) ^ std::rotl(hi * 0xC2B2AE3D27D4EB4Full, 31);
    return static_cast<size_t>((h ^ (h >> 32)) * 0x9E3779B97F4A7C15ull >> shift_);
  }
  void Grow(size_t count);

  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  ///< entry position + 1; 0 is an empty slot
  size_t mask_ = 0;
  int shift_ = 64;
};

}  // namespace facet
