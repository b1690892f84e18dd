// Framing on every window shape: a level opened mid-play frames its section so that every tile
// lies inside the board area the HUD leaves free, and the celebration and the finished view show
// the whole picture inside it; the board area itself is clear of the HUD's bars.
#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/gallery/diamond_completed_painting.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/hud/diamond_tool_selection.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

struct Shape {
  float width, height;
};

std::ostream& operator<<(std::ostream& out, const Shape& s) { return out << s.width << "x" << s.height; }

class BoardFraming : public GameSceneTest, public ::testing::WithParamInterface<Shape> {
 protected:
  /// Corners of the flat squares of side `side` around `centres`, on screen through the main camera.
  static std::vector<engine::Vec2> OnScreen(const std::vector<engine::Vec3>& centres, float side) {
    const engine::Camera* main = engine::Camera::main();
    std::vector<engine::Vec2> out;
    for (const engine::Vec3& c : centres)
      for (float dx : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) {
          const engine::Vec3 s = main->WorldToScreenPoint(c + engine::Vec3(dx * side, 0.0f, dz * side));
          EXPECT_GT(s.z, 0.0f) << "behind the camera";
          out.emplace_back(s.x, s.y);
        }
    return out;
  }
  /// Every point inside `area` (half a pixel of slack); reports the first one outside.
  static void ExpectInside(const std::vector<engine::Vec2>& points, const engine::Rect& area, const char* what) {
    ASSERT_FALSE(points.empty()) << what;
    for (const engine::Vec2& p : points) {
      const bool inside = p.x >= area.x - 0.5f && p.x <= area.x + area.width + 0.5f && p.y >= area.y - 0.5f &&
                          p.y <= area.y + area.height + 0.5f;
      if (!inside) {
        ADD_FAILURE() << what << ": (" << p.x << ", " << p.y << ") is outside the board area " << area.x << ","
                      << area.y << " " << area.width << "x" << area.height;
        return;
      }
    }
  }
  static std::vector<engine::Vec3> Centres(const std::vector<DiamondTile*>& tiles) {
    std::vector<engine::Vec3> out;
    for (const DiamondTile* t : tiles) out.push_back(t->transform().position());
    return out;
  }
  /// Chooses a covered section as a tap does and waits for painting to begin.
  void Choose(DiamondSection* s) {
    game->SetCurrentSection(s);
    game->SetState(DiamondGameState::Peel_Section);
    s->Activate(false, true);
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 3.0f));
  }
  /// Paints a section whole and waits until the game has moved on.
  void Paint(DiamondSection* s) {
    FillSection(s);
    ASSERT_TRUE(StepUntil([&] { return !camera->isMoving && game->GetGameState() != DiamondGameState::Paint_Section; }, 5.0f));
  }
  static engine::Rect ScreenRectOf(engine::Transform* t) {
    return t->gameObject().GetComponent<engine::RectTransform>()->screenRect();
  }
};

TEST_P(BoardFraming, SectionTilesCelebrationAndFinishedViewLieInsideTheBoardArea) {
  const Shape shape = GetParam();
  rt->input().SetScreenSize(engine::Vec2(shape.width, shape.height));
  // A 24 x 16 picture in three colours: several sections.
  AddLevel(PictureOf(24, 16, [](int x, int y) { return x < 8 ? kRed : (y < 8 ? kBlue : kGreen); }, "shapes"));
  Start();
  ASSERT_GE(canvas->sections.size(), 2u);
  const std::vector<engine::Ref<DiamondSection>> sections(canvas->sections.begin(), canvas->sections.end());
  const engine::Rect area = camera->BoardArea();
  // The board keeps a fair share of the screen on every shape.
  EXPECT_GT(area.width, shape.width * 0.35f);
  EXPECT_GT(area.height, shape.height * 0.4f);

  // The area is clear of the bars the player uses while painting; upright also of the tool row,
  // which in a landscape window opens over the board only while a tool is picked.
  std::vector<std::pair<const char*, engine::Rect>> bars = {
      {"top bar", ScreenRectOf(hud->button_Back->transform().parent())},
      {"colour bar", ScreenRectOf(hud->transform_SelectionBarShow.Get())},
      {"tool toggle", ScreenRectOf(&hud->panel_ToolSelection->transform())},
      {"skip button", ScreenRectOf(&hud->button_Skip->transform())},
  };
  if (shape.width < shape.height) bars.push_back({"tool row", ScreenRectOf(hud->panel_ToolSelection->transform_Show.Get())});
  for (const auto& [name, r] : bars) {
    const engine::Rect overlap = r.Intersect(area);
    EXPECT_LE(overlap.width * overlap.height, 1.0f) << name << " overlaps the board area";
  }

  // Mid-play: the first section painted, the second framed.
  Choose(sections[0].Get());
  Paint(sections[0].Get());
  DiamondSection* framed = sections[1].Get();
  Choose(framed);
  ASSERT_TRUE(StepUntil([&] { return !camera->isMoving; }, 3.0f));
  rt->Step();
  ExpectInside(OnScreen(Centres(framed->tiles), canvas->tileScale), area, "a tile of the framed section");

  // The celebration frames the whole picture.
  Paint(framed);
  for (const engine::Ref<DiamondSection>& s : sections)
    if (game->GetGameState() != DiamondGameState::Celebration && s && !s->IsCompleted()) {
      Choose(s.Get());
      Paint(s.Get());
    }
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Celebration; }, 8.0f))
;
  ASSERT_TRUE(StepUntil([&] { return !camera->isMoving; }, 3.0f));
  rt->Step();
  ExpectInside(OnScreen(Centres(canvas->tiles), canvas->tileScale), area, "a tile at the celebration");
  // In a landscape window the celebration's words and buttons stand beside the picture.
  if (shape.width > shape.height) {
    StepSeconds(1.5f);
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (const engine::Vec2& p : OnScreen(Centres(canvas->tiles), canvas->tileScale)) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const engine::Rect shown = engine::Rect::MinMax(lo, hi);
    engine::Transform* viewButton = &DiamondFinishedView::Instance()->button_View->transform();
    for (engine::Transform* t : {&hud->button_NextLevel->transform(), &hud->panel_Finished->transform(), viewButton}) {
      ASSERT_TRUE(t->gameObject().activeInHierarchy()) << t->gameObject().name;
      const engine::Rect r = ScreenRectOf(t);
      EXPECT_GE(r.x, -0.5f) << t->gameObject().name;
      EXPECT_LE(r.x + r.width, shape.width + 0.5f) << t->gameObject().name;
      const engine::Rect overlap = r.Intersect(shown);
      EXPECT_LE(overlap.width * overlap.height, 1.0f) << t->gameObject().name << " covers the picture";
    }
  }

  // The finished view starts from that framing: its mosaic lies inside the area too.
  DiamondFinishedView* view = DiamondFinishedView::Instance();
  ASSERT_NE(view, nullptr);
  view->Open(false);
  DiamondCompletedPainting* mosaic = view->Mosaic();
  ASSERT_NE(mosaic, nullptr);
  mosaic->FinishGrowth();
  StepSeconds(1.0f);
  std::vector<engine::Vec3> gems;
  for (engine::Transform* child : mosaic->transform().children()) gems.push_back(child->position());
  ASSERT_EQ(gems.size(), canvas->tiles.size());
  ExpectInside(OnScreen(gems, canvas->tileScale), area, "a diamond of the finished view");
}

