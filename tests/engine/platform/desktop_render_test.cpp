// Rendering smoke tests of the desktop front end: small scenes with known colours are drawn under
// a display started by the test program (see test_display.h), and sampled points of the frame
// (read back, or written as PNG and loaded again) are compared within a tolerance.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/core/visible_change.h"
#include "engine/platform/desktop/desktop_driver.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "test_display.h"

namespace {

using namespace engine;

constexpr Color kBackground(0.0f, 0.0f, 0.4f, 1.0f);

struct DesktopScene {
  explicit DesktopScene(DesktopOptions o = {}) {
    o.hidden = true;
    o.realClock = false;
    o.audio = false;
    RuntimeOptions ro;
    ro.driver = CreateDesktopDriver(o);
    rt = std::make_unique<Runtime>(std::move(ro));
    driver = AsDesktopDriver(&rt->driver());
    std::string error;
    opened = rt->Open(&error);
    EXPECT_TRUE(opened) << error;
  }
  Camera* AddCamera(Vec3 position = Vec3(0, 0, -5)) {
    GameObject* o = GameObject::Create("Main Camera");
    o->transform().SetPosition(position);
    Camera* cam = o->AddComponent<Camera>();
    cam->backgroundColor = kBackground;
    cam->isMain = true;
    return cam;
  }
  void AddLight(Vec3 euler) {
    GameObject* o = GameObject::Create("Light");
    o->transform().SetRotation(QuatFromEulerDegrees(euler));
    o->AddComponent<Light>(LightType::Directional);
  }
  MeshRenderer* AddCube(Vec3 position, const MaterialPtr& material, MeshPtr mesh = nullptr) {
    GameObject* o = GameObject::Create("Cube");
    o->transform().SetPosition(position);
    return o->AddComponent<MeshRenderer>(mesh ? mesh : Mesh::CreateCube(Vec3(1.0f)), material);
  }
  std::unique_ptr<Runtime> rt;
  DesktopDriver* driver = nullptr;
  bool opened = false;
};

::testing::AssertionResult Near(const Color& got, const Color& want, float tolerance = 0.12f) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
                                       << want.g << ", " << want.b << ")";
}

Color At(const Picture& p, Vec2 screen) { return p.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y)); }

