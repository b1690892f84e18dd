/*
 * Drives ads through the static DiamondAdManager and Vexa calls and checks what comes back:
 * completion callbacks, the effect manager's audioOff flag, log lines and the layer's list of open
 * overlays. The fixtures start the layer in SetUp, and tests then advance time by stepping the
 * runtime, a little past each load delay, countdown or pacing limit. Layer() lets a test force an
 * ad ready, make the next show fail, or press close as a player would. The last tests cover two
 * components that react to ad state: the banner layout and the rewarded video indicator.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/level/diamond_data.h"
#include "game/services/diamond_ad_manager.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/diamond_rv_indicator.h"
#include "game/services/quillo_manager.h"
#include "tests/game/services/services_fixture.h"

namespace facet {
namespace {

using Kind = VexaManager::OverlayKind;

/// A scene with an effect manager, and a layer whose ads have loaded.
class AdTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    // The tests read the mute state from this component, so it has to exist before an ad is shown.
    effects_ = engine::GameObject::Create("Effects")->AddComponent<DiamondEffectManager>();
    StartLayer();
    // Both ad kinds load within 0.2 s under this configuration. The asserts end a test here if
    // they did not, because a fatal failure in SetUp skips the test body.
    StepSeconds(0.2f);
    ASSERT_TRUE(DiamondAdManager::CanShowInterstitial());
    ASSERT_TRUE(DiamondAdManager::IsRVAvailable());
  }
  bool SoundOff() const { return effects_->audioOff; }

  DiamondEffectManager* effects_ = nullptr;
  // Counts completions instead of setting a flag, so a callback that runs twice is caught as well
  // as one that is lost.
  int continued_ = 0;
  DiamondAdManager::Completion Continue() {
    // Captures the fixture, so the completion must not be called after the test has ended.
    return [this] { ++continued_; };
  }
};

/// A layer with the pacing per finished picture and after a rewarded video switched on.
class AdPacingTest : public testing::ServicesTest {
 protected:
  void SetUp() override {
    // The pacing values have to be in the configuration before StartLayer receives it. Everything
    // else keeps the quick test values.
    VexaConfig config = QuickConfig();
    config.interstitialsPerFinishedPicture = 1;
    config.interstitialAfterRewardedDelay = 90.0f;
    StartLayer(config);
    StepSeconds(0.2f);
  }
  /// Shows a section interstitial; true when one came up (it is closed again).
  bool SectionAdShows() {
    bool continued = false;
    // A completion that has run by the time the call returns means no ad came up, since a shown ad
    // holds it back until closing. The lambda refers to a local, so a shown ad has to be closed
    // before this helper returns.
    DiamondAdManager::ShowSectionInterstitial([&continued] { continued = true; });
    if (continued) return false;
    // Waits out the one second countdown; PressClose is refused before that.
    StepSeconds(1.1f);
    EXPECT_TRUE(Layer().PressClose());
    StepSeconds(0.2f);  // loaded again
    return true;
  }
};

// Each finished picture earns one interstitial and showing it uses that up. The second picture's
// ad is then blocked by the video: 89 s after closing it is refused, and 1.5 s later, at 90.5 s,
// it shows. The refused attempt must not use up the picture's ad, or the last check would fail.
TEST_F(AdPacingTest, OneInterstitialPerFinishedPictureAndNoneWithinNinetySecondsOfAVideo) {
  // Loaded, but nothing is finished yet: the run's first picture shows no interstitial.
  EXPECT_FALSE(DiamondAdManager::CanShowInterstitial());
  EXPECT_FALSE(SectionAdShows());

  DiamondAdManager::NotePictureFinished();
  EXPECT_TRUE(SectionAdShows());
  EXPECT_FALSE(SectionAdShows()) << "a second one for the same picture";

  DiamondAdManager::NotePictureFinished();
  bool rewarded = false;
  ASSERT_TRUE(DiamondAdManager::ShowBombModeVideo([&rewarded](bool r) { rewarded = r; }));
  // Long enough to earn the reward. Closing the video is what starts the 90 s hold.
  StepSeconds(2.1f);
  ASSERT_TRUE(Layer().PressClose());
  EXPECT_TRUE(rewarded);
  StepSeconds(89.0f);
  EXPECT_FALSE(SectionAdShows()) << "89 s after the video closed";
  StepSeconds(1.5f);
  EXPECT_TRUE(SectionAdShows()) << "90 s after the video closed";
}

// No frame is stepped between the call and the checks, so the completion has to run inside the
// call itself. The absent "Showing..." line tells that the path ended at the readiness check.
TEST_F(AdTest, InterstitialWithNoAdContinuesAtOnceWithSoundOn) {
  Layer().SetInterstitialReady(false);
  DiamondAdManager::ShowSectionInterstitial(Continue());
  EXPECT_EQ(continued_, 1);
  EXPECT_FALSE(SoundOff());
  EXPECT_TRUE(log_.Contains("Attempting to show SectionCompleted advertisement"));
  EXPECT_TRUE(log_.Contains("Not ready. Continuing..."));
  EXPECT_FALSE(log_.Contains("Showing..."));
}

// Here the ad counts as ready, so the sound is already muted when the layer refuses to show it.
// The failure path therefore has to undo the mute as well as continue, again before the call
// returns.
TEST_F(AdTest, InterstitialTheLayerRefusesContinuesAtOnceAndRestoresSound) {
  Layer().FailNextInterstitialShow();
  DiamondAdManager::ShowSegmentInterstitial(Continue());
  EXPECT_EQ(continued_, 1);
  EXPECT_FALSE(SoundOff());
  EXPECT_TRUE(log_.Contains("Showing..."));
  EXPECT_TRUE(log_.Contains("Toggle audio: False"));
  EXPECT_TRUE(Layer().Overlays().empty());
}

TEST_F(AdTest, ShownInterstitialMutesUntilClosedAndContinuesOnce) {
  DiamondAdManager::ShowEndgameInterstial(Continue());
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].location, "LevelCompleted");
  EXPECT_TRUE(SoundOff());
  EXPECT_FALSE(Layer().PressClose());  // the countdown is still running
  EXPECT_TRUE(Layer().OnBackPressed());  // handled, but the ad stays
  EXPECT_EQ(Layer().Overlays().size(), 1u);
  StepSeconds(1.1f);
  // The end of the countdown only permits closing. The ad stays up, the sound stays off and the
  // completion waits until close is pressed.
  EXPECT_EQ(continued_, 0);
  EXPECT_TRUE(SoundOff());
  EXPECT_FALSE(DiamondAdManager::CanShowInterstitial());  // consumed, reloading

  // The player taps the overlay's close button; a game button under the overlay gets nothing.
  engine::Canvas* game = engine::CreateCanvas("GameCanvas");
  engine::GameObject* under = engine::CreateUiObject("Under", &game->transform());
  // Stretched over its whole canvas, the button lies under any point that is tapped, so a click
  // count of zero shows that the overlay took the pointer.
  under->GetComponent<engine::RectTransform>()->Stretch();
  under->AddComponent<engine::Image>();
  int underClicks = 0;
  under->AddComponent<engine::Button>()->onClick.AddListener([&] { ++underClicks; });
  engine::GameObject* canvas = nullptr;
  // The overlay canvas is a root object of the persistent scene and is found there by its name.
  for (engine::GameObject* o : rt_.scenes().PersistentScene().GetRootObjects())
    if (o->name == VexaManager::kOverlayCanvasName) canvas = o;
  ASSERT_NE(canvas, nullptr);
  engine::Transform* close = canvas->transform().Find("Interstitial/Close");
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(close->gameObject().activeInHierarchy());
  // Brings the layout up to date before the button's rectangle is read; a stale rectangle would
  // put the tap in the wrong place.
  engine::Ui().ForceUpdateCanvases();
  const engine::Vec2 centre = close->gameObject().GetComponent<engine::RectTransform>()->screenRect().center();
  // Press and release each get a frame of their own, so the input system sees a full click on the
  // same button.
  rt_.input().InjectPointerDown(centre);
  rt_.Step();
  rt_.input().InjectPointerUp(centre);
  rt_.Step();
  EXPECT_EQ(continued_, 1);
  EXPECT_EQ(underClicks, 0);
  EXPECT_FALSE(SoundOff());
  // One more second serves two checks: the completion is not repeated, and the next ad has had
  // time to load.
  StepSeconds(1.0f);
  EXPECT_EQ(continued_, 1);
  EXPECT_TRUE(DiamondAdManager::CanShowInterstitial());  // loaded again
}

TEST_F(AdTest, AdsAreHouseCardsWithArtworkACountdownAndACloseButtonButNoPlacementName) {
  const auto overlayCanvas = [&]() -> engine::GameObject* {
    for (engine::GameObject* o : rt_.scenes().PersistentScene().GetRootObjects())
      if (o->name == VexaManager::kOverlayCanvasName) return o;
    return nullptr;
  };
  // Collects the card text of each show in order, to compare the rotation after the loop.
  std::vector<std::string> cards;
  const char* locations[] = {"SectionCompleted", "SegmentCompleted", "LevelCompleted", "SectionCompleted"};
  for (const char* location : locations) {
    SCOPED_TRACE(location);
    // Makes the next ad ready at once instead of waiting for the reload that follows each show.
    Layer().SetInterstitialReady(true);
    ASSERT_TRUE(VexaInterstitials::Show(location, [] {}));
    ASSERT_EQ(Layer().Overlays().size(), 1u);
    cards.push_back(Layer().Overlays()[0].card);
    engine::Transform* ad = overlayCanvas()->transform().Find("Interstitial");
    ASSERT_NE(ad, nullptr);
    std::string texts;
    // Joins the ad's texts into one string, so a placement name in any of those labels would be
    // found.
    for (engine::Text* t : ad->gameObject().GetComponentsInChildren<engine::Text>(true)) texts += t->text() + "|";
    EXPECT_EQ(texts.find(location), std::string::npos) << texts;
    EXPECT_NE(texts.find(cards.back()), std::string::npos) << texts;
    // The countdown starts from the configured delay, so directly after the show it reads 1.
    EXPECT_NE(texts.find("You can close this ad in 1"), std::string::npos) << texts;
    engine::Transform* art = ad->Find("Card/Artwork Slot/Artwork Frame/Artwork");
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(art->gameObject().GetComponent<engine::Image>()->hasSprite());
    engine::Transform* close = ad->Find("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_FALSE(close->gameObject().activeSelf()) << "not before the countdown ends";
    StepSeconds(1.1f);
    EXPECT_TRUE(close->gameObject().activeSelf());
    EXPECT_TRUE(Layer().PressClose());
    // The next round finds its ad by name, so this one has to be gone before then.
    rt_.Step();  // the closed ad's objects go at the end of the frame
  }
  // The cards take turns: three different features, then the first again.
  EXPECT_NE(cards[0], cards[1]);
  EXPECT_NE(cards[1], cards[2]);
  EXPECT_NE(cards[0], cards[2]);
  EXPECT_EQ(cards[3], cards[0]);
  // The placement goes to the log only.
  EXPECT_TRUE(log_.Contains("Vexa: showing interstitial at SegmentCompleted"));
}

TEST_F(AdTest, TheCardsArtworkStaysAboveItsTitleOnATallAndOnAWideScreen) {
  // The flag tells whether the artwork frame must be scaled down to fit. The 960 high portrait
  // screen has room for it at full size; the 720 high landscape one does not.
  struct Case {
    engine::Vec2 screen;
    bool shrunk;
  } cases[] = {{{540, 960}, false}, {{1280, 720}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.screen.x << "x" << c.screen.y);
    rt_.input().SetScreenSize(c.screen);
    Layer().SetInterstitialReady(true);
    ASSERT_TRUE(VexaInterstitials::Show("SectionCompleted", [] {}));
    // The step and the forced layout let the card adapt to the new screen size before any
    // rectangle is measured.
    rt_.Step();
    engine::Ui().ForceUpdateCanvases();
    engine::Transform* ad = nullptr;
    for (engine::GameObject* o : rt_.scenes().PersistentScene().GetRootObjects())
      if (o->name == VexaManager::kOverlayCanvasName) ad = o->transform().Find("Interstitial");
    ASSERT_NE(ad, nullptr);
    engine::Transform* frame = ad->Find("Card/Artwork Slot/Artwork Frame");
    engine::Transform* title = ad->Find("Card/Title");
    engine::Transform* card = ad->Find("Card");
    ASSERT_TRUE(frame && title && card);
    const auto rectOf = [](engine::Transform* t) { return t->gameObject().GetComponent<engine::RectTransform>()->screenRect(); };
    const engine::Rect art = rectOf(frame), words = rectOf(title), face = rectOf(card);
    // Screen y grows upwards and a rectangle's y is its lower edge. The artwork's lower edge must
    // therefore be at or above the title's upper edge, and its upper edge must stay inside the
    // card.
    EXPECT_GE(art.y, words.y + words.height) << "the artwork covers the title";
    EXPECT_LE(art.y + art.height, face.y + face.height);
    EXPECT_EQ(frame->localScale().x < 1.0f, c.shrunk);
    // Shrinking has to use the same factor on both axes, or the picture would be distorted.
    EXPECT_NEAR(art.width, art.height, 0.5f) << "still square";
    StepSeconds(1.1f);
    EXPECT_TRUE(Layer().PressClose());
    rt_.Step();
  }
}

TEST_F(AdTest, InterstitialLocationsAndTheTwoThatNeverShowAnAd) {
  // An empty location marks an entry point that continues without showing an ad.
  struct Case {
    void (*show)(DiamondAdManager::Completion);
    std::optional<std::string> location;
  } cases[] = {{DiamondAdManager::ShowEndgameInterstial, "LevelCompleted"},
               {DiamondAdManager::ShowSectionInterstitial, "SectionCompleted"},
               {DiamondAdManager::ShowSegmentInterstitial, "SegmentCompleted"},
               {DiamondAdManager::ShowBackToGalleryInterstitial, std::nullopt},
               {DiamondAdManager::ShowLevelSelectInterstitial, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location.value_or("no ad"));
    Layer().SetInterstitialReady(true);
    // The counter belongs to the fixture and would otherwise carry over from the previous row.
    continued_ = 0;
    c.show(Continue());
    if (c.location) {
      ASSERT_EQ(Layer().Overlays().size(), 1u);
      EXPECT_EQ(Layer().Overlays()[0].location, *c.location);
      EXPECT_EQ(continued_, 0);
      StepSeconds(1.1f);
      EXPECT_TRUE(Layer().PressClose());
    } else {
      EXPECT_TRUE(Layer().Overlays().empty());
    }
    // Both branches meet at exactly one completion: without an ad it ran inside the call, with an
    // ad it ran on closing.
    EXPECT_EQ(continued_, 1);
    EXPECT_FALSE(SoundOff());
  }
}

// A false return is the whole answer: the reward callback is not called later, so a caller has to
// act on the return value. The half second of stepping would expose a late call.
TEST_F(AdTest, RewardedWithNoVideoAnswersFalseAndNeverCallsBack) {
  Layer().SetRewardedReady(false);
  int calls = 0;
  EXPECT_FALSE(DiamondAdManager::ShowBombModeVideo([&](bool) { ++calls; }));
  StepSeconds(0.5f);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(log_.Contains("Trying to show RV BombMode"));
  EXPECT_TRUE(log_.Contains("RV Not ready"));
  EXPECT_FALSE(SoundOff());
}

// A true return promises exactly one callback, which arrives on closing and not when the video has
// run its length. Unlike an interstitial, a video can be closed early, even at 0 s, and then
// answers false. Watching 2.1 s is enough for the reward here; 0.5 s is not.
TEST_F(AdTest, RewardedResultIsTrueOnlyWhenWatchedToTheEnd) {
  using Show = bool (*)(DiamondAdManager::RewardCompletion);
  struct Case {
    Show show;
    const char* location;
    float watch;  ///< seconds before closing
    bool reward;
  } cases[] = {{DiamondAdManager::ShowRewardedVideo, "LevelUnlock", 2.1f, true},
               {DiamondAdManager::ShowGroupRewardedVideo, "GroupUnlock", 0.5f, false},
               {DiamondAdManager::ShowBombModeVideo, "BombMode", 2.1f, true},
               {DiamondAdManager::ShowRainbowModeVideo, "RainbowMode", 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    Layer().SetRewardedReady(true);
    // Recording each answer in a vector checks the value and the number of calls in one
    // comparison.
    std::vector<bool> results;
    ASSERT_TRUE(c.show([&](bool r) { results.push_back(r); }));
    EXPECT_TRUE(log_.Contains(std::string("Trying to show RV ") + c.location));
    ASSERT_EQ(Layer().Overlays().size(), 1u);
    EXPECT_EQ(Layer().Overlays()[0].location, c.location);
    EXPECT_TRUE(SoundOff());
    StepSeconds(c.watch);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Layer().PressClose());
    // Leaves time for the answer to arrive, and for a second one to show up if there were any.
    StepSeconds(0.2f);
    EXPECT_EQ(results, std::vector<bool>{c.reward});
    EXPECT_FALSE(SoundOff());
  }
}

// A failed video differs from a refused interstitial: the call still returns true and the sound
// stays off for a moment. The single false answer and the restored sound follow while the runtime
// is stepped.
TEST_F(AdTest, RewardedTheLayerCannotShowStillAnswersOnceWithNoReward) {
  Layer().FailNextRewardedShow();
  std::vector<bool> results;
  EXPECT_TRUE(DiamondAdManager::ShowRainbowModeVideo([&](bool r) { results.push_back(r); }));
  EXPECT_TRUE(SoundOff());
  StepSeconds(0.2f);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(SoundOff());
}

TEST_F(AdTest, AutoCloseEndsAdsByThemselves) {
  // The fixture's runtime is not stepped in this test, so the ad has to load and finish in this
  // one, which is the one configured to close ads by itself.
  engine::Runtime rt;
  VexaConfig config = QuickConfig();
  config.autoClose = true;
  rt.Get<VexaManager>().Configure(config);
  rt.Get<VexaManager>().Initialize();
  // A step is 1/30 s, so six of them give the same 0.2 s loading time as the fixture.
  for (int i = 0; i < 6; ++i) rt.Step();
  std::vector<bool> results;
  ASSERT_TRUE(DiamondAdManager::ShowRewardedVideo([&](bool r) { results.push_back(r); }));
  // Seventy steps are about 2.3 s, enough for the whole video. Nothing presses close, and an ad
  // that closes itself still earns the reward.
  for (int i = 0; i < 70; ++i) rt.Step();
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(AdTest, RatingPromptSetsThePreferenceAndBackClosesPanels) {
  DiamondAdManager::ShowRateUs();
  EXPECT_TRUE(DiamondData::HasShownRateUs());
  ASSERT_EQ(Layer().Overlays().size(), 1u);
  EXPECT_EQ(Layer().Overlays()[0].kind, Kind::RateUs);
  int closed = 0;
  // Opens a second panel over the rating prompt. Back closes the newest first, so the first press
  // runs this callback, the second removes the prompt, and the third returns false because nothing
  // is left to close.
  Layer().ShowPrivacySettings([&] { ++closed; });
  EXPECT_TRUE(Layer().OnBackPressed());
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(Layer().OnBackPressed());
  EXPECT_FALSE(Layer().OnBackPressed());
}

TEST_F(AdTest, BannerStripSitsAtTheBottomUnderItsCanvas) {
  EXPECT_EQ(VexaBanners::GetAdHeight(), 0);
  ASSERT_TRUE(VexaBanners::Show());
  // No banner has a height of -1, so the value shows whether the listener ran at all.
  int notified = -1;
  VexaBanners::OnStatusChangeEvent().Add([&](int size) { notified = size; });
  // The listener was added after Show, yet it is still told of the height, because the change is
  // announced during the next step.
  rt_.Step();
  EXPECT_EQ(notified, 90);
  EXPECT_EQ(VexaBanners::GetAdHeight(), 90);
  engine::Ui().ForceUpdateCanvases();
  engine::GameObject* canvas = nullptr;
  for (engine::GameObject* o : rt_.scenes().PersistentScene().GetRootObjects())
    if (o->name == VexaManager::kBannerCanvasName) canvas = o;
  ASSERT_NE(canvas, nullptr);
  engine::Transform* strip = canvas->transform().Find("Banner");
  ASSERT_NE(strip, nullptr);
  const engine::Rect r = strip->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  // The y axis starts at the bottom of the screen, so 0 means the strip rests on the lower edge.
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.height, 90.0f);
  EXPECT_FLOAT_EQ(r.width, rt_.input().screenSize().x);
}

TEST_F(AdTest, ABannerTallerThanAQuarterOfTheScreenIsCutDownWithOneWarning) {
  const int screen = static_cast<int>(rt_.input().screenSize().y);
  // A quarter of such a screen is at least 100, so the 90 high banner shown first is not cut down
  // and does not use up the one warning.
  ASSERT_GT(screen, 400);
  struct Case {
    int asked, shown;
  };
  // From a remote value: as tall as the screen, taller, just over a quarter, a quarter.
  const Case cases[] = {{screen, screen / 4}, {5000, screen / 4}, {screen / 4 + 1, screen / 4}, {screen / 4, screen / 4}};
  ASSERT_TRUE(VexaBanners::Show());
  rt_.Step();
  for (const Case& c : cases) {
    // The limit is a whole number division. On a 960 high screen it is 240, so a request for 241
    // becomes 240 and one for 240 passes unchanged.
    Layer().SetBannerHeight(c.asked);
    EXPECT_EQ(VexaBanners::GetAdHeight(), c.shown) << c.asked;
  }
  // Three of the four requests exceed the limit, but the warning may appear only once, so that
  // repeated changes do not flood the log.
  int warnings = 0;
  for (const engine::LogLine& line : log_.Lines())
    if (line.level == engine::LogLevel::Warning && line.text.find("would cover the game") != std::string::npos) ++warnings;
  EXPECT_EQ(warnings, 1);
}

TEST_F(AdTest, InterstitialsArePacedAfterTheStartAndAfterEachOneRewardedVideosNever) {
  engine::Runtime rt;
  VexaConfig config = QuickConfig();
  config.interstitialFirstDelay = 120.0f;
  config.interstitialMinInterval = 60.0f;
  config.interstitialLoadDelay = 1.0f;
  config.rewardedLoadDelay = 1.0f;
  config.interstitialCloseDelay = 3.0f;
  // Nobody presses close in this test, so each ad has to end by itself for the later rows to be
  // reached in the expected state.
  config.autoClose = true;
  VexaManager& layer = rt.Get<VexaManager>();
  layer.Configure(config);
  layer.Initialize();
  // Seconds since the start. An interstitial is asked for at every row where one is ready: the
  // first shows at 120 s and closes at 123 s, which holds the next back until 183 s. A rewarded
  // video watched at 124 s shows at once and does not lengthen the hold.
  struct Row {
    float at;
    bool interstitialReady;
    bool rewardedReady;
    bool watchVideo;
  } rows[] = {{0.5f, false, false, false},  {1.5f, false, true, false},   {60.0f, false, true, false},
              {119.5f, false, true, false}, {120.5f, true, true, false},  {122.0f, false, true, false},
              {124.0f, false, true, true},  {182.5f, false, true, false}, {184.0f, true, true, false}};
  float now = 0.0f;
  int shown = 0;
  std::vector<bool> rewards;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    // Time adds up in 1/30 s steps and is only approximate. The rows keep clear of the limits, as
    // 119.5 and 120.5 do around 120, so rounding cannot change a result.
    while (now < row.at) {
      rt.Step();
      now += 1.0f / 30.0f;
    }
    EXPECT_EQ(DiamondAdManager::CanShowInterstitial(), row.interstitialReady);
    EXPECT_EQ(DiamondAdManager::IsRVAvailable(), row.rewardedReady);
    // Asking only where an ad is expected keeps the other rows from altering the schedule they
    // check.
    if (row.interstitialReady) {
      DiamondAdManager::ShowSectionInterstitial([&] { ++shown; });
      EXPECT_EQ(layer.Overlays().size(), 1u);
    }
    if (row.watchVideo) {
      EXPECT_TRUE(DiamondAdManager::ShowRewardedVideo([&](bool r) { rewards.push_back(r); }));
    }
  }
  // The counter goes up when an interstitial closes, not when it appears.
  EXPECT_EQ(shown, 1);  // the second is still on screen
  EXPECT_EQ(rewards, std::vector<bool>{true});
}

// Uses no fixture, so it has to install its own in-memory preferences before the runtime is
// created.
TEST(VexaNeverAds, NothingLoadsAndNoBannerShows) {
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  engine::Runtime rt;
  VexaConfig config = testing::ServicesTest::QuickConfig();
  config.ads = VexaAdAvailability::Never;
  rt.Get<VexaManager>().Configure(config);
  rt.Get<VexaManager>().Initialize();
  EXPECT_FALSE(VexaBanners::Show());
  // Ninety steps are 3 s, far longer than the quick configuration needs to load an ad when ads are
  // allowed.
  for (int i = 0; i < 90; ++i) rt.Step();
  EXPECT_FALSE(VexaInterstitials::IsReady());
  EXPECT_FALSE(VexaRewardedAds::IsReady());
  EXPECT_EQ(VexaBanners::GetAdHeight(), 0);
}

// ---------------------------------------------------------------------------------------------
// Banner layout and the video indicator

class BannerLayoutTest : public testing::ServicesTest {
 protected:
  engine::RectTransform* Panel(const char* name) {
    engine::GameObject* o = engine::CreateUiObject(name, &canvas_->transform());
    auto* r = o->GetComponent<engine::RectTransform>();
    // The anchors start at values a banner would not produce, so a test can tell a moved y from an
    // x that was left alone.
    r->SetAnchors({0.25f, 0.5f}, {1.0f, 1.0f});
    return r;
  }
  void SetUp() override {
    canvas_ = engine::CreateCanvas("Canvas");
    quillo_ = engine::GameObject::Create("QuilloManager")->AddComponent<QuilloManager>();
    quillo_->SetEnabled(false);  // only its banner height is used here
    StartLayer();
  }
  engine::Canvas* canvas_ = nullptr;
  QuilloManager* quillo_ = nullptr;
};

TEST_F(BannerLayoutTest, PanelsFollowTheBannerAndThePollPicksUpChanges) {
  // The banner is already up before its manager exists, so the manager has to find the height
  // itself on its first step.
  VexaBanners::Show();
  rt_.Step();
  ASSERT_EQ(VexaBanners::GetAdHeight(), 90);
  engine::RectTransform* a = Panel("A");
  engine::RectTransform* b = Panel("B");
  engine::RectTransform* backing = Panel("Backing");
  auto* banner = engine::GameObject::Create("BannerManager")->AddComponent<DiamondBannerManager>();
  // The panels have to be assigned before the next step, because that is when the first layout is
  // applied.
  banner->canvas_Panels = {a, b};
  banner->panel_BannerBacking = backing;
  rt_.Step();
  const float screen = rt_.input().screenSize().y;
  EXPECT_TRUE(log_.Contains("Banner size Initializing. Size: 90"));
  // The height becomes a fraction of the screen: 90 on a 900 high screen would give 0.1. Panels
  // start at that line and the backing ends there, so the two meet without a gap.
  EXPECT_FLOAT_EQ(a->anchorMin().y, 90.0f / screen);
  EXPECT_FLOAT_EQ(a->anchorMin().x, 0.25f);
  EXPECT_FLOAT_EQ(b->anchorMin().y, 90.0f / screen);
  EXPECT_FLOAT_EQ(backing->anchorMax().y, 90.0f / screen);
  EXPECT_FALSE(backing->gameObject().activeSelf());
  EXPECT_EQ(banner->bannerHeight(), 90);

  // A change the manager is not told about reaches it through the 2 s poll.
  quillo_->SetEnabled(false);
  // Without listeners on the status event, the poll is the only way left for the new height to
  // arrive.
  rt_.Get<VexaManager>().onBannerStatusChange.Clear();
  Layer().SetBannerHeight(0);
  StepSeconds(2.1f);
  EXPECT_TRUE(log_.Contains("Banner size state changed. Size: 0"));
  EXPECT_FLOAT_EQ(a->anchorMin().y, 0.0f);
  EXPECT_FLOAT_EQ(backing->anchorMax().y, 0.0f);
  EXPECT_EQ(banner->bannerHeight(), 0);
}

TEST_F(BannerLayoutTest, IndicatorAppliesTheFirstStateAndAnimatesOncePerChange) {
  auto* indicator = engine::GameObject::Create("Indicator")->AddComponent<DiamondRVIndicator>();
  auto image = [&](const char* name) {
    return engine::CreateUiObject(name, &canvas_->transform())->AddComponent<engine::Image>();
  };
  engine::Image* grey = image("Grey");
  engine::Image* on = image("On");
  engine::Image* off = image("Off");
  engine::Image* pop = image("Pop");
  indicator->material_Default = engine::Material::Create(engine::ShaderKind::Lit, "default");
  indicator->material_Greyscale = engine::Material::Create(engine::ShaderKind::Lit, "grey");
  indicator->images_GreyscaleTarget = {grey};
  indicator->images_Available = {on};
  indicator->images_Unavailable = {off};
  indicator->images_AnimateAvailable = {pop};

  indicator->SetRVAvailable(false);  // the first call applies even "not available"
  EXPECT_EQ(grey->material, indicator->material_Greyscale);
  EXPECT_FALSE(on->enabled());
  EXPECT_TRUE(off->enabled());
  // A scale of zero hides the animated image until a video becomes available.
  EXPECT_EQ(pop->transform().localScale(), engine::Vec3(0.0f));

  indicator->SetRVAvailable(true);
  EXPECT_EQ(grey->material, indicator->material_Default);
  EXPECT_TRUE(on->enabled());
  EXPECT_FALSE(off->enabled());
  // Stops part of the way through the pop-in, so that a restart would be visible as a changed
  // scale.
  StepSeconds(0.2f);
  const float midway = pop->transform().localScale().x;
  EXPECT_GT(midway, 0.0f);
  // No frame is stepped before the comparison, so the scale must match exactly. The 0.3 s that
  // follow complete the original animation.
  indicator->SetRVAvailable(true);  // same state: no restart of the pop-in
  EXPECT_EQ(pop->transform().localScale().x, midway);
  StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(pop->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace facet
