#pragma once
// Haptic feedback by kind. The driver's device turns a kind into a pulse (rumble on a game
// controller on the desktop); without one nothing is felt, and the plays are still recorded.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

enum class HapticKind : int {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
  None = 7,
};
const char* HapticKindName(HapticKind kind);

class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  virtual void Play(HapticKind kind) = 0;
};

class HapticsService : public RuntimeService {
 public:
  explicit HapticsService(Runtime& runtime);
  ~HapticsService() override;
  /// Plays a pulse of `kind` (None does nothing).
  void Play(HapticKind kind);
  bool HasDevice() const { return device_ != nullptr; }
  const std::vector<HapticKind>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }

 private:
  std::unique_ptr<HapticDevice> device_;
  std::vector<HapticKind> played_;
};

}  // namespace engine