TEST(DesktopRender, LitCubeTextLabelAndHalfFilledImageInTheScreenshot) {
  REQUIRE_DISPLAY();
  const std::filesystem::path shot = std::filesystem::temp_directory_path() / ("facet_render_" + std::to_string(getpid()) + ".png");
  DesktopOptions o;
  o.screenshotPath = shot.string();
  o.screenshotAtFrame = 3;
  DesktopScene s(o);
  ASSERT_TRUE(s.opened);
  Camera* cam = s.AddCamera();
  s.AddLight(Vec3(10, 15, 0));
  auto red = Material::Create(ShaderKind::Lit, "red");
  red->SetColor(Color(1, 0, 0, 1));
  red->SetFloat("_SpecularStrength", 0.0f);
  s.AddCube(Vec3(0), red);

  GameObject* labelObject = GameObject::Create("Label");
  labelObject->transform().SetPosition(Vec3(0, 1.6f, 0));
  TextLabel* label = labelObject->AddComponent<TextLabel>(std::string("HH"));
  label->SetFontSize(0.8f);
  label->SetColor(Color::White());

  Canvas* canvas = CreateCanvas("Canvas");
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->SetScaleFactor(1.0f);
  GameObject* fill = CreateUiObject("Fill", &canvas->transform());
  auto* fillRect = fill->GetComponent<RectTransform>();
  fillRect->SetAnchors(Vec2(0), Vec2(0));
  fillRect->SetPivot(Vec2(0));
  fillRect->SetAnchoredPosition(Vec2(20, 20));
  fillRect->SetSizeDelta(Vec2(200, 100));
  Image* image = fill->AddComponent<Image>();
  image->SetColor(Color(0, 1, 0, 1));
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Horizontal;
  image->SetFillAmount(0.5f);

  s.rt->Run(5);
  ASSERT_TRUE(std::filesystem::exists(shot)) << "the screenshot was not written";
  std::string error;
  PicturePtr p = Picture::LoadPng(shot, &error);
  std::filesystem::remove(shot);
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(p->Width(), 540);
  ASSERT_EQ(p->Height(), 960);

  // The cube's front face is lit red; the corners show the camera's background.
  const Color centre = At(*p, Vec2(270, 480));
  EXPECT_GT(centre.r, 0.55f);
  EXPECT_LT(centre.g, 0.15f);
  EXPECT_LT(centre.b, 0.15f);
  EXPECT_TRUE(Near(At(*p, Vec2(500, 900)), kBackground, 0.02f));

  // The label: some white pixels in its box, the rest background.
  const Vec3 labelScreen = cam->WorldToScreenPoint(Vec3(0, 1.6f, 0));
  int white = 0, total = 0;
  for (int y = -20; y <= 20; ++y)
    for (int x = -40; x <= 40; ++x, ++total)
      if (Near(At(*p, Vec2(labelScreen.x + x, labelScreen.y + y)), Color::White(), 0.1f)) ++white;
  EXPECT_GT(white, total / 20) << "too few white label pixels";
  EXPECT_LT(white, total * 3 / 4) << "the label box is filled, not lettered";

  // Fill 0.5 from the left: the left half of the rect is green, the right half is not drawn. The
  // image sits at the bottom, so a frame stored upside down fails here too.
  EXPECT_TRUE(Near(At(*p, Vec2(70, 70)), Color(0, 1, 0, 1), 0.02f));
  EXPECT_TRUE(Near(At(*p, Vec2(115, 30)), Color(0, 1, 0, 1), 0.02f));
  EXPECT_TRUE(Near(At(*p, Vec2(170, 70)), kBackground, 0.02f));
  EXPECT_TRUE(Near(At(*p, Vec2(70, 940)), kBackground, 0.02f));
}

// A run asked for a screenshot at frame 50 that quits at frame 3 still leaves its last frame.
TEST(DesktopRender, ARunEndingBeforeTheScreenshotFrameWritesItsLastFrame) {
  REQUIRE_DISPLAY();
  const std::filesystem::path shot = std::filesystem::temp_directory_path() / ("facet_early_" + std::to_string(getpid()) + ".png");
  std::filesystem::remove(shot);
  DesktopOptions o;
  o.screenshotPath = shot.string();
  o.screenshotAtFrame = 50;
  DesktopScene s(o);
  ASSERT_TRUE(s.opened);
  s.AddCamera();
  s.rt->Step();
  s.rt->Step();
  EXPECT_FALSE(std::filesystem::exists(shot)) << "written before frame 50 or the quit";
  s.rt->Quit();
  s.rt->Step();
  ASSERT_TRUE(std::filesystem::exists(shot)) << "the quit frame was not written";
  std::string error;
  PicturePtr p = Picture::LoadPng(shot, &error);
  std::filesystem::remove(shot);
  ASSERT_TRUE(p) << error;
  EXPECT_EQ(p->Width(), 540);
}

TEST(DesktopRender, SpecularHighlightBrightensGlossyFacets) {
  REQUIRE_DISPLAY();
  // The light comes from behind the camera, so the highlight of the cube's front face is at its centre.
  Color centre[2];
  for (int glossy = 0; glossy < 2; ++glossy) {
    DesktopScene s;
    ASSERT_TRUE(s.opened);
    s.AddCamera();
    s.AddLight(Vec3(0, 0, 0));
    auto m = Material::Create(ShaderKind::Lit, "gem");
    m->SetColor(Color(0.8f, 0.1f, 0.1f, 1));
    m->SetFloat("_Glossiness", 0.9f);
    m->SetFloat("_SpecularStrength", glossy ? 1.0f : 0.0f);
    s.AddCube(Vec3(0), m);
    s.rt->Step();
    centre[glossy] = s.driver->CaptureFrame().GetPixel(270, 480);
  }
  EXPECT_GT(centre[1].g, centre[0].g + 0.3f);
  EXPECT_GT(centre[1].b, centre[0].b + 0.3f);
}

