/*
 * Keeps panels above the banner by turning its pixel height into a share of the screen height and
 * using that as their lower anchor. Start applies the current height once, then a routine compares
 * the height at intervals and lays out again only on a change.
 */
#include "game/services/diamond_banner_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/services/quillo_manager.h"

namespace facet {
namespace {

// Zero without a QuilloManager, which puts the panels back at the bottom edge.
int CurrentBannerHeight() {
  QuilloManager* quillo = QuilloManager::Instance();
  return quillo ? quillo->BannerHeight() : 0;
}

/// The banner's share of the screen height.
float ScreenFraction(int size) {
  // A 150 pixel banner on a 2400 pixel screen gives 0.0625. A screen height of zero gives 0
  // instead of a division by zero.
  const float height = static_cast<float>(engine::GetInput().screenHeight());
  return height > 0.0f ? static_cast<float>(size) / height : 0.0f;
}

}  // namespace

void DiamondBannerManager::Start() {
  const int height = CurrentBannerHeight();
  engine::log::Info("Banner size Initializing. Size: " + std::to_string(height));
  engine::Ui().ForceUpdateCanvases();
  AnchorPanels(height);
  SetBackingSize(height);
  // Remembered before polling starts, so the first check does not repeat this layout.
  bannerHeight_ = height;
  if (engine::RectTransform* backing = panel_BannerBacking.Get()) {
    backing->gameObject().SetActive(true);
    backing->gameObject().SetActive(false);
  }
  StartRoutine(PollBanner());
}

// Does not touch bannerHeight_, so a size passed in by another caller holds until the polled
// height itself changes.
void DiamondBannerManager::HandleBannerSizeChange(int size) {
  engine::log::Info("Banner size state changed. Size: " + std::to_string(size));
  AnchorPanels(size);
  SetBackingSize(size);
}

void DiamondBannerManager::AnchorPanels(int size) {
  const float fraction = ScreenFraction(size);
  for (const auto& ref : canvas_Panels) {
    engine::RectTransform* panel = ref.Get();
    if (!panel) continue;
    // The anchor is read back first so that its x stays as laid out.
    engine::Vec2 anchor = panel->anchorMin();
    anchor.y = fraction;
    panel->SetAnchorMin(anchor);
  }
}

void DiamondBannerManager::SetBackingSize(int size) {
  engine::RectTransform* backing = panel_BannerBacking.Get();
  if (!backing) return;
  engine::Vec2 anchor = backing->anchorMax();
  anchor.y = ScreenFraction(size);
  backing->SetAnchorMax(anchor);
}

engine::Routine DiamondBannerManager::PollBanner() {
  while (true) {
    const int height = CurrentBannerHeight();
    if (height != bannerHeight_) {
      HandleBannerSizeChange(height);
      bannerHeight_ = height;
    }
    co_await engine::WaitForSeconds(kPollInterval);
  }
}

}  // namespace facet
