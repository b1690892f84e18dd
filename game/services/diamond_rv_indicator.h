#pragma once
// DiamondRVIndicator: on a button that needs a rewarded video, shows whether a video is available
// (greyscale pictures, available / unavailable pictures, a pop-in animation when one becomes
// available). The HUD and the gallery call SetRVAvailable when the readiness changes.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

namespace engine {
class Image;
}

namespace facet {

class DiamondRVIndicator : public engine::Component {
 public:
  /// Seconds and ease of the pop-in of images_AnimateAvailable.
  static constexpr float kAnimateDuration = 0.3f;

  engine::MaterialPtr material_Default;
  engine::MaterialPtr material_Greyscale;
  std::vector<engine::Ref<engine::Image>> images_GreyscaleTarget;
  std::vector<engine::Ref<engine::Image>> images_Unavailable;
  std::vector<engine::Ref<engine::Image>> images_Available;
  std::vector<engine::Ref<engine::Image>> images_AnimateAvailable;

  /// Applies the state unless it is the one already shown (the first call always applies).
  void SetRVAvailable(bool available);

  bool initialized() const { return initialized_; }
  bool isAvailable() const { return isAvailable_; }

 private:
  bool initialized_ = false;
  bool isAvailable_ = false;
};

}  // namespace facet