TEST(DesktopRender, EmissionAndUnlitColours) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera();  // no light: lit surfaces get ambient only
  Render().settings.ambientColor = Color::Black();
  auto glow = Material::Create(ShaderKind::Lit, "glow");
  glow->SetColor(Color(0.2f, 0.2f, 0.2f, 1));
  glow->SetColor("_EmissionColor", Color(0, 0.8f, 0, 1));
  auto flat = Material::Create(ShaderKind::Unlit, "flat");
  flat->SetColor(Color(1, 1, 0, 1));
  s.AddCube(Vec3(-0.8f, 0, 0), glow);
  s.AddCube(Vec3(0.8f, 0, 0), flat);
  s.rt->Step();
  const Picture p = s.driver->CaptureFrame();
  Camera* cam = Camera::main();
  EXPECT_TRUE(Near(At(p, Vec2(cam->WorldToScreenPoint(Vec3(-0.8f, 0, -0.5f)))), Color(0, 0.8f, 0, 1), 0.05f));
  EXPECT_TRUE(Near(At(p, Vec2(cam->WorldToScreenPoint(Vec3(0.8f, 0, -0.5f)))), Color(1, 1, 0, 1), 0.02f));
}

// Lit shading has a variant for views with point lights: a point light in front of a cube lights
// its face, plain and textured alike, where ambient light alone (none here) leaves it black.
TEST(DesktopRender, PointLightsLightPlainAndTexturedSurfaces) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera();
  Render().settings.ambientColor = Color::Black();
  auto plain = Material::Create(ShaderKind::Lit, "plain");
  plain->SetColor(Color(0.9f, 0.9f, 0.9f, 1));
  auto textured = Material::Create(ShaderKind::Lit, "textured");
  auto white = std::make_shared<Picture>(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) white->SetPixel(x, y, Color(0.9f, 0.9f, 0.9f, 1));
  textured->SetMainTexture(white);
  s.AddCube(Vec3(-0.8f, 0, 0), plain);
  s.AddCube(Vec3(0.8f, 0, 0), textured);
  Camera* cam = Camera::main();
  const Vec3 faces[2] = {Vec3(-0.8f, 0, -0.5f), Vec3(0.8f, 0, -0.5f)};
  s.rt->Step();
  Picture dark = s.driver->CaptureFrame();
  GameObject* bulb = GameObject::Create("Bulb");
  bulb->transform().SetPosition(Vec3(0, 0, -2));
  Light* point = bulb->AddComponent<Light>(LightType::Point);
  point->range = 10.0f;
  point->intensity = 1.0f;
  s.rt->Step();
  Picture lit = s.driver->CaptureFrame();
  for (const Vec3& f : faces) {
    const Vec2 at(cam->WorldToScreenPoint(f));
    EXPECT_LT(At(dark, at).r, 0.05f);
    EXPECT_GT(At(lit, at).r, 0.3f) << "at x " << f.x;
  }
}

