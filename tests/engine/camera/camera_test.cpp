// The run's cameras: picture files played as a camera on the game clock, the Video4Linux device
// scan, no camera at all, and the camera texture that game code shows.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <filesystem>
#include <atomic>
#include <fstream>
#include <thread>

#include "engine/camera/camera.h"
#include "engine/camera/camera_texture.h"
#include "engine/camera/frame_exchange.h"
#include "engine/camera/rgb_frame.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

namespace fs = std::filesystem;

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "facet_camera_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The installed cameras are global state; clearing them keeps one test's pictures out of the
    // next, such as the test that expects no camera.
    engine::SetCameras(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// A picture whose every pixel holds `shade` in red, saved as `name` in `folder` (default: dir_).
  fs::path WritePicture(const std::string& name, int w, int h, float shade, fs::path folder = {}) {
    engine::Picture p(w, h);
    // Red tells one picture from another, while green grows with x and blue with y, so a mirrored
    // or flipped frame differs from the file.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.SetPixel(x, y, engine::Color(shade, x / float(w), y / float(h), 1.0f));
    const fs::path path = (folder.empty() ? dir_ : folder) / name;
    EXPECT_TRUE(p.SavePng(path));
    return path;
  }
  fs::path dir_;
};

TEST_F(CameraTest, PictureFileIsTheOneCameraAndItsFrameKeepsTheRowOrder) {
  const fs::path file = WritePicture("frame.png", 8, 6, 0.6f);
  std::string error;
  auto cameras = engine::CreatePictureFileCamera(file, &error);
  ASSERT_NE(cameras, nullptr) << error;
  ASSERT_EQ(cameras->Devices().size(), 1u);
  EXPECT_EQ(cameras->Devices()[0].name, "frame.png");
  // The only device has index 0, so 1 is the first index out of range and gives null.
  EXPECT_EQ(cameras->Open(1, {}, &error), nullptr);

  auto stream = cameras->Open(0, {}, &error);
  ASSERT_NE(stream, nullptr);
  engine::Picture frame;
  ASSERT_TRUE(stream->TakeFrame(frame));
  EXPECT_EQ(frame.Width(), 8);
  EXPECT_EQ(frame.Height(), 6);
  // The frame is compared with the file as read back, not with the floats it was made from, so
  // rounding in the PNG cannot fail the test.
  const engine::PicturePtr original = engine::Picture::LoadPng(file);
  EXPECT_EQ(frame.GetPixels(), original->GetPixels());
  EXPECT_FALSE(stream->TakeFrame(frame)) << "one picture is one frame";
  stream->Stop();
  EXPECT_FALSE(stream->isPlaying());
}

