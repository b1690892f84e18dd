// Pictures of the scene (engine::RenderToPicture): drawn through a chosen camera at any size, in a
// windowed run by the window's renderer and in a headless run by the surfaceless EGL renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/platform/desktop/surfaceless_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen.h"
#include "engine/render/render.h"
#include "test_display.h"

namespace {

using namespace engine;

constexpr Color kBackdrop(0.1f, 0.1f, 0.3f, 1.0f);
constexpr Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
constexpr Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);

std::unique_ptr<Runtime> OpenRuntime(bool window) {
  RuntimeOptions ro;
  if (window) {
    DesktopOptions o;
    o.hidden = true;
    o.realClock = false;
    o.audio = false;
    ro.driver = CreateDesktopDriver(o);
  }
  auto rt = std::make_unique<Runtime>(std::move(ro));
  std::string error;
  EXPECT_TRUE(rt->Open(&error)) << error;
  return rt;
}

Camera* AddCamera(const char* name, bool main, Vec3 position) {
  GameObject* o = GameObject::Create(name);
  o->transform().SetPosition(position);
  auto* cam = o->AddComponent<Camera>();
  cam->isMain = main;
  cam->orthographic = true;
  cam->orthographicSize = 1.0f;
  cam->backgroundColor = kBackdrop;
  return cam;
}

/// An unlit square of `color`, `size` across, facing the cameras (which look along +z).
GameObject* AddSquare(Vec3 at, float size, const Color& color, float turnDegrees = 0.0f) {
  auto m = Material::Create(ShaderKind::Unlit, "flat");
  m->SetColor(color);
  GameObject* o = GameObject::Create("Square");
  o->transform().SetPosition(at);
  o->transform().SetRotation(QuatFromEulerDegrees(Vec3(0, 0, turnDegrees)));
  o->AddComponent<MeshRenderer>(Mesh::CreateCube(Vec3(size, size, 0.1f)), m);
  return o;
}

