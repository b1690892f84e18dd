// DiamondCapture in a headless run with a picture file as the camera: the reduced picture it shows
// is exactly the frame reduction of the camera picture, made once per camera frame; a frame smaller
// than the picture leaves it alone, the S and L keys store and read back the photo library, and
// nothing is stored without a camera picture or from a frame of one flat colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/data_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "game/photo/diamond_capture.h"
#include "game/photo/flat_picture.h"
#include "tests/support/seven_colour_frame.h"

namespace {

namespace fs = std::filesystem;

class CaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_capture_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    engine::SetDataFolder(dir_);
  }
  void TearDown() override {
    runtime_.reset();
    engine::SetCameras(nullptr);
    engine::SetDataFolder({});
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// A frame of many colours: smooth ramps with a stripe pattern.
  engine::PicturePtr WriteFrame(int w, int h) {
    auto p = std::make_shared<engine::Picture>(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        p->SetPixel(x, y, engine::Color(x / float(w), y / float(h), ((x / 7 + y / 5) % 3) / 2.0f, 1.0f));
    EXPECT_TRUE(p->SavePng(dir_ / "frame.png"));
    return engine::Picture::LoadPng(dir_ / "frame.png");
  }

  /// The seven-colour frame (see tests/support) as the camera's picture file.
  void WriteSevenColourFrame(int w, int h) {
    ASSERT_TRUE(facet::testing::SevenColourFrame(w, h).SavePng(dir_ / "frame.png"));
  }
  /// The reduction of a 640 x 480 seven-colour frame to 48 x 48: pixel (i, j) is frame pixel
  /// (80 + 10 i, 10 j) raised in saturation, as worked out by hand.
  static void ExpectReducedSevenColourFrame(const engine::Picture& shown) {
    ASSERT_EQ(shown.Width(), 48);
    ASSERT_EQ(shown.Height(), 48);
    for (int j = 0; j < 48; ++j)
      for (int i = 0; i < 48; ++i) {
        const engine::Color want = facet::testing::SevenColourTable()[facet::testing::SevenColourIndex(80 + 10 * i, 10 * j)].reduced;
        const engine::Color got = shown.GetPixel(i, j);
        ASSERT_TRUE(std::abs(got.r - want.r) < 1e-5f && std::abs(got.g - want.g) < 1e-5f && std::abs(got.b - want.b) < 1e-5f)
            << "at " << i << "," << j << ": (" << got.r << ", " << got.g << ", " << got.b << ") for (" << want.r << ", "
            << want.g << ", " << want.b << ")";
      }
  }

  /// A frame of one colour with +-`noise` levels of grain on every channel.
  void WriteFlatFrame(int w, int h, int noise) {
    engine::Picture p(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int d = ((x * 7 + y * 13) % (2 * noise + 1)) - noise;
        p.SetPixel(x, y, engine::Color::FromBytes(20 + d, 18 + d, 24 - d, 255));
      }
    ASSERT_TRUE(p.SavePng(dir_ / "frame.png"));
  }
  void PressS() {
    runtime_->input().InjectKey(engine::Key::S, true);
    runtime_->Step();
    runtime_->input().InjectKey(engine::Key::S, false);
    runtime_->Step();
  }
  size_t StoredFiles() const {
    std::error_code ec;
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_ / "DiamondPhotos", ec)) ++n;
    return n;
  }

  /// Starts a runtime with the picture file as the camera (none when `withCamera` is false) and a
  /// capture of `size`.
  facet::DiamondCapture* StartCapture(int size, bool withCamera = true) {
    std::string error;
    if (withCamera) engine::SetCameras(engine::CreatePictureFileCamera(dir_ / "frame.png", &error));
    runtime_ = std::make_unique<engine::Runtime>();
    engine::GameObject* o = engine::GameObject::Create("Capture");
    engine::GameObject* live = engine::GameObject::Create("Live", &o->transform());
    live->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), engine::Material::Create());
    engine::GameObject* shown = engine::GameObject::Create("Reduced");
    auto* target = shown->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), engine::Material::Create());
    auto* capture = o->AddComponent<facet::DiamondCapture>();
    capture->size = size;
    capture->target = target;
    runtime_->Step();
    return capture;
  }

  fs::path dir_;
  std::unique_ptr<engine::Runtime> runtime_;
};

