// The notice that progress cannot be saved: it appears with the first save the disk refuses,
// takes no taps, and goes once a save succeeds again.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/hud/save_failure_notice.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_save_data.h"

namespace facet {
namespace {

namespace fs = std::filesystem;

// Every file write past `bytes` fails (as on a full disk) while this lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  struct rlimit saved_ {};
};

DiamondSaveData RecordWithPlacements(int count) {
  DiamondSaveData data;
  DiamondLevelState& state = data.GetStateFor("level");
  for (int i = 0; i < count; ++i) state.AddPixelToOrder({i});
  return data;
}

// On a phone-shaped window and on two landscape ones.
class SaveFailureNoticeTest : public ::testing::TestWithParam<engine::Vec2> {};

TEST_P(SaveFailureNoticeTest, ShowsWhileSavesFailAndLetsTapsThrough) {
  std::string pattern = (fs::temp_directory_path() / "facet_notice_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  std::string error;
  auto store = engine::PreferenceStore::Open(dir / "preferences.sqlite3", &error);
  ASSERT_NE(store, nullptr) << error;
  engine::InstallPrefs(std::move(store));

  engine::RuntimeOptions options;
  options.screenWidth = GetParam().x;
  options.screenHeight = GetParam().y;
  engine::Runtime rt(std::move(options));
  SaveFailureNotice* notice = SaveFailureNotice::Create();
  EXPECT_EQ(SaveFailureNotice::Create(), notice);
  DiamondData::SaveLevelData(RecordWithPlacements(10));
  rt.Step();
  EXPECT_FALSE(notice->Showing());

  engine::LogCapture log;
  {
    FileSizeLimit full(static_cast<rlim_t>(fs::file_size(dir / "preferences.sqlite3") + 16 * 1024));
    DiamondData::SaveLevelData(RecordWithPlacements(20000));
  }
  rt.Step();
  ASSERT_TRUE(notice->Showing());
  EXPECT_TRUE(log.ContainsFragment("Progress can't be saved"));
  bool textShown = false;
  for (engine::Text* text : notice->gameObject().GetComponentsInChildren<engine::Text>()) {
    textShown = textShown || text->text() == SaveFailureNotice::kText;
  }
  EXPECT_TRUE(textShown);
  // The strip lies under the game's top controls (back button and progress bar, and the skip
  // button under them: the top 292 of the interface's 1080 x 1920 units, scaled by the geometric
  // mean of the two screen ratios), and a tap on it reaches what lies under it.
  const engine::Vec2 screen = rt.input().screenSize();
  engine::Ui().ForceUpdateCanvases();
  const float scale = std::sqrt(screen.x / 1080.0f * (screen.y / 1920.0f));
  const engine::Transform* strip = notice->transform().Find("SafeArea")->Find("Strip");
  ASSERT_NE(strip, nullptr);
  const engine::Rect r = strip->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  EXPECT_LE(r.y + r.height, screen.y - 292.0f * scale) << "over the top controls";
  EXPECT_GT(r.height, 40.0f * scale);
  EXPECT_FLOAT_EQ(r.width, screen.x);
  for (float y : {0.01f, (r.y + r.height * 0.5f) / screen.y}) {
    for (const engine::RaycastResult& hit : engine::Ui().RaycastAll({screen.x * 0.5f, screen.y * y})) {
      EXPECT_FALSE(hit.gameObject && hit.gameObject->transform().IsChildOf(&notice->transform()));
    }
  }
  rt.Step();
  EXPECT_TRUE(notice->Showing());  // it stays until a save succeeds

  DiamondData::SaveLevelData(RecordWithPlacements(20000));
  rt.Step();
  EXPECT_FALSE(notice->Showing());
  EXPECT_TRUE(log.Contains("Progress is saved again"));
  EXPECT_EQ(engine::Prefs().GetString(DiamondData::kLevelSaveKey), RecordWithPlacements(20000).ToSaveString());

  engine::InstallPrefs(nullptr);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Windows, SaveFailureNoticeTest,
                         ::testing::Values(engine::Vec2(540, 960), engine::Vec2(1280, 720), engine::Vec2(1024, 768)));

}  // namespace
}  // namespace facet
