// The photo capture screen on every window shape: the live square and the drill board lie on
// screen, clear of the live picture's frame, the shutter and the Photos button, each under its
// caption; the live picture's frame lies clear of the header.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/scenes/capture_scene.h"
#include "game/services/diamond_banner_manager.h"

namespace {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

engine::GameObject* Named(const std::string& name) {
  for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>(true))
    if (t->gameObject().name == name) return &t->gameObject();
  return nullptr;
}

Rect UiRect(const std::string& name) {
  engine::GameObject* o = Named(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? o->GetComponent<engine::RectTransform>()->screenRect() : Rect{};
}

/// The screen rectangle around a flat square of half side `half` centred on `o`.
Rect OnScreen(const engine::Camera& camera, engine::GameObject* o, float half) {
  Vec2 lo(1e9f), hi(-1e9f);
  for (float dx : {-half, half})
    for (float dy : {-half, half}) {
      const Vec3 s = camera.WorldToScreenPoint(o->transform().position() + Vec3(dx, dy, 0.0f));
      lo = glm::min(lo, Vec2(s));
      hi = glm::max(hi, Vec2(s));
    }
  return Rect::MinMax(lo, hi);
}

bool Apart(const Rect& a, const Rect& b) {
  const Rect overlap = a.Intersect(b);
  return overlap.width * overlap.height < 1.0f;
}

TEST(CaptureLayout, TheRowLiesOnScreenClearOfTheControlsUnderItsCaptions) {
  for (const Vec2 screen : {Vec2(540, 960), Vec2(720, 1280), Vec2(1280, 720), Vec2(2560, 1080), Vec2(1024, 768),
                            Vec2(1280, 560), Vec2(800, 480)}) {
    SCOPED_TRACE(::testing::Message() << screen.x << "x" << screen.y);
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    engine::Runtime rt;
    rt.input().SetScreenSize(screen);
    rt.scenes().Register(4, "Capture", facet::BuildCaptureScene);
    ASSERT_TRUE(rt.scenes().LoadSceneNow(4));
    rt.Step();
    // Under the game's usual banner (90 pixels), which shortens the panel everything stands in.
    const auto managers = engine::FindObjectsOfType<facet::DiamondBannerManager>(true);
    ASSERT_EQ(managers.size(), 1u);
    managers[0]->HandleBannerSizeChange(90);
    // The captions show once the camera has given a picture; there is no camera here.
    for (const char* caption : {"LiveLabel", "BoardLabel"})
      if (engine::GameObject* o = Named(caption)) o->SetActive(true);
    rt.Step();
    engine::Ui().ForceUpdateCanvases();
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Half sides of the two pieces as the scene builds them: the live square and the board's plate.
    const Rect live = OnScreen(*camera, Named("Live Picture"), 1.25f * 0.5f);
    const Rect board = OnScreen(*camera, Named("Drill Board"), 2.45f * 1.05f * 0.5f);
    const Rect whole{0, 0, screen.x, screen.y};
    for (const auto& [name, piece] : {std::pair{"live square", live}, std::pair{"drill board", board}}) {
      EXPECT_GE(piece.x, whole.x) << name;
      EXPECT_LE(piece.x + piece.width, whole.width + 0.5f) << name;
      for (const char* control : {"LiveFrame", "Shutter", "Library", "Title"})
        EXPECT_TRUE(Apart(piece, UiRect(control))) << name << " under " << control;
    }
    // The live picture's frame stands under the header with a visible gap, and keeps a useful height.
    const Rect frame = UiRect("LiveFrame");
    for (const char* header : {"Back", "Title"})
      EXPECT_LE(frame.y + frame.height + 0.01f * screen.y, UiRect(header).y) << "live frame under " << header;
    EXPECT_GT(frame.height, screen.y * 0.2f);
    EXPECT_TRUE(Apart(UiRect("LiveLabel"), UiRect("BoardLabel"))) << "the captions overlap";
    // Each caption stands over its piece: its middle above the piece's top, across it.
    for (const auto& [caption, piece] : {std::pair{"LiveLabel", live}, std::pair{"BoardLabel", board}}) {
      const Rect c = UiRect(caption);
      EXPECT_GE(c.center().y, piece.y + piece.height) << caption;
      EXPECT_LE(c.y, piece.y + piece.height + screen.y * 0.08f) << caption << " far above its piece";
      EXPECT_GT(c.center().x, piece.x) << caption;
      EXPECT_LT(c.center().x, piece.x + piece.width) << caption;
    }
  }
}

}  // namespace
