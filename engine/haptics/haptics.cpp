/*
 * Records each requested pulse and forwards it to the driver's device when there is one.
 */
#include "engine/haptics/haptics.h"

#include "engine/platform/driver.h"

namespace engine {

const char* HapticKindName(HapticKind kind) {
  switch (kind) {
    case HapticKind::Selection: return "Selection";
    case HapticKind::Success: return "Success";
    case HapticKind::Warning: return "Warning";
    case HapticKind::Failure: return "Failure";
    case HapticKind::LightImpact: return "LightImpact";
    case HapticKind::MediumImpact: return "MediumImpact";
    case HapticKind::HeavyImpact: return "HeavyImpact";
    case HapticKind::None: return "None";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "None";
}

HapticsService::HapticsService(Runtime& runtime) : device_(runtime.driver().CreateHapticDevice()) {}
HapticsService::~HapticsService() = default;

void HapticsService::Play(HapticKind kind) {
  if (kind == HapticKind::None) return;
  played_.push_back(kind);
  // Bounds the record: the 4097th entry drops the oldest 2048 and leaves 2049, so the costly shift
  // happens once in 2048 plays.
  if (played_.size() > 4096) played_.erase(played_.begin(), played_.begin() + 2048);
  if (device_) device_->Play(kind);
}

}  // namespace engine