TEST_F(CaptureTest, ShowsExactlyTheFrameReductionOfTheCameraPicture) {
  WriteSevenColourFrame(640, 480);
  facet::DiamondCapture* capture = StartCapture(48);
  runtime_->Step();
  const engine::Picture& shown = *capture->targetTexture();
  ExpectReducedSevenColourFrame(shown);
  EXPECT_EQ(shown.filterMode, engine::FilterMode::Point);
  EXPECT_EQ(capture->target->material()->mainTexture(), capture->targetTexture());
  // The live material shows the camera picture, scaled to the frame's aspect.
  auto* live = capture->gameObject().GetComponentInChildren<engine::MeshRenderer>();
  EXPECT_EQ(live->material()->mainTexture(), capture->camTexture()->picture());
  EXPECT_FLOAT_EQ(live->material()->mainTextureScale().x, 480.0f / 640.0f);
}

TEST_F(CaptureTest, ReducesOnlyANewCameraFrame) {
  WriteSevenColourFrame(640, 480);                     // one picture: a single camera frame
  facet::DiamondCapture* capture = StartCapture(48);  // its first step takes the frame
  ExpectReducedSevenColourFrame(*capture->targetTexture());
  if (HasFatalFailure()) return;
  const uint64_t reduced = capture->targetTexture()->Revision();
  for (int i = 0; i < 5; ++i) runtime_->Step();
  EXPECT_EQ(capture->targetTexture()->Revision(), reduced) << "the same frame was reduced again";
}

/// Cameras with one device that note what they were asked for and give one frame of a set size.
class OneFrameCameras : public engine::CameraBackend {
 public:
  OneFrameCameras(int width, int height, engine::CameraRequest* asked) : width_(width), height_(height), asked_(asked) {}
  const char* Name() const override { return "one frame"; }
  std::vector<engine::CameraDeviceInfo> Devices() override { return {{"test camera", false}}; }
  std::unique_ptr<engine::CameraStream> Open(int, const engine::CameraRequest& request, std::string*) override {
    *asked_ = request;
    return std::make_unique<Stream>(width_, height_);
  }

 private:
  struct Stream : engine::CameraStream {
    Stream(int w, int h) : width(w), height(h) {}
    bool isPlaying() const override { return true; }
    bool TakeFrame(engine::Picture& frame) override {
      if (given) return false;
      given = true;
      frame = facet::testing::SevenColourFrame(width, height);
      return true;
    }
    void Stop() override {}
    int width, height;
    bool given = false;
  };
  int width_, height_;
  engine::CameraRequest* asked_;
};

TEST_F(CaptureTest, AsksForItsSizeAtThirtyFramesAndFitsTheLivePictureToTheFramesShape) {
  struct Case {
    int width, height;
    float aspect;          ///< width over height, for the on-screen picture's fitter
    float scaleX, offsetX;  ///< of the live mesh's texture: the centred square's share and start
  };
  const Case cases[] = {{640, 480, 4.0f / 3.0f, 0.75f, 0.125f}, {480, 640, 0.75f, 4.0f / 3.0f, 0.0f}, {300, 300, 1.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::CameraRequest asked{0, 0, 0};
    engine::SetCameras(std::make_unique<OneFrameCameras>(c.width, c.height, &asked));
    runtime_ = std::make_unique<engine::Runtime>();
    engine::GameObject* o = engine::GameObject::Create("Capture");
    engine::GameObject* live = engine::GameObject::Create("Live", &o->transform());
    live->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateQuad(), engine::Material::Create());
    engine::GameObject* screen = engine::GameObject::Create("Screen");
    auto* fitter = screen->AddComponent<engine::AspectRatioFitter>();
    auto* capture = o->AddComponent<facet::DiamondCapture>();
    capture->size = 24;
    capture->image_UI = screen->AddComponent<engine::Image>();
    runtime_->Step();
    runtime_->Step();
    EXPECT_EQ(asked.width, 24);
    EXPECT_EQ(asked.height, 24);
    EXPECT_EQ(asked.fps, 30);
    EXPECT_FLOAT_EQ(fitter->aspectRatio, c.aspect);
    const engine::MaterialPtr& material = live->GetComponent<engine::MeshRenderer>()->material();
    EXPECT_FLOAT_EQ(material->mainTextureScale().x, c.scaleX);
    EXPECT_FLOAT_EQ(material->mainTextureScale().y, 1.0f);
    EXPECT_FLOAT_EQ(material->mainTextureOffset().x, c.offsetX);
    runtime_.reset();
  }
}

TEST_F(CaptureTest, AFrameSmallerThanThePictureLeavesItUnchanged) {
  WriteFrame(40, 60);
  facet::DiamondCapture* capture = StartCapture(48);
  runtime_->Step();
  for (const engine::Color& c : capture->targetTexture()->GetPixels()) EXPECT_EQ(c, engine::Color::Clear());
}

