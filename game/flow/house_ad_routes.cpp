/*
 * Connects the Vexa layer's house-ad event to the scene's actions: Start subscribes Follow and
 * OnDestroy takes the subscription back through the stored handle.
 */
#include "game/flow/house_ad_routes.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_ui.h"
#include "game/services/vexa.h"
#include "game/services/vexa_house_ads.h"

namespace facet {

void HouseAdRoutes::Start() {
  if (VexaManager* layer = VexaManager::Find())
    handler_ = layer->onHouseAdChosen.Add([this](const std::string& feature) { Follow(feature); });
}

void HouseAdRoutes::OnDestroy() {
  // The subscribed callback captures this, so it must be gone before the component is; a zero
  // handle means Start found no layer to subscribe to.
  if (VexaManager* layer = VexaManager::Find(); layer && handler_) layer->onHouseAdChosen.Remove(handler_);
  handler_ = 0;
}

void HouseAdRoutes::Follow(const std::string& feature) {
  // Runs before the feature is looked at, since LoadScene leaves the level; an unknown feature
  // saves too.
  if (DiamondGameManager* game = DiamondGameManager::Instance()) game->SaveData();
  engine::Runtime* rt = engine::Runtime::Current();
  if (feature == kFeatureWax) {
    if (rt) rt->scenes().LoadScene(kWaxScene);
  } else if (feature == kFeaturePhoto) {
    if (rt) rt->scenes().LoadScene(kCaptureScene);
  } else if (feature == kFeaturePowerUps) {
    DiamondUI* hud = DiamondUI::Instance();
    if (hud && hud->CanStartPowerUp()) hud->OfferPowerUp(DiamondToolMode::RV_Bomb);
  } else {
    engine::log::Warning("A house ad for an unknown feature: " + feature);
  }
}

}  // namespace facet