TEST(DesktopRender, InstancedGroupsCullingAndLowDetail) {
  REQUIRE_DISPLAY();
  struct Case {
    bool instanced;
    int expectedDraws;
  };
  for (const Case c : {Case{true, 1}, Case{false, 100}}) {
    DesktopScene s;
    ASSERT_TRUE(s.opened);
    s.AddCamera(Vec3(0, 0, -30));
    s.AddLight(Vec3(20, 20, 0));
    auto m = Material::Create(ShaderKind::Lit, "tile");
    m->SetEnableInstancing(c.instanced);
    MeshPtr cube = Mesh::CreateCube(Vec3(0.5f));
    for (int i = 0; i < 100; ++i) s.AddCube(Vec3((i % 10) - 4.5f, (i / 10) - 4.5f, 0), m, cube);
    // Behind the camera: never drawn.
    for (int i = 0; i < 20; ++i) s.AddCube(Vec3(i * 0.5f, 0, -40), m, cube);
    s.rt->Step();
    const RenderStats& st = s.driver->stats();
    EXPECT_EQ(st.instances, 100) << "instanced=" << c.instanced;
    EXPECT_EQ(st.culled, 20);
    EXPECT_EQ(st.drawCalls, c.expectedDraws);
  }
  // Low detail beyond lodDistance: the far row draws the simple mesh.
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera(Vec3(0, 0, -10));
  auto m = Material::Create(ShaderKind::Lit, "tile");
  m->SetEnableInstancing(true);
  MeshPtr detailed = Mesh::CreateCube(Vec3(0.5f));
  MeshPtr simple = Mesh::CreateQuad(Vec2(0.5f));
  for (int i = 0; i < 4; ++i) s.AddCube(Vec3(i - 1.5f, 0, 0), m, detailed)->SetLod(simple, 20.0f);
  for (int i = 0; i < 6; ++i) s.AddCube(Vec3(i - 2.5f, 0, 40), m, detailed)->SetLod(simple, 20.0f);
  s.rt->Step();
  EXPECT_EQ(s.driver->stats().lowDetail, 6);
  EXPECT_EQ(s.driver->stats().drawCalls, 2);
  EXPECT_EQ(s.driver->stats().triangles, 4 * 12 + 6 * 2);
}

// Small objects made from a unit mesh scaled down, as the canvas's tiles are: the batch is split
// into cells by the objects' size in the world, so a close view culls what lies outside it and
// draws what is near in full detail. Cells measured by the unscaled mesh would hold the whole grid
// in a few cells, each partly in view, none culled and every one low detail by its far centre.
TEST(DesktopRender, ScaledDownObjectsAreCulledAndGivenDetailNearTheCamera) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  Camera* cam = s.AddCamera(Vec3(0, 0, -2));
  auto m = Material::Create(ShaderKind::Lit, "tile");
  m->SetEnableInstancing(true);
  MeshPtr detailed = Mesh::CreateCube(Vec3(1.0f));
  MeshPtr simple = Mesh::CreateQuad(Vec2(1.0f));
  constexpr int kSide = 100;
  int inView = 0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const Vec3 at((x - kSide / 2 + 0.5f) * 0.1f, (y - kSide / 2 + 0.5f) * 0.1f, 0.0f);
      MeshRenderer* r = s.AddCube(at, m, detailed);
      r->transform().SetLocalScale(Vec3(0.09f));
      r->SetLod(simple, 2.5f);
      const Vec3 p = cam->WorldToScreenPoint(at);
      if (p.x >= 0 && p.y >= 0 && p.x < cam->pixelRect().z && p.y < cam->pixelRect().w) ++inView;
    }
  }
  s.rt->Step();
  const RenderStats& st = s.driver->stats();
  ASSERT_GT(inView, 100);
  EXPECT_GE(st.instances, inView);
  EXPECT_GE(st.culled, kSide * kSide / 2) << "drawn " << st.instances << " of " << kSide * kSide;
  // Every object in view lies within 2.5 units of the camera.
  EXPECT_GE(st.instances - st.lowDetail, inView) << "low detail " << st.lowDetail << " of " << st.instances;
}

