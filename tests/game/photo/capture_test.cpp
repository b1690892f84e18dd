// DiamondCapture in a headless run with a picture file as the camera: the reduced picture it shows
// is exactly the frame reduction of the camera picture, a frame smaller than the picture leaves it
// alone, and the S and L keys store and read back the photo library.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/camera/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_renderer.h"
#include "engine/storage/data_folder.h"
#include "game/photo/diamond_capture.h"
#include "game/photo/frame_reduction.h"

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

  /// Starts a runtime with the picture file as the camera and a capture of `size`.
  facet::DiamondCapture* StartCapture(int size) {
    std::string error;
    engine::SetCameras(engine::CreatePictureFileCamera(dir_ / "frame.png", &error));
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
  const engine::PicturePtr frame = WriteFrame(640, 480);
  facet::DiamondCapture* capture = StartCapture(48);
  runtime_->Step();
  const engine::Picture& shown = *capture->targetTexture();
  ASSERT_EQ(shown.Width(), 48);
  engine::Picture expected(48, 48);
  ASSERT_TRUE(facet::UpdateTexture(*frame, expected));
  EXPECT_EQ(shown.GetPixels(), expected.GetPixels());
  EXPECT_EQ(shown.filterMode, engine::FilterMode::Point);
  EXPECT_EQ(capture->target->material()->mainTexture(), capture->targetTexture());
  // The live material shows the camera picture, scaled to the frame's aspect.
  auto* live = capture->gameObject().GetComponentInChildren<engine::MeshRenderer>();
  EXPECT_EQ(live->material()->mainTexture(), capture->camTexture()->picture());
  EXPECT_FLOAT_EQ(live->material()->mainTextureScale().x, 480.0f / 640.0f);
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

TEST_F(CaptureTest, LogsEachCameraDeviceOnStart) {
  WriteFrame(16, 16);
  engine::LogCapture log;
  StartCapture(4);
  EXPECT_TRUE(log.Contains("0) frame.png, front facing: False"));
}

}  // namespace