TEST_F(CaptureTest, KeysStoreTheReducedPictureAndReadTheLibraryBack) {
  WriteFrame(64, 64);
  facet::DiamondCapture* capture = StartCapture(8);
  runtime_->Step();
  engine::LogCapture log;
  runtime_->input().InjectKey(engine::Key::S, true);
  runtime_->Step();
  runtime_->input().InjectKey(engine::Key::S, false);
  runtime_->Step();
  EXPECT_EQ(capture->savedCount(), 1);
  runtime_->input().InjectKey(engine::Key::L, true);
  runtime_->Step();
  ASSERT_EQ(capture->debugTextures.size(), 1u);
  const engine::Picture& stored = *capture->debugTextures[0];
  ASSERT_EQ(stored.Width(), 8);
  for (size_t i = 0; i < stored.GetPixels().size(); ++i) {
    EXPECT_EQ(stored.GetPixels()[i].R8(), capture->targetTexture()->GetPixels()[i].R8());
  }
}

TEST_F(CaptureTest, AKeyHeldDownActsOnce) {
  WriteFrame(64, 64);
  facet::DiamondCapture* capture = StartCapture(8);
  runtime_->Step();
  runtime_->input().InjectKey(engine::Key::S, true);
  for (int i = 0; i < 6; ++i) runtime_->Step();
  runtime_->input().InjectKey(engine::Key::L, true);
  for (int i = 0; i < 6; ++i) runtime_->Step();
  EXPECT_EQ(capture->savedCount(), 1);
  EXPECT_EQ(StoredFiles(), 1u);
  EXPECT_EQ(capture->debugTextures.size(), 1u);
  // Let go and pressed again: once more.
  runtime_->input().InjectKey(engine::Key::S, false);
  runtime_->Step();
  PressS();
  EXPECT_EQ(capture->savedCount(), 2);
  EXPECT_EQ(StoredFiles(), 2u);
}

TEST_F(CaptureTest, LogsEachCameraDeviceOnStart) {
  WriteFrame(16, 16);
  engine::LogCapture log;
  StartCapture(4);
  EXPECT_TRUE(log.Contains("0) frame.png, front facing: False"));
}

TEST_F(CaptureTest, NothingIsStoredWithoutACameraPictureOrFromAFlatFrame) {
  struct Case {
    const char* name;
    bool camera;
    int noise;  ///< grain of the flat frame; -1 for a frame of many colours
    facet::DiamondCapture::Refusal refusal;
  };
  using R = facet::DiamondCapture::Refusal;
  const Case cases[] = {
      {"no camera", false, -1, R::NoPicture},
      {"covered lens, no grain", true, 0, R::FlatPicture},
      {"covered lens, 3 levels of grain", true, 3, R::FlatPicture},
      {"a picture of many colours", true, -1, R::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.noise >= 0)
      WriteFlatFrame(64, 64, c.noise);
    else
      WriteFrame(64, 64);
    facet::DiamondCapture* capture = StartCapture(8, c.camera);
    runtime_->Step();
    const size_t before = StoredFiles();
    PressS();
    EXPECT_EQ(capture->refusal(), c.refusal);
    EXPECT_EQ(capture->refusalCount(), c.refusal == R::None ? 0 : 1);
    EXPECT_EQ(capture->savedCount(), c.refusal == R::None ? 1 : 0);
    EXPECT_EQ(StoredFiles(), before + (c.refusal == R::None ? 1 : 0));
    EXPECT_FALSE(capture->lastSaveFailed());
    runtime_.reset();
    engine::SetCameras(nullptr);
  }
}

TEST(FlatPicture, SpreadOfEachChannelDecides) {
  struct Case {
    int r0, g0, b0, r1, g1, b1;
    bool flat;
  };
  const Case cases[] = {
      {10, 10, 10, 10, 10, 10, true},   // one colour
      {10, 10, 10, 16, 16, 16, true},   // 6 levels apart on each channel
      {10, 10, 10, 10, 17, 10, false},  // 7 levels on green alone
      {200, 0, 0, 0, 0, 200, false},    // two colours
  };
  for (const Case& c : cases) {
    engine::Picture p(2, 2);
    p.SetPixel(0, 0, engine::Color::FromBytes(c.r0, c.g0, c.b0, 255));
    p.SetPixel(1, 0, engine::Color::FromBytes(c.r0, c.g0, c.b0, 255));
    p.SetPixel(0, 1, engine::Color::FromBytes(c.r1, c.g1, c.b1, 255));
    p.SetPixel(1, 1, engine::Color::FromBytes(c.r1, c.g1, c.b1, 255));
    EXPECT_EQ(facet::IsFlatPicture(p), c.flat) << c.r1 << "," << c.g1 << "," << c.b1;
  }
}

}  // namespace
