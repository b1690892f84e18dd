#pragma once
// PackedKeyTable: an open-addressing map from 32-bit keys (packed colours) to 31-bit values, each
// entry one 64-bit slot, so that a lookup reads one slot and nothing else.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace facet {

class PackedKeyTable {
 public:
  static constexpr int64_t kAbsent = -1;

  size_t size() const { return size_; }
  /// The value of `key`, or kAbsent.
  int64_t Find(uint32_t key) const {
    if (slots_.empty()) return kAbsent;
    for (size_t s = Slot(key);; s = (s + 1) & mask_) {
      const uint64_t stored = slots_[s];
      if (stored == 0) return kAbsent;
      if (static_cast<uint32_t>(stored) == key) return static_cast<int64_t>(stored >> 33);
    }
  }
  /// Adds 1 to the value of `key` (a new key starts at 1). Returns whether the key was new.
  bool Increment(uint32_t key) {
    if (Full(size_ + 1)) Grow(slots_.size() * 2);
    for (size_t s = Slot(key);; s = (s + 1) & mask_) {
      uint64_t& stored = slots_[s];
      if (stored == 0) {
        stored = Pack(key, 1);
        ++size_;
        return true;
      }
      if (static_cast<uint32_t>(stored) == key) {
        stored += uint64_t{1} << 33;
        return false;
      }
    }
  }
  /// Sets the value of a key that is not in the table yet.
  void AddNew(uint32_t key, uint32_t value) {
    if (Full(size_ + 1)) Grow(slots_.size() * 2);
    size_t s = Slot(key);
    while (slots_[s] != 0) s = (s + 1) & mask_;
    slots_[s] = Pack(key, value);
    ++size_;
  }
  /// Makes room for `count` keys.
  void Reserve(size_t count) {
    size_t capacity = std::max<size_t>(slots_.size(), 1);
    while (count * 2 > capacity) capacity *= 2;
    if (capacity > slots_.size()) Grow(capacity);
  }
  void Clear() {
    std::fill(slots_.begin(), slots_.end(), uint64_t{0});
    size_ = 0;
  }

 private:
  // At most half the slots are used, so that a probe for a missing key ends soon.
  bool Full(size_t count) const { return count * 2 > slots_.size(); }
  // Key in bits 0..31, a set bit 32 (so that no used slot is 0), the value above.
  static uint64_t Pack(uint32_t key, uint32_t value) { return key | uint64_t{1} << 32 | uint64_t{value} << 33; }
  size_t Slot(uint32_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  // Moves every key into a table of `capacity` slots (at least 4096, a power of two).
  void Grow(size_t capacity) {
    capacity = std::max<size_t>(capacity, 4096);
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(capacity, 0);
    mask_ = capacity - 1;
    shift_ = 64 - std::countr_zero(capacity);
    for (const uint64_t stored : old) {
      if (stored == 0) continue;
      size_t s = Slot(static_cast<uint32_t>(stored));
      while (slots_[s] != 0) s = (s + 1) & mask_;
      slots_[s] = stored;
    }
  }

  std::vector<uint64_t> slots_;
  size_t size_ = 0;
  size_t mask_ = 0;
  int shift_ = 64;
};

}  // namespace facet
