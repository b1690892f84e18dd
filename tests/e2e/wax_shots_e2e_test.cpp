// The wax mini-game as a player sees it: scene 3 built with the desktop front end on a virtual
// display (simulated clock, 720 x 1280), played by its autoplay driver; three frames are read
// back (the intro, the spread wax, a hair stretching while the wax peels off) and written as PNG
// files beside the test's temporary folder for a look. Each must show the character (skin over
// a large part of the screen); the spread frame must show wax over the chest, and the peel frame
// a hair drawn far longer than at rest.
#include <gtest/gtest.h>

#ifdef FACET_HAVE_DESKTOP

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/render/line_renderer.h"
#include "engine/storage/preference_store.h"
#include "game/autoplay/wax_autoplay.h"
#include "game/scenes/wax_scene.h"
#include "game/wax/hair_strand.h"
#include "game/wax/spread_client.h"
#include "game/wax/wax_manager.h"
#include "tests/engine/platform/test_display.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;

/// Part of the frame's pixels for which `is` holds.
float Share(const engine::Picture& frame, const std::function<bool(const Color&)>& is) {
  int n = 0;
  for (const Color& c : frame.GetPixels()) n += is(c) ? 1 : 0;
  return static_cast<float>(n) / static_cast<float>(std::max<size_t>(1, frame.GetPixels().size()));
}

/// Warm pink-beige: red above green above blue, not too dark and not grey.
bool IsSkin(const Color& c) { return c.r > 0.55f && c.r > c.g + 0.08f && c.g > c.b + 0.03f && c.b > 0.2f; }
/// Amber: strong red, middling green, little blue.
bool IsWax(const Color& c) { return c.r > 0.7f && c.g > 0.3f && c.g < 0.8f && c.b < 0.3f && c.r - c.b > 0.5f; }

class WaxShots : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    engine::log::SetConsole(false);
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    engine::DesktopOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    o.realClock = false;
    o.audio = false;
    engine::RuntimeOptions ro;
    ro.driver = engine::CreateDesktopDriver(o);
    rt = std::make_unique<engine::Runtime>(std::move(ro));
    std::string error;
    ASSERT_TRUE(rt->Open(&error)) << error;
    driver = engine::AsDesktopDriver(&rt->driver());
    rt->scenes().Register(3, "Wax", [](engine::Scene&) {
      facet::WaxAutoplay::Ensure();
      facet::BuildWaxObjects();
    });
    rt->scenes().Register(0, "Startup", [](engine::Scene&) {});
    rt->scenes().LoadSceneNow(3);
    shots = fs::temp_directory_path() / "facet_wax_shots";
    fs::create_directories(shots);
  }
  void TearDown() override { rt.reset(); }

  /// Steps until `done` (at most `seconds` of game time); false when it never held.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30.0f); ++i) {
      if (done()) return true;
      rt->Step();
    }
    return done();
  }
  engine::Picture Shot(const std::string& name) {
    engine::Picture frame = driver->CaptureFrame();
    frame.SavePng(shots / (name + ".png"));
    return frame;
  }
  facet::GamePhase Phase() const {
    facet::WaxManager* m = facet::WaxManager::Instance();
    return m ? m->GetGameState() : facet::GamePhase::None;
  }

  std::unique_ptr<engine::Runtime> rt;
  engine::DesktopDriver* driver = nullptr;
  fs::path shots;
  engine::LogCapture log;
};

/// The longest hair tied to what is being pulled off, as drawn. At rest a hair is five segments
/// rising 0.2 each and leaning at most 0.5 to either side: at most 3.7 units long.
float LongestHair() {
  float longest = 0.0f;
  for (facet::HairStrand* s : engine::FindObjectsOfType<facet::HairStrand>()) {
    if (!s->tied() || s->snapped() || !s->line) continue;
    const auto points = s->line->WorldPoints();
    float length = 0.0f;
    for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    longest = std::max(longest, length);
  }
  return longest;
}

TEST_F(WaxShots, IntroSpreadWaxAndAHairStretchingAsTheWaxPeels) {
  ASSERT_TRUE(StepUntil([&] { return Phase() == facet::GamePhase::Intro; }, 2.0f));
  for (int i = 0; i < 10; ++i) rt->Step();
  const engine::Picture intro = Shot("wax_intro");
  EXPECT_GT(Share(intro, IsSkin), 0.2f);

  // The frame before the autoplay presses Next on the chest: its wax is spread.
  ASSERT_TRUE(StepUntil([&] { return log.ContainsFragment("Wax autoplay: Wax Chest covers"); }, 120.0f));
  rt->Step();
  const engine::Picture spread = Shot("wax_spread");
  EXPECT_GT(Share(spread, IsSkin), 0.15f);
  EXPECT_GT(Share(spread, IsWax), 0.03f);

  ASSERT_TRUE(StepUntil([&] { return Phase() == facet::GamePhase::Remove_Wax; }, 120.0f));
  float longest = 0.0f;
  const bool stretched = StepUntil([&] {
    longest = std::max(longest, LongestHair());
    return LongestHair() > 4.0f;
  }, 30.0f);
  ASSERT_TRUE(stretched) << "longest " << longest << " in " << static_cast<int>(Phase());
  const engine::Picture peel = Shot("wax_peel_stretch");
  EXPECT_GT(Share(peel, IsSkin), 0.15f);
  std::fprintf(stderr, "wax shots in %s\n", shots.string().c_str());
}

}  // namespace

#endif  // FACET_HAVE_DESKTOP
