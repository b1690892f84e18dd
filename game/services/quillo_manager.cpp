/*
 * Runs the start-up sequence, then stays alive to serve later scenes. Start subscribes to the
 * services layer, initialises it and begins a timed wait; the wait and the fetch notification both
 * end in FinishStartup, which acts once. That step fills the switch table before the next scene is
 * chosen, because the choice reads it. Afterwards the object passes banner changes on to the
 * layout components and hands out the level catalogue.
 */
#include "game/services/quillo_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/level/diamond_data.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet {

void QuilloManager::Start() {
  engine::Runtime& rt = *engine::Runtime::Current();
  engine::SetTargetFrameRate(kTargetFrameRate);
  rt.scenes().DontDestroyOnLoad(&gameObject());

  // The handlers hold a Ref, not a bare this, so a notification arriving after this object is gone
  // finds null and does nothing.
  engine::Ref<QuilloManager> self(this);
  configHandler_ = VexaAnalytics::OnRemoteFetchCompletedEvent().Add([self](bool success) {
    if (QuilloManager* m = self.Get()) m->HandleConfigLoaded(success);
  });
  bannerHandler_ = VexaBanners::OnStatusChangeEvent().Add([self](int size) {
    if (QuilloManager* m = self.Get()) m->HandleBannerStatusChanged(size);
  });
  valueHandler_ = VexaAnalytics::OnRemoteValueProviderReadyEvent().Add([self](bool ready) {
    if (QuilloManager* m = self.Get()) m->HandleRemoteValueReady(ready);
  });

  // Comes after the subscriptions so that no notification raised by the layer from here on is
  // missed.
  VexaManager::Instance().Initialize(servicesLaunch);
  // The layer's root object has to survive the coming LoadScene as well, so it is marked
  // persistent like this one.
  for (engine::GameObject* root : rt.scenes().ActiveScene()->GetRootObjects()) {
    if (root->name == VexaManager::kRootName && !root->IsDestroying()) {
      rt.scenes().DontDestroyOnLoad(root);
      break;
    }
  }
  bannersShowing_ = VexaBanners::Show();
  StartRoutine(WaitOnConfig());
}

void QuilloManager::OnDestroy() {
  // The ids are still 0 if Start never ran; VexaEvent numbers its handlers from 1, so removing 0
  // matches nothing.
  if (VexaManager* layer = VexaManager::Find()) {
    layer->onRemoteFetchCompleted.Remove(configHandler_);
    layer->onBannerStatusChange.Remove(bannerHandler_);
    layer->onRemoteValueProviderReady.Remove(valueHandler_);
  }
}

engine::Routine QuilloManager::WaitOnConfig() {
  float elapsed = 0.0f;
  const float limit = kConfigWait;
  // This second always passes before the first check. Polling then adds up frame times to the same
  // limit, so a fetch that never completes holds the start-up for about 2 seconds in total.
  co_await engine::WaitForSeconds(kConfigWait);
  while (!VexaAnalytics::IsRemoteFetchComplete()) {
    elapsed += engine::GetTime().deltaTime;
    if (elapsed >= limit) {
      engine::log::Info("Timed out...");
      break;
    }
    co_await engine::NextFrame();
  }
  engine::log::Info("Completed...");
  FinishStartup();
}

void QuilloManager::HandleConfigLoaded(bool success) {
  engine::log::Info(std::string("Was remote fetch successful? ") + (success ? "True" : "False"));
  // A failed fetch moves on too: lookups then fall back to their defaults. After a timeout this
  // call changes nothing, so late values do not reach the switch table.
  FinishStartup();
}

void QuilloManager::HandleRemoteValueReady(bool /*ready*/) {}

void QuilloManager::FinishStartup() {
  if (movedOn_) return;
  movedOn_ = true;
  QuilloRemoteConfig::InitializeQuilloRemoteConfig();
  MoveToGame();
}

void QuilloManager::MoveToGame() {
  int scene = kGalleryScene;
  if (sceneOverride) {
    scene = *sceneOverride;
  } else {
    const DiamondSaveData save = DiamondData::LoadLevelData();
    // Only a save without level states can skip the gallery. With the switch on, an empty save
    // gives scene 2; one stored level state gives scene 1.
    if (save.levelStates.empty() &&
        QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::USE_FAST_FTUE, false))
      scene = kGameScene;
  }
  engine::Runtime::Current()->scenes().LoadScene(scene);
}

const DiamondLevelDefinitions& QuilloManager::GetLevelDefinitions() {
  // The pointer refers to this object's own catalogue members. A call made before the switch table
  // is filled would fix levels_Fast for the run, since the default is true.
  if (!levels_) {
    levels_ = QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::USE_QUICK_LEVEL_PROGRESSION, true)
                  ? &levels_Fast
                  : &levels_Slow;
  }
  return *levels_;
}

int QuilloManager::BannerHeight() const {
  // An ad height of 90 with a bottom inset of 34 gives 124; with no banner showing, the inset
  // alone remains.
  return VexaBanners::GetAdHeight() + static_cast<int>(engine::GetInput().safeArea().y);
}

void QuilloManager::RefreshBannerImage() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (!rt) return;
  for (engine::Scene* scene : rt->scenes().LoadedScenes()) {
    for (const auto& o : scene->objects()) {
      if (o->name != VexaManager::kBannerCanvasName || o->IsDestroying()) continue;
      for (engine::Image* image : o->GetComponentsInChildren<engine::Image>(true)) {
        if (image->hasSprite()) image_Banner_ = image->rectTransform();
      }
      return;
    }
  }
}

engine::RectTransform* QuilloManager::image_Banner() const { return image_Banner_.Get(); }

void QuilloManager::HandleBannerStatusChanged(int size) {
  engine::Ui().ForceUpdateCanvases();
  RefreshBannerImage();
  std::vector<DiamondBannerManager*> managers;
  for (DiamondBannerManager* m : engine::FindObjectsOfType<DiamondBannerManager>())
    if (m->isActiveAndEnabled()) managers.push_back(m);
  previousHeight_ = size;
  // Passes the full layout height, not the raw size, so that the safe area is included. The
  // receivers were gathered beforehand, so a component enabled by one of these calls is not
  // notified in this round.
  for (DiamondBannerManager* m : managers) m->HandleBannerSizeChange(BannerHeight());
}

}  // namespace facet
