#pragma once
// A headless runtime with an in-memory preference store, an empty switch table and a publisher
// layer configured for quick, scripted tests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/preference_store.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet::testing {

class ServicesTest : public ::testing::Test {
 public:
  /// Short delays, no interstitial pacing, no analytics file.
  static VexaConfig QuickConfig() {
    VexaConfig c;
    c.fetchDelay = 0.1f;
    c.interstitialFirstDelay = 0.0f;
    c.interstitialMinInterval = 0.0f;
    c.interstitialsPerFinishedPicture = 0;
    c.interstitialAfterRewardedDelay = 0.0f;
    c.interstitialLoadDelay = 0.1f;
    c.rewardedLoadDelay = 0.1f;
    c.interstitialCloseDelay = 1.0f;
    c.rewardedDuration = 2.0f;
    c.bannerDelay = 0.0f;
    c.bannerHeight = 90;
    return c;
  }

 protected:
  ServicesTest() {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    QuilloRemoteConfig::ResetForNewRun();
  }
  ~ServicesTest() override { QuilloRemoteConfig::ResetForNewRun(); }

  VexaManager& Layer() { return rt_.Get<VexaManager>(); }

  /// Configures and initialises the layer, then runs frames until the ads have loaded.
  void StartLayer(VexaConfig config = QuickConfig(), std::map<std::string, std::string> values = {}) {
    Layer().Configure(config, std::move(values));
    Layer().Initialize();
  }

  void StepSeconds(float seconds) {
    const int frames = static_cast<int>(std::ceil(seconds * 30.0f - 1e-4f));
    for (int i = 0; i < frames; ++i) rt_.Step();
  }

  engine::LogCapture log_;
  engine::Runtime rt_;
};

}  // namespace facet::testing