// The renderer keeps its batches between frames: objects that move (into another part of the
// world, leaving their old group empty), appear or go away show where they are now.
TEST(DesktopRender, CachedBatchesFollowMovesAdditionsAndRemovals) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  Camera* cam = s.AddCamera(Vec3(0, 0, -30));
  s.AddLight(Vec3(20, 20, 0));
  auto red = Material::Create(ShaderKind::Unlit, "red");
  red->SetColor(Color(1, 0, 0, 1));
  red->SetEnableInstancing(true);
  MeshPtr cube = Mesh::CreateCube(Vec3(1.0f));
  const Vec3 left(-8, 0, 0), right(8, 0, 0), top(0, 8, 0);
  auto screen = [&](Vec3 world) {
    const Vec3 p = cam->WorldToScreenPoint(world);
    return Vec2(p.x, p.y);
  };
  auto redAt = [&](const Picture& p, Vec3 world) { return Near(At(p, screen(world)), Color(1, 0, 0, 1)); };
  MeshRenderer* lone = s.AddCube(left, red, cube);
  s.rt->Step();
  {
    const Picture p = s.driver->CaptureFrame();
    EXPECT_TRUE(redAt(p, left));
    EXPECT_FALSE(redAt(p, right));
  }
  lone->transform().SetPosition(right);  // its old group empties
  s.rt->Step();
  {
    const Picture p = s.driver->CaptureFrame();
    EXPECT_FALSE(redAt(p, left));
    EXPECT_TRUE(redAt(p, right));
  }
  MeshRenderer* added = s.AddCube(top, red, cube);
  lone->gameObject().SetActive(false);
  s.rt->Step();
  {
    const Picture p = s.driver->CaptureFrame();
    EXPECT_TRUE(redAt(p, top));
    EXPECT_FALSE(redAt(p, right));
  }
  GameObject::Destroy(&added->gameObject());
  lone->gameObject().SetActive(true);
  s.rt->Step();
  s.rt->Step();
  const Picture p = s.driver->CaptureFrame();
  EXPECT_FALSE(redAt(p, top));
  EXPECT_TRUE(redAt(p, right));
}

// The frame's scene is smoothed: a turned square's slanted edges blend with the backdrop, while
// flat areas (inside the square, the backdrop) keep their exact colours.
TEST(DesktopRender, FrameEdgesAreSmoothedAndFlatAreasKeepTheirColour) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera();
  auto green = Material::Create(ShaderKind::Unlit, "green");
  green->SetColor(Color(0, 1, 0, 1));
  GameObject* q = GameObject::Create("Square");
  q->transform().SetRotation(QuatFromEulerDegrees(Vec3(0, 0, 30)));
  q->AddComponent<MeshRenderer>(Mesh::CreateQuad(Vec2(3.0f)), green);
  s.rt->Step();
  const Picture p = s.driver->CaptureFrame();
  EXPECT_TRUE(Near(p.GetPixel(p.Width() / 2, p.Height() / 2), Color(0, 1, 0, 1), 0.004f));
  EXPECT_TRUE(Near(p.GetPixel(3, 3), kBackground, 0.004f));
  int blended = 0;
  for (const Color& c : p.GetPixels())
    if (c.g > 0.15f && c.g < 0.85f) ++blended;
  EXPECT_GT(blended, p.Height() / 2) << "the square's edges are staircases";
}

TEST(DesktopRender, TransparentDrawsOverOpaqueAndCanvasGroupFades) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera();
  auto opaque = Material::Create(ShaderKind::Unlit, "white");
  auto cover = Material::Create(ShaderKind::TransparentUnlit, "cover");
  cover->SetColor(Color(0, 0, 0, 0.5f));
  // The transparent quad is created first and lies in front: it must still blend over the cube.
  GameObject* q = GameObject::Create("Cover");
  q->transform().SetPosition(Vec3(0, 0, -1));
  q->AddComponent<MeshRenderer>(Mesh::CreateQuad(Vec2(3.0f)), cover);
  s.AddCube(Vec3(0), opaque);

  Canvas* canvas = CreateCanvas("Canvas");
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->SetScaleFactor(1.0f);
  GameObject* panel = CreateUiObject("Panel", &canvas->transform());
  panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* r = panel->GetComponent<RectTransform>();
  r->SetAnchors(Vec2(0), Vec2(0));
  r->SetPivot(Vec2(0));
  r->SetAnchoredPosition(Vec2(0, 0));
  r->SetSizeDelta(Vec2(100, 100));
  panel->AddComponent<Image>()->SetColor(Color(1, 0, 0, 1));
  s.rt->Step();
  const Picture p = s.driver->CaptureFrame();
  EXPECT_TRUE(Near(At(p, Vec2(270, 480)), Color(0.5f, 0.5f, 0.5f, 1), 0.05f));
  EXPECT_TRUE(Near(At(p, Vec2(50, 50)), Color(0.5f, 0, 0.2f, 1), 0.05f));
}