TEST_P(BoardFraming, TheToolRowOpensWholeOnScreenClearOfTheColourBar) {
  const Shape shape = GetParam();
  rt->input().SetScreenSize(engine::Vec2(shape.width, shape.height));
  AddLevel(PictureOf(24, 16, [](int x, int y) { return x < 8 ? kRed : (y < 8 ? kBlue : kGreen); }, "shapes"));
  Start();
  Choose(canvas->sections[0]);
  DiamondToolSelection* tools = hud->panel_ToolSelection.Get();
  tools->Show(false);  // as the toggle does
  StepSeconds(1.0f);
  ASSERT_TRUE(tools->visible());
  const engine::Rect row = ScreenRectOf(tools->transform_Hub.Get());
  const engine::Rect bar = ScreenRectOf(hud->transform_SelectionBarShow.Get());
  EXPECT_GE(row.x, -0.5f);
  EXPECT_LE(row.x + row.width, shape.width + 0.5f);
  EXPECT_GE(row.y, bar.y + bar.height - 0.5f) << "the tool row lies over the colour bar";
  const engine::Rect top = ScreenRectOf(hud->button_Back->transform().parent());
  EXPECT_LE(row.y + row.height, top.y + 0.5f) << "the tool row runs into the top bar";
}

TEST_P(BoardFraming, ANewWindowSizeFramesTheSectionAgainAtOnce) {
  // Painting in an upright phone window, which then takes the shape under test.
  rt->input().SetScreenSize(engine::Vec2(540, 960));
  AddLevel(PictureOf(24, 16, [](int x, int y) { return x < 8 ? kRed : (y < 8 ? kBlue : kGreen); }, "shapes"));
  Start();
  DiamondSection* framed = canvas->sections[1];
  Choose(framed);
  ASSERT_TRUE(StepUntil([&] { return !camera->isMoving; }, 3.0f));
  const Shape shape = GetParam();
  rt->input().SetScreenSize(engine::Vec2(shape.width, shape.height));
  rt->Step();
  rt->Step();
  ExpectInside(OnScreen(Centres(framed->tiles), canvas->tileScale), camera->BoardArea(), "a tile after the resize");
}

TEST_P(BoardFraming, ZoomingInClosesOnTheBoardAreasCentre) {
  const Shape shape = GetParam();
  rt->input().SetScreenSize(engine::Vec2(shape.width, shape.height));
  AddLevel(PictureOf(24, 16, [](int x, int y) { return x < 8 ? kRed : (y < 8 ? kBlue : kGreen); }, "shapes"));
  Start();
  Choose(canvas->sections[1]);
  ASSERT_TRUE(StepUntil([&] { return !camera->isMoving; }, 3.0f));
  rt->Step();
  // The point of the board seen at the board area's centre stays there as the player zooms in.
  const engine::Rect area = camera->BoardArea();
  engine::Camera* main = engine::Camera::main();
  const engine::Ray ray = main->ScreenPointToRay(area.center());
  const float planeY = canvas->sections[1]->tiles.front()->transform().position().y;
  ASSERT_LT(ray.direction.y, 0.0f) << "the camera looks down at the board";
  const engine::Vec3 under = ray.origin + ray.direction * ((planeY - ray.origin.y) / ray.direction.y);
  camera->HandleZoom(1.0f, engine::Vec3(0.0f));
  rt->Step();
  ASSERT_EQ(camera->currentZoomLevel, 1.0f);
  const engine::Vec3 seen = main->WorldToScreenPoint(under);
  EXPECT_NEAR(seen.x, area.center().x, 1.5f);
  EXPECT_NEAR(seen.y, area.center().y, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, BoardFraming,
                         ::testing::Values(Shape{540, 960}, Shape{720, 1280}, Shape{1280, 720}, Shape{2560, 1080},
                                           Shape{1024, 768}, Shape{768, 1024}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                           return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                  std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace facet::testing
