#pragma once
// DiamondBannerManager: keeps an interface clear of the banner by raising the bottom edge of its
// panels by the banner's height, and polls the height every 2 s for changes. Any number per scene.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class RectTransform;
}

namespace facet {

class DiamondBannerManager : public engine::Component {
 public:
  /// Seconds between two checks of the banner height.
  static constexpr float kPollInterval = 2.0f;

  /// Rectangles whose bottom edge follows the banner.
  std::vector<engine::Ref<engine::RectTransform>> canvas_Panels;
  /// A rectangle that can back the banner area; its top edge follows the banner. Kept hidden.
  engine::Ref<engine::RectTransform> panel_BannerBacking;

  /// Lays the panels out for a banner of `size` pixels.
  void HandleBannerSizeChange(int size);
  /// The banner height last applied by the start or the poll, in screen pixels.
  int bannerHeight() const { return bannerHeight_; }

  void Start() override;

 private:
  void AnchorPanels(int size);
  void SetBackingSize(int size);
  engine::Routine PollBanner();

  int bannerHeight_ = 0;
};

}  // namespace facet
