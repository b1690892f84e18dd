#pragma once
// Where a tapped house ad leads from the game scene: the level's progress is saved first, as on
// quit, then the wax card opens the wax mini-game, the photo card the photo capture, and the
// power-ups card offers the bomb in the section being painted (when one can start now).
#include <cstdint>
#include <string>

#include "engine/core/component.h"

namespace facet {

class HouseAdRoutes : public engine::Component {
 public:
  static constexpr int kWaxScene = 3;
  static constexpr int kCaptureScene = 4;

  void Start() override;
  void OnDestroy() override;
  /// What a tap on the card of `feature` does.
  void Follow(const std::string& feature);

 private:
  uint64_t handler_ = 0;
};

}  // namespace facet