TEST_F(CameraTest, APhonePhotoPlaysUpright) {
  // 16 x 8 stored, tagged to be turned a quarter clockwise (EXIF orientation 6): 8 x 16 on show.
  std::vector<uint8_t> rgb(16 * 8 * 3, 200);
  tjhandle handle = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  ASSERT_EQ(tjCompress2(handle, rgb.data(), 16, 0, 8, TJPF_RGB, &jpeg, &size, TJSAMP_444, 90, 0), 0);
  const char exif[] = {'\xff', '\xe1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 0x2a, 0, 8, 0, 0, 0, 1, 0,
                       0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
  {
    std::ofstream out(dir_ / "phone.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(jpeg), 2);
    out.write(exif, sizeof exif);
    out.write(reinterpret_cast<const char*>(jpeg) + 2, static_cast<std::streamsize>(size - 2));
  }
  tjFree(jpeg);
  tjDestroy(handle);
  std::string error;
  auto cameras = engine::CreatePictureFileCamera(dir_ / "phone.jpg", &error);
  ASSERT_NE(cameras, nullptr) << error;
  auto stream = cameras->Open(0, {}, &error);
  engine::Picture frame;
  ASSERT_TRUE(stream->TakeFrame(frame));
  EXPECT_EQ(frame.Width(), 8);
  EXPECT_EQ(frame.Height(), 16);
}

TEST_F(CameraTest, FolderPlaysItsPicturesInNameOrderAtTheRequestedRate) {
  const fs::path folder = dir_ / "frames";
  fs::create_directories(folder);
  // Written as b, a, c, so the order of creation differs from the order of names; the shades 0.0,
  // 0.2 and 0.4 then tell which file was shown.
  WritePicture("b.png", 4, 4, 0.2f, folder);
  WritePicture("a.png", 4, 4, 0.0f, folder);
  WritePicture("c.png", 4, 4, 0.4f, folder);
  std::ofstream(folder / "notes.txt") << "not a frame";
  fs::create_directories(folder / "d.png");  // a folder with a picture's name is no frame

  engine::Runtime runtime;  // a simulated clock of 1/30 s steps
  std::string error;
  auto cameras = engine::CreatePictureFileCamera(folder, &error);
  ASSERT_NE(cameras, nullptr) << error;
  engine::CameraRequest request;
  request.fps = 10;  // a new frame every third game frame
  auto stream = cameras->Open(0, request, &error);
  ASSERT_NE(stream, nullptr);
  std::vector<float> shown;
  engine::Picture frame;
  // A frame is asked for before each step, so the first comes at time 0. At 10 frames a second one
  // lasts 0.1 s, or three steps of 1/30 s: frames arrive at i = 0, 3, 6 and 9, and the fourth is
  // a.png again.
  for (int i = 0; i < 12; ++i) {
    if (stream->TakeFrame(frame)) shown.push_back(frame.GetPixel(0, 0).r);
    runtime.Step();
  }
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_NEAR(shown[0], 0.0f, 0.01f);
  EXPECT_NEAR(shown[1], 0.2f, 0.01f);
  EXPECT_NEAR(shown[2], 0.4f, 0.01f);
  EXPECT_NEAR(shown[3], 0.0f, 0.01f) << "the folder loops";
}

TEST_F(CameraTest, PictureFileCameraRefusesWhatHoldsNoPicture) {
  std::ofstream(dir_ / "broken.png") << "not a png";
  std::string error;
  EXPECT_EQ(engine::CreatePictureFileCamera(dir_ / "missing.png", &error), nullptr);
  EXPECT_NE(error.find("missing.png"), std::string::npos);
  EXPECT_EQ(engine::CreatePictureFileCamera(dir_ / "broken.png", &error), nullptr);
  EXPECT_EQ(engine::CreatePictureFileCamera(dir_, &error), nullptr);
  EXPECT_NE(error.find("holds no readable PNG or JPEG"), std::string::npos);
}

TEST_F(CameraTest, DeviceScanSkipsNodesThatAreNoCaptureDevices) {
  std::ofstream(dir_ / "video0") << "a plain file";
  std::ofstream(dir_ / "video1x") << "not a device name";
  std::ofstream(dir_ / "audio0") << "not a video node";
  // The scan looks in the folder it is given. Here video0 has a fitting name but is a regular
  // file, and the other two fail by name. The result is still an object with an empty list, not
  // null, so Open can report the missing index.
  auto cameras = engine::CreateVideoDeviceCameras(dir_);
  EXPECT_TRUE(cameras->Devices().empty());
  std::string error;
  EXPECT_EQ(cameras->Open(0, {}, &error), nullptr);
  EXPECT_NE(error.find("no camera 0"), std::string::npos);
}

TEST_F(CameraTest, TextureWithoutACameraStaysEmptyAndSaysWhy) {
  engine::LogCapture log;
  engine::CameraTexture texture(48, 48, 30);
  EXPECT_FALSE(texture.Play());
  EXPECT_FALSE(texture.isPlaying());
  EXPECT_FALSE(texture.Update());
  EXPECT_EQ(texture.width(), 0);
  EXPECT_TRUE(log.ContainsFragment("The camera does not start"));
}

TEST_F(CameraTest, TextureKeepsOnePictureAcrossFramesAndItsLastFrameAfterStop) {
  const fs::path file = WritePicture("frame.png", 6, 4, 0.8f);
  std::string error;
  engine::SetCameras(engine::CreatePictureFileCamera(file, &error));
  engine::CameraTexture texture(48, 48, 30);
  ASSERT_TRUE(texture.Play());
  const engine::Picture* picture = texture.picture().get();
  // Taken before Update, so a changed number shows that the frame was written into the same
  // picture object. Code holding that picture sees new frames without fetching it again.
  const uint64_t revision = picture->Revision();
  ASSERT_TRUE(texture.Update());
  EXPECT_EQ(texture.picture().get(), picture);
  EXPECT_NE(picture->Revision(), revision);
  // The width is that of the 6 x 4 file, not the 48 given to the constructor.
  EXPECT_EQ(texture.width(), 6);
  texture.Stop();
  EXPECT_FALSE(texture.isPlaying());
  EXPECT_EQ(texture.width(), 6) << "a stopped camera keeps its last frame";
}

TEST(FrameExchangeTest, TheMainThreadNeverSeesAHalfWrittenFrame) {
  // A worker publishes frames as fast as it can, each of one shade and of alternating sizes; every
  // frame taken must be whole: one size, one shade, shades only growing.
  engine::FrameExchange exchange;
  std::atomic<bool> done{false};
  constexpr int kFrames = 3000;
  std::thread worker([&] {
    std::vector<uint32_t> back;
    for (int k = 1; k <= kFrames; ++k) {
      const int w = k % 2 ? 16 : 8, h = k % 2 ? 8 : 16;
      back.assign(static_cast<size_t>(w) * h, static_cast<uint32_t>(k));  // red and green hold k
      exchange.Publish(back, w, h);
    }
    done = true;
  });
  engine::Picture frame;
  int taken = 0;
  uint32_t last = 0;
  for (;;) {
    const bool finished = done.load();
    if (!exchange.Take(frame)) {
      if (finished) break;
      continue;
    }
    ++taken;
    ASSERT_NE(frame.Bytes(), nullptr);
    const uint32_t shade = frame.Bytes()[0];
    EXPECT_GE(shade, last);
    last = shade;
    EXPECT_EQ(frame.Width() * frame.Height(), 128);
    bool whole = true;
    for (int k = 0; k < 128; ++k) whole = whole && frame.Bytes()[k] == shade;
    EXPECT_TRUE(whole) << "frame of shade " << shade;
  }
  worker.join();
  EXPECT_GT(taken, 0);
  EXPECT_EQ(last, static_cast<uint32_t>(kFrames)) << "the last frame published is the last one taken";
}

// The worker's packing of an RGB frame: rows turned over (the picture's row 0 is the bottom one),
// the padding at the end of each row skipped, every pixel opaque; and the picture reads it back.
TEST(RgbFrame, PacksRowsBottomUpIntoOpaqueWords) {
  const std::vector<uint8_t> rgb = {
      10, 20, 30, 40, 50, 60, 0xee, 0xee,  // top row, then two bytes of padding
      70, 80, 90, 255, 0, 128, 0xee, 0xee,  // bottom row
  };
  std::vector<uint32_t> words(1, 7u);
  engine::RgbFrameToWords(rgb.data(), 2, 2, 8, words);
  EXPECT_EQ(words, (std::vector<uint32_t>{0xff5a5046u, 0xff8000ffu, 0xff1e140au, 0xff3c3228u}));
  engine::Picture p;
  ASSERT_TRUE(p.SwapBytes(words, 2, 2));
  EXPECT_EQ(p.GetPixel(1, 0), engine::Color::FromBytes(255, 0, 128));
  EXPECT_EQ(p.GetPixel(0, 1), engine::Color::FromBytes(10, 20, 30));
}

// An 8-bit picture reads its words as colours one by one, turns them all into colours only when
// asked for all of them, and becomes a picture of colours at the first write.
TEST(PictureSwap, EightBitWordsAreReadAsColoursAndAWriteTurnsThemIntoColours) {
  engine::Picture p(1, 1);
  // Bottom row: red, then half-transparent grey; top row: blue, white.
  std::vector<uint32_t> words = {0xff0000ffu, 0x80404040u, 0xffff0000u, 0xffffffffu};
  const uint64_t revision = p.Revision();
  ASSERT_TRUE(p.SwapBytes(words, 2, 2));
  EXPECT_EQ(words.size(), 0u) << "the old words come back for reuse";
  EXPECT_NE(p.Revision(), revision);
  ASSERT_NE(p.Bytes(), nullptr);
  EXPECT_EQ(p.Bytes()[1], 0x80404040u);
  EXPECT_EQ(p.GetPixel(0, 0), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(p.GetPixel(1, 0), engine::Color::FromBytes(0x40, 0x40, 0x40, 0x80));
  EXPECT_EQ(p.GetPixel(0, 1), engine::Color(0, 0, 1, 1));
  EXPECT_EQ(p.GetPixel(5, 5), engine::Color::White()) << "reads past the edge clamp";
  const engine::Picture copy = p;
  EXPECT_EQ(copy.GetPixel(1, 0), engine::Color::FromBytes(0x40, 0x40, 0x40, 0x80));
  const std::vector<engine::Color> all = p.GetPixels();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], engine::Color(0, 0, 1, 1));
  EXPECT_EQ(all[3], engine::Color::White());
  p.SetPixel(1, 1, engine::Color(0, 1, 0, 1));
  EXPECT_EQ(p.Bytes(), nullptr);
  EXPECT_EQ(p.GetPixel(0, 0), engine::Color(1, 0, 0, 1)) << "the other pixels stay";
  EXPECT_EQ(p.GetPixel(1, 1), engine::Color(0, 1, 0, 1));
  // Words that do not fit the size change nothing.
  std::vector<uint32_t> wrong(3);
  EXPECT_FALSE(p.SwapBytes(wrong, 2, 2));
  EXPECT_EQ(p.Bytes(), nullptr);
  // New words after colours, then colours again.
  std::vector<uint32_t> again = {0xff00ff00u};
  ASSERT_TRUE(p.SwapBytes(again, 1, 1));
  EXPECT_EQ(p.GetPixels().front(), engine::Color(0, 1, 0, 1));
  ASSERT_TRUE(p.SetPixels({engine::Color(0.5f, 0.5f, 0.5f, 1)}));
  EXPECT_EQ(p.Bytes(), nullptr);
  EXPECT_EQ(p.GetPixel(0, 0), engine::Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(PictureSwap, ExchangesBuffersOnlyWhenTheSizeFits) {
  engine::Picture p(2, 2);
  // Six pixels fit 3 x 2, so the swap succeeds and hands back the four of the old 2 x 2 picture.
  // Five pixels do not fit, and then both the vector and the picture stay as they were.
  std::vector<engine::Color> pixels(6, engine::Color::White());
  const uint64_t revision = p.Revision();
  ASSERT_TRUE(p.SwapPixels(pixels, 3, 2));
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.GetPixel(2, 1), engine::Color::White());
  EXPECT_EQ(pixels.size(), 4u) << "the old buffer comes back for reuse";
  EXPECT_NE(p.Revision(), revision);
  std::vector<engine::Color> wrong(5);
  EXPECT_FALSE(p.SwapPixels(wrong, 3, 2));
  EXPECT_EQ(wrong.size(), 5u);
  EXPECT_EQ(p.Width(), 3);
}

}  // namespace
