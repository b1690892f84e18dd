#pragma once
// PackedKeyTable: an open-addressing map from 32-bit keys (packed colours) to a count, with one
// byte remembered beside each key until the next Forget. The quantizer keeps its histogram and
// its index cache in it, so that a colour's count and its cached index are found by the same
// probe. A key may be held with a count of 0 (remembered only).
//
// Each key and its count fill one 64-bit slot; the remembered bytes sit in an array beside the
// slots, each with the stamp of the Forget period it belongs to, so that Forget writes nothing.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace facet {

class PackedKeyTable {
 public:
  /// The number of keys held, counted or only remembered.
  size_t size() const { return size_; }
  /// The count of `key`, 0 when the table does not hold it.
  uint32_t Count(uint32_t key) const {
    if (slots_.empty()) return 0;
    return static_cast<uint32_t>(slots_[Probe(key)] >> kCountShift);
  }
  /// Adds 1 to the count of `key`. Returns whether the count was 0 before.
  bool Increment(uint32_t key) {
    uint32_t first;
    return IncrementEach(&key, 1, &first) == 1;
  }
  /// Increment for each of `count` keys in turn; the keys whose count was 0 are written to
  /// `firsts`, in order, and their number returned. Slots are fetched a few keys ahead, so that
  /// the memory waits of neighbouring keys overlap.
  size_t IncrementEach(const uint32_t* keys, size_t count, uint32_t* firsts) {
    MakeRoom(size_ + count);
    // The table's fields in locals: the slot stores could otherwise alias them.
    const View view = Viewed();
    size_t found = 0;
    size_t added = 0;
    for (size_t k = 0; k < std::min(count, kAhead); ++k) view.Fetch(keys[k]);
    for (size_t k = 0; k < count; ++k) {
      if (k + kAhead < count) view.Fetch(keys[k + kAhead]);
      const uint32_t key = keys[k];
      uint64_t& stored = view.slots[view.Probe(key)];
      const uint64_t held = stored;
      const bool empty = held == 0;
      firsts[found] = key;
      found += held >> kCountShift == 0;
      added += empty;
      stored = (empty ? Pack(key, 0) : held) + (uint64_t{1} << kCountShift);
    }
    size_ += added;
    return found;
  }
  /// The slot of `key`, which is added with a count of 0 when the table does not hold it yet.
  /// The slot stays valid until another key is added.
  size_t Locate(uint32_t key) {
    MakeRoom(size_ + 1);
    // The remembered byte is usually asked for next, and sits near the key's first slot: fetching
    // both at once overlaps their memory waits.
    const View view = Viewed();
    __builtin_prefetch(&marks_[view.Slot(key)]);
    const size_t s = view.Probe(key);
    if (view.slots[s] == 0) {
      view.slots[s] = Pack(key, 0);
      ++size_;
    }
    return s;
  }
  /// The byte remembered in `slot` since the last Forget, or -1.
  int Recall(size_t slot) const { return marks_[slot] >> 8 == stamp_ ? marks_[slot] & 0xff : -1; }
  void Remember(size_t slot, uint8_t value) { marks_[slot] = static_cast<uint16_t>(stamp_ << 8 | value); }
  /// Remembers `value(key)` for every key held. The used slots are listed first, so that the
  /// calls follow one another without a branch on each slot.
  template <class Value>
  void RememberEach(Value&& value) {
    std::vector<uint32_t> used(size_ + 1);
    size_t n = 0;
    for (size_t s = 0; s < slots_.size(); ++s) {
      used[n] = static_cast<uint32_t>(s);
      n += slots_[s] != 0;
    }
    for (size_t k = 0; k < n; ++k) Remember(used[k], value(static_cast<uint32_t>(slots_[used[k]])));
  }
  /// Every remembered byte is gone; keys and counts stay.
  void Forget() {
    if (++stamp_ > kLastStamp) {
      std::fill(marks_.begin(), marks_.end(), uint16_t{0});
      stamp_ = 1;
    }
  }
  /// No keys, counts or remembered bytes.
  void Clear() {
    std::fill(slots_.begin(), slots_.end(), uint64_t{0});
    std::fill(marks_.begin(), marks_.end(), uint16_t{0});
    stamp_ = 1;
    size_ = 0;
  }

 private:
  static constexpr int kCountShift = 33;
  static constexpr uint32_t kLastStamp = 255;
  // How many keys ahead IncrementEach fetches slots.
  static constexpr size_t kAhead = 24;
  // At most three quarters of the slots are used (room_ keys), so that a probe for a missing key
  // ends soon.
  static bool Full(size_t count, size_t capacity) { return count * 4 > capacity * 3; }
  // Grows to hold `count` keys: four times the slots at a time while the table is small, so that a
  // table filled from empty moves its keys less often, twice beyond.
  void MakeRoom(size_t count) {
    if (count <= room_) return;
    size_t capacity = std::max<size_t>(slots_.size(), 1024);
    while (Full(count, capacity)) capacity *= capacity < (size_t{1} << 20) ? 4 : 2;
    Grow(capacity);
  }
  // Key in bits 0..31, a set bit 32 (so that no used slot is 0), the count above.
  static uint64_t Pack(uint32_t key, uint32_t count) { return key | uint64_t{1} << 32 | uint64_t{count} << kCountShift; }
  // The slots with what addressing them needs.
  struct View {
    uint64_t* slots;
    size_t mask;
    int shift;
    size_t Slot(uint32_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift); }
    // Starts fetching the slots where `key` is looked for.
    void Fetch(uint32_t key) const { __builtin_prefetch(&slots[Slot(key)]); }
    // The slot holding `key`, or the empty one where it belongs (linear probing from Slot(key)).
    size_t Probe(uint32_t key) const {
      constexpr uint64_t kKeyBits = (uint64_t{1} << 33) - 1;
      const uint64_t wanted = Pack(key, 0);
      size_t s = Slot(key);
      for (;;) {
        const uint64_t held = slots[s] & kKeyBits;
        if ((held == wanted) | (held == 0)) return s;
        s = (s + 1) & mask;
      }
    }
  };
  View Viewed() const { return {const_cast<uint64_t*>(slots_.data()), mask_, shift_}; }
  size_t Probe(uint32_t key) const { return Viewed().Probe(key); }
  // Moves every key, with its remembered byte, into a table of `capacity` slots (a power of two).
  void Grow(size_t capacity) {
    std::vector<uint64_t> oldSlots(capacity, 0);
    std::vector<uint16_t> oldMarks(capacity, 0);
    oldSlots.swap(slots_);
    oldMarks.swap(marks_);
    mask_ = capacity - 1;
    shift_ = 64 - std::countr_zero(capacity);
    room_ = capacity / 4 * 3;
    const View view = Viewed();
    uint16_t* const marks = marks_.data();
    for (size_t k = 0; k < oldSlots.size(); ++k) {
      const uint64_t stored = oldSlots[k];
      if (stored == 0) continue;
      const size_t s = view.Probe(static_cast<uint32_t>(stored));
      view.slots[s] = stored;
      marks[s] = oldMarks[k];
    }
  }

  std::vector<uint64_t> slots_;
  // Per slot: the stamp of the Forget period in the high byte, the remembered byte in the low one;
  // stamp 0 is never current.
  std::vector<uint16_t> marks_;
  uint32_t stamp_ = 1;
  size_t size_ = 0;
  size_t room_ = 0;
  size_t mask_ = 0;
  int shift_ = 64;
};

}  // namespace facet