TEST(DesktopRender, ALineUnderASeeThroughSurfaceIsTintedByItAndAnotherIsDrawnOverIt) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  Camera* cam = s.AddCamera();
  s.AddCube(Vec3(0), Material::Create(ShaderKind::Unlit, "white"));
  // Two red lines in front of the cube, behind a half-black see-through quad.
  Vec3 at[2] = {Vec3(-0.25f, 0, -0.7f), Vec3(0.25f, 0, -0.7f)};
  for (int i = 0; i < 2; ++i) {
    GameObject* o = GameObject::Create("Line");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPoints({at[i] + Vec3(0, -0.4f, 0), at[i] + Vec3(0, 0.4f, 0)});
    line->startWidth = line->endWidth = 0.2f;
    line->startColor = line->endColor = Color(1, 0, 0, 1);
    line->underSeeThrough = i == 0;
  }
  auto cover = Material::Create(ShaderKind::TransparentUnlit, "cover");
  cover->SetColor(Color(0, 0, 0, 0.5f));
  GameObject* q = GameObject::Create("Cover");
  q->transform().SetPosition(Vec3(0, 0, -1));
  q->AddComponent<MeshRenderer>(Mesh::CreateQuad(Vec2(3.0f)), cover);
  s.rt->Step();
  const Picture p = s.driver->CaptureFrame();
  EXPECT_TRUE(Near(At(p, Vec2(cam->WorldToScreenPoint(at[0]))), Color(0.5f, 0, 0, 1), 0.06f)) << "under the quad";
  EXPECT_TRUE(Near(At(p, Vec2(cam->WorldToScreenPoint(at[1]))), Color(1, 0, 0, 1), 0.06f)) << "over the quad";
  // The quad still covers the cube beside the lines.
  EXPECT_TRUE(Near(At(p, Vec2(cam->WorldToScreenPoint(Vec3(0, 0.45f, -0.5f)))), Color(0.5f, 0.5f, 0.5f, 1), 0.06f));
}

// A plain panel over the whole screen at full strength (a fade at its darkest) hides the scene,
// which is then not drawn at all; as soon as it lets the scene through, the scene is drawn again.
TEST(DesktopRender, AFullScreenCoverLeavesTheSceneUndrawnUntilItFades) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera();
  s.AddCube(Vec3(0), Material::Create(ShaderKind::Unlit, "white"));
  Canvas* canvas = CreateCanvas("Canvas");
  GameObject* panel = CreateUiObject("Fade", &canvas->transform());
  auto* r = panel->GetComponent<RectTransform>();
  r->SetAnchors(Vec2(0), Vec2(1));
  r->SetSizeDelta(Vec2(0));
  Image* fade = panel->AddComponent<Image>();
  fade->SetColor(Color(0.2f, 0.6f, 0.2f, 1.0f));
  s.rt->Step();
  Picture p = s.driver->CaptureFrame();
  EXPECT_TRUE(Near(At(p, Vec2(270, 480)), Color(0.2f, 0.6f, 0.2f, 1), 0.02f));
  EXPECT_TRUE(Near(At(p, Vec2(5, 5)), Color(0.2f, 0.6f, 0.2f, 1), 0.02f));
  EXPECT_EQ(s.driver->stats().triangles, 0) << "the hidden cube was drawn";
  EXPECT_EQ(s.driver->stats().drawCalls, 1);

  fade->SetColor(Color(0.2f, 0.6f, 0.2f, 0.5f));
  s.rt->Step();
  p = s.driver->CaptureFrame();
  EXPECT_GT(s.driver->stats().triangles, 0);
  EXPECT_TRUE(Near(At(p, Vec2(270, 480)), Color(0.6f, 0.8f, 0.6f, 1), 0.05f)) << "the cube shows through";
  EXPECT_TRUE(Near(At(p, Vec2(5, 5)), Color(0.1f, 0.3f, 0.3f, 1), 0.05f)) << "the background shows through";
}

