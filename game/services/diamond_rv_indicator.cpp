/*
 * Switches a rewarded-video button between its two looks. A call that gets past the repeat check
 * updates all four image lists, skipping references that no longer resolve.
 */
#include "game/services/diamond_rv_indicator.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace facet {

void DiamondRVIndicator::SetRVAvailable(bool available) {
  // isAvailable_ starts as false, so without initialized_ a first call with false would be dropped
  // and the pictures left unset.
  if (initialized_ && available == isAvailable_) return;
  initialized_ = true;
  isAvailable_ = available;

  for (const auto& ref : images_GreyscaleTarget)
    if (engine::Image* image = ref.Get()) image->material = available ? material_Default : material_Greyscale;
  for (const auto& ref : images_Available)
    if (engine::Image* image = ref.Get()) image->SetEnabled(available);
  for (const auto& ref : images_Unavailable)
    if (engine::Image* image = ref.Get()) image->SetEnabled(!available);

  engine::TweenManager& tweens = engine::Tweens();
  for (const auto& ref : images_AnimateAvailable) {
    engine::Image* image = ref.Get();
    if (!image) continue;
    engine::Transform& t = image->transform();
    t.SetLocalScale(engine::Vec3(0.0f));
    // Stops a pop-in that is still running; it would otherwise keep growing an image meant to stay
    // at scale 0.
    tweens.KillTweensOf(&image->gameObject());
    if (available) tweens.Scale(&t, 1.0f, kAnimateDuration).SetEase(engine::EaseType::OutBounce);
  }
}

}  // namespace facet
