#pragma once
// TestHaptics (test scenes): a button that plays one haptic kind, labelled with the kind's name.
#include "engine/core/component.h"
#include "engine/haptics/haptics.h"

namespace facet {

class TestHaptics : public engine::Component {
 public:
  /// The kind this button plays (set in the scene).
  engine::HapticKind hapticType = engine::HapticKind::Selection;

  void Start() override;
};

}  // namespace facet