// A scene in which only a material changes (a pulsing highlight) is kept as a picture: the frames
// after draw only that material's meshes over it, yet every other change still shows at once.
TEST(DesktopRender, AStillSceneIsKeptAndOnlyThePulsingMaterialIsDrawnAgain) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  Camera* cam = s.AddCamera();
  auto board = Material::Create(ShaderKind::Unlit, "board");
  auto side = Material::Create(ShaderKind::Unlit, "side");
  side->SetColor(Color(1, 0, 0, 1));
  auto pulse = Material::Create(ShaderKind::TransparentUnlit, "pulse");
  const Vec3 centre(0, 0, 0), right(1.8f, 0, 0);
  s.AddCube(centre, board);
  MeshRenderer* sideCube = s.AddCube(right, side);
  GameObject* q = GameObject::Create("Pulse");
  q->transform().SetPosition(Vec3(0, 0, -1));
  q->AddComponent<MeshRenderer>(Mesh::CreateQuad(Vec2(0.5f)), pulse);

  Canvas* canvas = CreateCanvas("Canvas");
  canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  canvas->SetScaleFactor(1.0f);
  GameObject* badge = CreateUiObject("Badge", &canvas->transform());
  auto* rect = badge->GetComponent<RectTransform>();
  rect->SetAnchors(Vec2(0), Vec2(0));
  rect->SetPivot(Vec2(0));
  rect->SetAnchoredPosition(Vec2(10, 10));
  rect->SetSizeDelta(Vec2(60, 60));
  Image* badgeImage = badge->AddComponent<Image>();
  badgeImage->SetColor(Color(0, 1, 0, 1));

  auto at = [&](const Picture& p, Vec3 world) { return At(p, Vec2(cam->WorldToScreenPoint(world))); };
  // Black at alpha a over the white board leaves 1 - a of white.
  auto step = [&](float alpha) {
    pulse->SetColor(Color(0, 0, 0, alpha));
    NoteVisibleChange();  // as the tween that drives a pulse does
    s.rt->Step();
    return s.driver->CaptureFrame();
  };
  for (float a : {0.2f, 0.4f, 0.6f}) {
    const Picture p = step(a);
    EXPECT_TRUE(Near(at(p, centre + Vec3(0, 0, -1)), Color(1 - a, 1 - a, 1 - a, 1), 0.03f)) << "alpha " << a;
    EXPECT_TRUE(Near(at(p, right + Vec3(0.3f, 0.3f, -0.5f)), Color(1, 0, 0, 1), 0.02f)) << "alpha " << a;
    EXPECT_TRUE(Near(at(p, centre + Vec3(-0.4f, 0.4f, -0.5f)), Color::White(), 0.02f)) << "alpha " << a;
    EXPECT_TRUE(Near(At(p, Vec2(40, 40)), Color(0, 1, 0, 1), 0.02f)) << "alpha " << a;
  }
  // Kept: only the pulsing quad's two triangles went out.
  EXPECT_EQ(s.driver->stats().triangles, 2);

  // Another material, the interface and a move each show in the next frame.
  side->SetColor(Color(0, 0, 1, 1));
  Picture p = step(0.5f);
  EXPECT_TRUE(Near(at(p, right + Vec3(0.3f, 0.3f, -0.5f)), Color(0, 0, 1, 1), 0.02f)) << "a still material changed";
  EXPECT_TRUE(Near(at(p, centre + Vec3(0, 0, -1)), Color(0.5f, 0.5f, 0.5f, 1), 0.03f));
  // The cube's material, now drawn every frame, goes back into the picture once it stands still.
  for (int i = 0; i < 32; ++i) p = step(0.3f);
  EXPECT_EQ(s.driver->stats().triangles, 2) << "the picture is kept again";
  EXPECT_TRUE(Near(at(p, right + Vec3(0.3f, 0.3f, -0.5f)), Color(0, 0, 1, 1), 0.02f));
  badgeImage->SetColor(Color(1, 1, 0, 1));
  p = step(0.4f);
  EXPECT_TRUE(Near(At(p, Vec2(40, 40)), Color(1, 1, 0, 1), 0.02f)) << "the interface changed";
  EXPECT_TRUE(Near(at(p, centre + Vec3(0, 0, -1)), Color(0.6f, 0.6f, 0.6f, 1), 0.03f));
  sideCube->transform().SetPosition(Vec3(-1.8f, 0, 0));
  p = step(0.2f);
  EXPECT_TRUE(Near(at(p, Vec3(-1.5f, 0.3f, -0.5f)), Color(0, 0, 1, 1), 0.02f)) << "moved to the left";
  EXPECT_TRUE(Near(at(p, right + Vec3(0.3f, 0.3f, -0.5f)), kBackground, 0.02f)) << "gone from the right";
  cam->transform().SetPosition(Vec3(0, 1.0f, -5));
  p = step(0.2f);
  EXPECT_TRUE(Near(at(p, centre + Vec3(0, 0, -1)), Color(0.8f, 0.8f, 0.8f, 1), 0.03f)) << "the camera moved";
  EXPECT_TRUE(Near(at(p, Vec3(0, 0.9f, -0.5f)), kBackground, 0.02f)) << "above the board after the camera moved";
}