bool Near(const Color& a, const Color& b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

/// The scene both runs draw: a red square at the top of the main camera's view, a green one far
/// off to the right, where only the second camera looks.
struct Scene {
  Camera* side = nullptr;
  GameObject* red = nullptr;
};
Scene BuildScene() {
  Scene s;
  AddCamera("Main Camera", true, Vec3(0, 0, -5));
  s.side = AddCamera("Side Camera", false, Vec3(10, 0, -5));
  s.side->depth = 1.0f;
  s.side->rect = ViewportRect{0.0f, 0.0f, 0.25f, 0.25f};  // ignored by pictures
  s.red = AddSquare(Vec3(0, 0.6f, 0), 0.5f, kRed);
  AddSquare(Vec3(10, 0, 0), 0.5f, kGreen, 30.0f);
  return s;
}

/// Checks a picture of the scene through the main camera: size, rows from the bottom (the red
/// square lies near the top), the backdrop elsewhere, every pixel opaque.
void ExpectMainView(const Picture& p, int w, int h) {
  ASSERT_EQ(p.Width(), w);
  ASSERT_EQ(p.Height(), h);
  // Camera height 2 units over h rows; the square spans y 0.35..0.85.
  const int topRow = static_cast<int>(h * (0.5f + 0.6f / 2.0f));
  EXPECT_TRUE(Near(p.GetPixel(w / 2, topRow), kRed));
  EXPECT_TRUE(Near(p.GetPixel(w / 2, h / 4), kBackdrop));
  EXPECT_TRUE(Near(p.GetPixel(2, 2), kBackdrop));
  for (const Color& c : p.GetPixels()) ASSERT_EQ(c.a, 1.0f);
}

/// Through the side camera the green square, turned 30 degrees, fills the middle; its slanted
/// edges blend with the backdrop (smoothed edges), and the view fills the whole picture.
void ExpectSideView(const Picture& p) {
  EXPECT_TRUE(Near(p.GetPixel(p.Width() / 2, p.Height() / 2), kGreen));
  EXPECT_TRUE(Near(p.GetPixel(p.Width() - 3, p.Height() - 3), kBackdrop));
  int blended = 0;
  for (const Color& c : p.GetPixels())
    if (c.g > 0.15f && c.g < 0.85f) ++blended;
  EXPECT_GT(blended, p.Height() / 2) << "the square's edges are staircases";
}

TEST(PictureRender, WindowedRunDrawsThroughAnyCameraAndKeepsTheFrame) {
  REQUIRE_DISPLAY();
  auto rt = OpenRuntime(true);
  Camera* side = BuildScene().side;
  rt->Step();
  DesktopDriver* driver = AsDesktopDriver(&rt->driver());
  const Picture frameBefore = driver->CaptureFrame();
  const RenderStats statsBefore = driver->stats();

  Picture main, wide, sideView;
  std::string error;
  ASSERT_TRUE(RenderToPicture(*rt, nullptr, 120, 90, &main, &error)) << error;
  ExpectMainView(main, 120, 90);
  ASSERT_TRUE(RenderToPicture(*rt, nullptr, 300, 90, &wide, &error)) << error;
  ExpectMainView(wide, 300, 90);  // wider picture, same height of view
  ASSERT_TRUE(RenderToPicture(*rt, side, 128, 128, &sideView, &error)) << error;
  ExpectSideView(sideView);

  EXPECT_EQ(driver->CaptureFrame().GetPixels(), frameBefore.GetPixels()) << "the window's frame changed";
  EXPECT_EQ(driver->stats().instances, statsBefore.instances);
}

TEST(PictureRender, HeadlessRunDrawsWithoutADisplay) {
  SetHeadlessPictureRenderer(CreateSurfacelessRenderer);
  auto rt = OpenRuntime(false);
  const Scene scene = BuildScene();
  rt->Step();
  Picture main, sideView;
  std::string error;
  ASSERT_TRUE(RenderToPicture(*rt, nullptr, 120, 90, &main, &error)) << error;
  ExpectMainView(main, 120, 90);
  ASSERT_TRUE(RenderToPicture(*rt, scene.side, 128, 128, &sideView, &error)) << error;
  ExpectSideView(sideView);
  // The scene moves on; the next picture shows it.
  scene.red->transform().Translate(Vec3(0, -1.2f, 0));
  rt->Step();
  ASSERT_TRUE(RenderToPicture(*rt, nullptr, 120, 90, &main, &error)) << error;
  EXPECT_TRUE(Near(main.GetPixel(60, static_cast<int>(90 * 0.8f)), kBackdrop));
  EXPECT_TRUE(Near(main.GetPixel(60, static_cast<int>(90 * 0.2f)), kRed));
  rt.reset();
  SetHeadlessPictureRenderer({});
}

// A picture holding 8-bit words (a camera frame) is uploaded as its words: red stays red (the bytes
// are in the right order), and new words show in the next picture.
TEST(PictureRender, APictureOfEightBitWordsIsDrawnAndUploadedAgainWhenItChanges) {
  SetHeadlessPictureRenderer(CreateSurfacelessRenderer);
  auto rt = OpenRuntime(false);
  AddCamera("Main Camera", true, Vec3(0, 0, -5));
  auto frame = std::make_shared<Picture>();
  std::vector<uint32_t> words(4, 0xff0000ffu);  // opaque red
  ASSERT_TRUE(frame->SwapBytes(words, 2, 2));
  auto m = Material::Create(ShaderKind::Unlit, "frame");
  m->SetMainTexture(frame);
  GameObject::Create("Screen")->AddComponent<MeshRenderer>(Mesh::CreateCube(Vec3(1.5f, 1.5f, 0.1f)), m);
  rt->Step();
  Picture shot;
  std::string error;
  ASSERT_TRUE(RenderToPicture(*rt, nullptr, 64, 64, &shot, &error)) << error;
  EXPECT_TRUE(Near(shot.GetPixel(32, 32), kRed)) << shot.GetPixel(32, 32).r << " " << shot.GetPixel(32, 32).b;
  EXPECT_TRUE(Near(shot.GetPixel(2, 2), kBackdrop));
  std::vector<uint32_t> next(4, 0xffff0000u);  // opaque blue
  ASSERT_TRUE(frame->SwapBytes(next, 2, 2));
  rt->Step();
  ASSERT_TRUE(RenderToPicture(*rt, nullptr, 64, 64, &shot, &error)) << error;
  EXPECT_TRUE(Near(shot.GetPixel(32, 32), Color(0, 0, 1, 1)));
  rt.reset();
  SetHeadlessPictureRenderer({});
}

TEST(PictureRender, RefusesWhatItCannotDraw) {
  struct Case {
    const char* what;
    bool withCamera, withRenderer;
    int w, h;
    const char* message;
  };
  const Case cases[] = {
      {"no renderer installed", true, false, 64, 64, "without a display"},
      {"no camera", false, true, 64, 64, "no camera"},
      {"zero width", true, true, 0, 64, "cannot be drawn"},
      {"too tall", true, true, 64, kMaxPictureSize + 1, "cannot be drawn"},
  };
  for (const Case& c : cases) {
    SetHeadlessPictureRenderer(c.withRenderer ? PictureRendererFactory(CreateSurfacelessRenderer) : PictureRendererFactory());
    auto rt = OpenRuntime(false);
    if (c.withCamera) AddCamera("Main Camera", true, Vec3(0, 0, -5));
    rt->Step();
    Picture out(3, 3);
    std::string error;
    EXPECT_FALSE(RenderToPicture(*rt, nullptr, c.w, c.h, &out, &error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(out.Width(), 3) << c.what << ": the picture was touched";
  }
  SetHeadlessPictureRenderer({});
}

}  // namespace
