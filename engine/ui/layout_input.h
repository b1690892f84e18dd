#pragma once
// Components whose public fields feed the layout pass (layout groups and elements, fitters,
// texts). Fields may be changed freely: each one folds its fields into a key, and the interface
// service lays out again when the fold of all the live keys differs from the one after its last
// pass. A live list instead of a walk of the hierarchy keeps that check to a few reads per input.
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class LayoutInput {
 public:
  LayoutInput();
  virtual ~LayoutInput();
  LayoutInput(const LayoutInput&) = delete;
  LayoutInput& operator=(const LayoutInput&) = delete;

  /// A value that changes when a field the layout reads changes.
  virtual uint64_t LayoutKey() const = 0;

  /// The keys of every live input folded into one value.
  static uint64_t FoldedKeys();

 protected:
  /// Mixes one field into a key.
  static uint64_t Mix(uint64_t key, uint64_t value) { return (key ^ value) * 0x100000001b3ull + 0x9e3779b97f4a7c15ull; }
  static uint64_t Mix(uint64_t key, float value) { return Mix(key, static_cast<uint64_t>(std::bit_cast<uint32_t>(value))); }
  static uint64_t Mix(uint64_t key, Vec2 value) { return Mix(Mix(key, value.x), value.y); }
  static uint64_t Mix(uint64_t key, bool value) { return Mix(key, static_cast<uint64_t>(value ? 1 : 2)); }
  static uint64_t Mix(uint64_t key, int value) { return Mix(key, static_cast<uint64_t>(static_cast<uint32_t>(value))); }

 private:
  size_t index_ = 0;
};

}  // namespace engine