TEST(DesktopRender, FreeTypeMeasurerIsInstalledAndWraps) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  const Vec2 small = MeasureText("Hello world", 20, false, 0);
  const Vec2 large = MeasureText("Hello world", 40, false, 0);
  EXPECT_NE(small, EstimateTextSize("Hello world", 20, 0)) << "the fallback estimate is still in use";
  EXPECT_NEAR(large.x, 2 * small.x, 2.0f);
  EXPECT_GT(MeasureText("Hello world", 20, true, 0).x, small.x);
  const Vec2 wrapped = MeasureText("Hello world", 20, false, small.x * 0.7f);
  EXPECT_LE(wrapped.x, small.x * 0.7f);
  EXPECT_NEAR(wrapped.y, 2 * small.y, 0.5f);
}

// Ideographs the Latin face lacks are drawn from the fallback face: two different characters
// draw different pictures (a missing glyph would draw the same box twice) with ink of their own.
TEST(DesktopRender, JapaneseTextIsDrawnFromTheFallbackFace) {
  REQUIRE_DISPLAY();
  DesktopScene s;
  ASSERT_TRUE(s.opened);
  s.AddCamera();
  Canvas* canvas = CreateCanvas("Canvas");
  auto add = [&](const char* words, float x) {
    GameObject* o = CreateUiObject(words, &canvas->transform());
    auto* r = o->GetComponent<RectTransform>();
    r->SetAnchoredPosition(Vec2(x, 0));
    r->SetSizeDelta(Vec2(240, 240));
    Text* t = o->AddComponent<Text>();
    t->fontSize = 160;
    t->alignment = TextAnchor::MiddleCenter;
    t->SetText(words);
    return r;
  };
  RectTransform* sun = add("\xE6\x97\xA5", -200);   // 日
  RectTransform* book = add("\xE6\x9C\xAC", 200);   // 本
  s.rt->Step();
  const Picture p = s.driver->CaptureFrame();
  // Ink (pixels much lighter than the background) of each box, cell by cell.
  auto ink = [&](RectTransform* r) {
    const Rect box = r->screenRect();
    std::vector<bool> lit;
    for (int y = 0; y < static_cast<int>(box.height); ++y)
      for (int x = 0; x < static_cast<int>(box.width); ++x)
        lit.push_back(At(p, Vec2(box.x + x, box.y + y)).g > 0.5f);
    return lit;
  };
  const std::vector<bool> a = ink(sun), b = ink(book);
  ASSERT_EQ(a.size(), b.size());
  size_t litA = 0, litB = 0, differ = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    litA += a[i];
    litB += b[i];
    differ += a[i] != b[i];
  }
  EXPECT_GT(litA, a.size() / 20) << "日 drew no ink";
  EXPECT_GT(litB, b.size() / 20) << "本 drew no ink";
  EXPECT_GT(differ, std::min(litA, litB) / 2) << "both drew the same picture";
}

}  // namespace
