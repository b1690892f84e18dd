// The bomb and the rainbow diamond on the real game scene: the offer card, the rewarded video, the
// bomb's flight, detonate button and blast, the rainbow's strokes and end, and the requests that
// must do nothing.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/ui/selectable.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/level/view_settings.h"
#include "game/painting/diamond_rainbow_effect.h"
#include "tests/game/flow/game_scene_fixture.h"

namespace facet::testing {
namespace {

/// Three colours in stripes of two columns: every row holds all three.
engine::PicturePtr Stripes(int w, int h, std::string name = "stripes") {
  return PictureOf(w, h, [](int x, int) {
    const int k = (x / 2) % 3;
    return k == 0 ? kRed : (k == 1 ? kBlue : kGreen);
  }, std::move(name));
}

class PowerUpTest : public GameSceneTest {
 protected:
  /// Starts painting the first section of `picture`, with sections of `sectionSize` tiles a side
  /// and a rewarded video ready.
  void StartPainting(engine::PicturePtr picture, int sectionSize = 8) {
    AddLevel(std::move(picture));
    StartAds();
    Layer().SetRewardedReady(true);
    DiamondData::SetHasShownTutorial(true);
    DiamondData::SetNextLevelIndex(0);
    BuildGameObjects(&levels);
    auto* built = engine::FindFirstObjectOfType<DiamondTexture>();
    ASSERT_NE(built, nullptr);
    built->sectionWidth = sectionSize;
    built->sectionHeight = sectionSize;
    rt->Step();
    game = DiamondGameManager::Instance();
    hud = DiamondUI::Instance();
    camera = DiamondCamera::Instance();
    canvas = game->Texture();
    tool = game->Tool();
    if (game->GetGameState() == DiamondGameState::Select_Section) {
      DiamondSection* first = canvas->GetFirstSection();
      game->SetCurrentSection(first);
      game->SetState(DiamondGameState::Peel_Section);
      first->Activate(false, true);
    }
    ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 4.0f));
    StepSeconds(1.6f);
    section = canvas->GetCurrentSection();
    ASSERT_NE(section, nullptr);
    DistinctModels();
  }

  /// Makes the three colours draw three different gem models, so that a tile given another
  /// colour's model shows.
  void DistinctModels() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      std::set<std::string> names;
      for (const engine::Color& c : {kRed, kBlue, kGreen}) names.insert(hud->GetDiamondForColor(c).name());
      if (names.size() == 3) break;
      hud->ClearDiamondMapping();
    }
    hud->SetColor(hud->CurrentColor());
  }

  /// Asks for a power-up as its button does, taps "Watch" on the card and watches the video: to
  /// its end and closes it, or closes it at once.
  void Watch(DiamondToolMode powerUp, bool toTheEnd = true) {
    Layer().SetRewardedReady(true);
    if (powerUp == DiamondToolMode::RV_Bomb)
      hud->HandleBombSelection();
    else
      hud->button_RainbowMode->Press();
    ASSERT_TRUE(hud->PowerUpOfferShown());
    hud->button_WatchVideo->Press();
    ASSERT_FALSE(hud->PowerUpOfferShown());
    ASSERT_EQ(Layer().Overlays().size(), 1u);
    if (toTheEnd) StepSeconds(Layer().config().rewardedDuration + 0.1f);
    ASSERT_TRUE(Layer().PressClose());
    rt->Step();
  }

  /// Runs the bomb from the video to the end of its blast.
  void Detonate() {
    ASSERT_TRUE(StepUntil([&] { return hud->button_Bomb->IsInteractable() && hud->button_Bomb->transform().localScale().x > 0.99f; }, 2.0f));
    hud->button_Bomb->Press();
    ASSERT_TRUE(StepUntil([&] { return !hud->BombMode(); }, 10.0f));
  }

  int Filled() const {
    return static_cast<int>(std::count_if(section->tiles.begin(), section->tiles.end(), [](DiamondTile* t) { return t->finalized(); }));
  }
  size_t RecordedPixels() {
    size_t n = 0;
    for (const PixelOrderEntry& e : State().pixelOrder) n += e.entries.size();
    return n;
  }
  /// Every tile of the section has the model and the material of its own colour.
  void ExpectOwnModels() {
    for (DiamondTile* t : section->tiles) {
      if (!t->finalized()) continue;
      SCOPED_TRACE(t->gameObject().name);
      ASSERT_TRUE(t->diamond);
      EXPECT_EQ(t->diamond->name, hud->GetDiamondForColor(t->color).name());
      auto* renderer = t->diamond->GetComponentInChildren<engine::MeshRenderer>(true);
      ASSERT_NE(renderer, nullptr);
      EXPECT_EQ(renderer->material()->color(), t->color);
    }
  }
  /// Holds the pointer with the hold point on `from` (a tile the press itself cannot fill).
  void PressAt(DiamondTile* from) {
    tool->transform_Hold->SetPosition(from->transform().position());
    Press(FreePoint());
    ASSERT_TRUE(tool->isFingerDown());
  }

  engine::LogCapture log_;
  DiamondSection* section = nullptr;
};

// --- bomb ------------------------------------------------------------------------------------------

TEST_F(PowerUpTest, BombFliesToTheCentreWaitsForTheTapAndBlastsEveryColourNearestFirst) {
  StartPainting(Stripes(8, 8));
  // Two tiles are already painted: the blast leaves them as they are.
  Fill(canvas->GetTile(0, 0));
  Fill(canvas->GetTile(7, 7));
  const size_t before = State().pixelOrder.size();
  hud->SetColor(kRed);

  hud->HandleBombSelection();
  EXPECT_TRUE(log_.Contains("Attempting rainbow mode!"));
  // The card asks first; the tool keeps its mode until the reward.
  EXPECT_TRUE(hud->PowerUpOfferShown());
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
  EXPECT_TRUE(Layer().Overlays().empty());
  hud->button_WatchVideo->Press();
  StepSeconds(Layer().config().rewardedDuration + 0.1f);
  ASSERT_TRUE(Layer().PressClose());
  rt->Step();

  ASSERT_TRUE(hud->BombMode());
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Bomb);
  EXPECT_TRUE(tool->transform_Bomb->gameObject().activeInHierarchy());
  for (auto* sparks : tool->transform_Bomb->gameObject().GetComponentsInChildren<engine::ParticleBurst>(true))
    EXPECT_TRUE(sparks->isPlaying());
  DiamondTile* centre = tool->bombTile();
  ASSERT_EQ(centre, section->GetCenterTile());
  EXPECT_FALSE(hud->button_Bomb->gameObject().activeSelf());
  // The flight: 1.0 s to the centre tile; then the detonate button pops up.
  StepSeconds(0.9f);
  EXPECT_FALSE(hud->button_Bomb->gameObject().activeSelf());
  StepSeconds(0.2f);
  EXPECT_NEAR(tool->transform().position().x, centre->transform().position().x, 1e-4f);
  EXPECT_NEAR(tool->transform().position().z, centre->transform().position().z, 1e-4f);
  EXPECT_TRUE(hud->button_Bomb->gameObject().activeSelf());
  StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(hud->button_Bomb->transform().localScale().x, 1.0f);

  // Drags do nothing while the bomb waits for its tap.
  tool->transform_Hold->SetPosition(canvas->GetTile(3, 3)->transform().position());
  Press(FreePoint());
  EXPECT_FALSE(tool->isFingerDown());
  MoveBy(engine::Vec2(40.0f, 20.0f));
  StepSeconds(0.3f);
  Release();
  EXPECT_EQ(Filled(), 2);

  hud->button_Bomb->Press();
  EXPECT_FALSE(hud->button_Bomb->IsInteractable());
  StepSeconds(0.15f);
  EXPECT_EQ(Filled(), 2) << "the blast waits for the bomb's press";
  EXPECT_TRUE(tool->transform_Bomb->gameObject().activeInHierarchy());
  ASSERT_TRUE(StepUntil([&] { return Filled() > 2; }, 0.2f));
  EXPECT_FALSE(tool->transform_Bomb->gameObject().activeInHierarchy());
  EXPECT_TRUE(tool->particle_Bomb->isPlaying());
  // The whole blast is one stroke, recorded before its diamonds land, nearest to the centre first.
  ASSERT_EQ(State().pixelOrder.size(), before + 1);
  const std::vector<int>& blast = State().pixelOrder.back().entries;
  ASSERT_EQ(blast.size(), 62u);
  EXPECT_EQ(blast.front(), centre->x() + centre->y() * 8);
  const engine::Vec3 c = centre->transform().position();
  for (size_t i = 1; i < blast.size(); ++i) {
    DiamondTile* a = canvas->GetTile(blast[i - 1] % 8, blast[i - 1] / 8);
    DiamondTile* b = canvas->GetTile(blast[i] % 8, blast[i] / 8);
    EXPECT_LE(glm::distance(a->transform().position(), c), glm::distance(b->transform().position(), c) + 1e-5f) << i;
  }
  // One tile per frame.
  const int afterFirst = Filled();
  rt->Step();
  EXPECT_EQ(Filled(), afterFirst + 1);
  // A diamond pops from nothing and hops above its tile.
  DiamondTile* hopping = canvas->GetTile(blast[1] % 8, blast[1] / 8);
  StepSeconds(0.3f);
  EXPECT_GT(hopping->diamond->transform().position().y - hopping->transform().position().y, 0.5f * tool->bombHopHeight)
      << "hops up, off its tile";

  ASSERT_TRUE(StepUntil([&] { return !hud->BombMode(); }, 4.0f));
  EXPECT_EQ(Filled(), 64);
  EXPECT_EQ(RecordedPixels(), 62u);  // the two filled before were not strokes
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
  ExpectOwnModels();
  // Landed back on their tiles, standing upright as the two painted before them: the drill's own
  // up is the world's, and it is as large as a painted one (the same model, up to the random size).
  StepSeconds(1.1f);
  const engine::Transform& painted = canvas->GetTile(0, 0)->diamond->transform();
  for (DiamondTile* t : section->tiles) {
    const engine::Transform& d = t->diamond->transform();
    EXPECT_NEAR(glm::distance(d.position(), t->transform().position()), 0.0f, 1e-4f);
    const engine::Vec3 up = d.rotation() * engine::Vec3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(up.y, 1.0f, 1e-4f) << "tile " << t->x() << "," << t->y();
    const float ratio = d.lossyScale().y / painted.lossyScale().y;
    EXPECT_TRUE(ratio > 0.75f && ratio < 1.34f) << "tile " << t->x() << "," << t->y() << ": " << ratio;
  }
  // The picture was this one section: the blast finished it, and the level with it.
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Celebration; }, 3.0f));
  EXPECT_TRUE(StoredState(canvas->GetLevelID()).completed);
}

// Reduced motion stills the bouncing, not the bomb's rhythm: the same flight, press and blast
// timings, one tile a frame, and each blasted diamond grows to its size without a rebound.
TEST_F(PowerUpTest, WithReducedMotionTheBombKeepsItsTimingsAndItsDiamondsGrowWithoutRebounding) {
  view_settings::SetReduceMotion(true);
  ASSERT_TRUE(engine::Tweens().reduceMotion());
  StartPainting(Stripes(8, 8));
  hud->HandleBombSelection();
  hud->button_WatchVideo->Press();
  StepSeconds(Layer().config().rewardedDuration + 0.1f);
  ASSERT_TRUE(Layer().PressClose());
  rt->Step();
  ASSERT_TRUE(hud->BombMode());
  StepSeconds(0.9f);
  EXPECT_FALSE(hud->button_Bomb->gameObject().activeSelf()) << "the flight lasts 1 s";
  StepSeconds(0.2f);
  EXPECT_TRUE(hud->button_Bomb->gameObject().activeSelf());
  StepSeconds(0.6f);
  hud->button_Bomb->Press();
  StepSeconds(0.15f);
  EXPECT_EQ(Filled(), 0) << "the blast waits for the bomb's 0.2 s press";
  ASSERT_TRUE(StepUntil([&] { return Filled() > 0; }, 0.2f));
  const int first = Filled();
  rt->Step();
  EXPECT_EQ(Filled(), first + 1) << "one tile a frame";
  const std::vector<int>& blast = State().pixelOrder.back().entries;
  ASSERT_GE(blast.size(), 2u);
  DiamondTile* popping = canvas->GetTile(blast[1] % 8, blast[1] / 8);
  ASSERT_TRUE(popping->diamond);
  float last = 0.0f;
  for (int f = 0; f < 12; ++f) {  // 0.33 s of its pop and a little more
    const float scale = popping->diamond->transform().localScale().x;
    EXPECT_GE(scale, last - 1e-5f) << "frame " << f;
    last = scale;
    rt->Step();
  }
  ASSERT_TRUE(StepUntil([&] { return !hud->BombMode(); }, 4.0f));
  EXPECT_EQ(Filled(), 64);
}

TEST_F(PowerUpTest, BlastThatFinishesASectionEndsBombModeAndLeavesTheColourBarAway) {
  StartPainting(Stripes(16, 8), 8);
  hud->HandleBombSelection();
  hud->button_WatchVideo->Press();
  StepSeconds(Layer().config().rewardedDuration + 0.1f);
  ASSERT_TRUE(Layer().PressClose());
  Detonate();
  EXPECT_TRUE(section->IsCompleted());
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
  // The bar does not slide in over the camera's move back to the whole picture.
  const engine::Vec3 hidden = hud->transform_SelectionBarHide->position();
  StepSeconds(1.0f);
  EXPECT_NEAR(glm::distance(hud->transform_SelectionBar->position(), hidden), 0.0f, 1.0f);
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Select_Section; }, 3.0f));
  EXPECT_EQ(RecordedPixels(), 64u);
}

TEST_F(PowerUpTest, BombWithNoEmptyTileInRangeEndsAtOnce) {
  StartPainting(Stripes(8, 8));
  Watch(DiamondToolMode::RV_Bomb);
  ASSERT_TRUE(StepUntil([&] { return hud->button_Bomb->IsInteractable(); }, 2.0f));
  // The radius spans the whole section in this scene: the tiles in range are gone only when
  // every tile is filled.
  for (DiamondTile* t : section->tiles) Fill(t);
  ASSERT_TRUE(section->GetTilesInRadius(tool->bombTile(), DiamondTool::BOMB_RADIUS).empty());
  hud->button_Bomb->Press();
  StepSeconds(0.25f);
  EXPECT_FALSE(hud->BombMode());
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
  EXPECT_FALSE(tool->transform_Bomb->gameObject().activeInHierarchy());
  EXPECT_TRUE(State().pixelOrder.empty());
}

TEST_F(PowerUpTest, OpenToolBarIsPutAwayUnderTheVideoAndNeverSeenSlidingAfterIt) {
  StartPainting(Stripes(16, 8), 8);
  DiamondToolSelection& tools = *hud->panel_ToolSelection;
  const float shown = tools.transform_Show->localPosition().x;
  const float hidden = tools.transform_Hide->localPosition().x;
  for (DiamondToolMode powerUp : {DiamondToolMode::RV_Rainbow, DiamondToolMode::RV_Bomb}) {
    SCOPED_TRACE(static_cast<int>(powerUp));
    tools.Show(false);
    StepSeconds(DiamondToolSelection::kSlideSeconds + 0.1f);
    ASSERT_NEAR(tools.transform_Hub->localPosition().x, shown, 0.5f);
    Watch(powerUp);
    ASSERT_TRUE(hud->PowerUpRunning());
    // From the video's close on, while the bar leaves for the power-up, the hub stays out of sight
    // (it used to slide off from where the video found it, half on screen, its toggle gone).
    int firstSeen = -1;
    float seenAt = hidden;
    for (int frame = 0; frame < 30; ++frame, rt->Step())
      if (firstSeen < 0 && tools.transform_Hub->localPosition().x != hidden) {
        firstSeen = frame;
        seenAt = tools.transform_Hub->localPosition().x;
      }
    EXPECT_EQ(firstSeen, -1) << "the hub stood at x " << seenAt << " (hidden: " << hidden << ")";
    EXPECT_FALSE(tools.visible());
    if (powerUp == DiamondToolMode::RV_Rainbow) hud->EndRainbowMode();
    StepSeconds(1.0f);
  }
}

TEST_F(PowerUpTest, VideoClosedEarlyOrNotReadyChangesNothing) {
  StartPainting(Stripes(8, 8));
  for (DiamondToolMode powerUp : {DiamondToolMode::RV_Bomb, DiamondToolMode::RV_Rainbow}) {
    SCOPED_TRACE(static_cast<int>(powerUp));
    Watch(powerUp, false);
    StepSeconds(1.5f);
    EXPECT_FALSE(hud->BombMode());
    EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
    EXPECT_FALSE(hud->button_Bomb->gameObject().activeSelf());
    EXPECT_EQ(State().pixelOrder.size(), 0u);
    // The next request is not blocked by the one that came to nothing.
    EXPECT_TRUE(hud->CanStartPowerUp());
  }
  // "No thanks" closes the card without a video; no video ready: the no-video panel instead.
  hud->HandleRainbowMode();
  hud->button_DeclineVideo->Press();
  EXPECT_FALSE(hud->PowerUpOfferShown());
  EXPECT_TRUE(Layer().Overlays().empty());
  Layer().SetRewardedReady(false);
  hud->HandleRainbowMode();
  EXPECT_FALSE(hud->PowerUpOfferShown());
  EXPECT_TRUE(hud->panel_NoVideoAd->activeSelf());
}

TEST_F(PowerUpTest, RequestsWhileAnotherRunsOrNoSectionIsPaintedDoNothing) {
  StartPainting(Stripes(16, 8), 8);
  // Rainbow running: the bomb is refused.
  Watch(DiamondToolMode::RV_Rainbow);
  ASSERT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Rainbow);
  hud->HandleBombSelection();
  EXPECT_FALSE(hud->PowerUpOfferShown());
  EXPECT_FALSE(hud->BombMode());
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Rainbow);
  hud->EndRainbowMode();

  // Bomb waiting for its tap: the rainbow is refused, the bomb too.
  Watch(DiamondToolMode::RV_Bomb);
  ASSERT_TRUE(hud->BombMode());
  for (DiamondToolMode again : {DiamondToolMode::RV_Rainbow, DiamondToolMode::RV_Bomb}) {
    if (again == DiamondToolMode::RV_Bomb) hud->HandleBombSelection(); else hud->HandleRainbowMode();
    EXPECT_FALSE(hud->PowerUpOfferShown());
  }
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Bomb);
  Detonate();
  ASSERT_TRUE(section->IsCompleted());

  // The section's last tile is placed and the camera pulls back (still Paint_Section): the canvas
  // already points at the next, covered section, which a bomb must not touch.
  ASSERT_EQ(game->GetGameState(), DiamondGameState::Paint_Section);
  hud->HandleBombSelection();
  hud->HandleRainbowMode();
  EXPECT_FALSE(hud->PowerUpOfferShown());
  EXPECT_FALSE(hud->panel_NoVideoAd->activeSelf());
  // A card left open when the section ends plays no video either.
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Select_Section; }, 3.0f));
  DiamondSection* next = canvas->GetFirstSection();
  game->SetCurrentSection(next);
  game->SetState(DiamondGameState::Peel_Section);
  next->Activate(false, true);
  rt->Step();
  hud->HandleBombSelection();
  EXPECT_FALSE(hud->PowerUpOfferShown()) << "while the section peels";
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Paint_Section; }, 4.0f));
  StepSeconds(1.6f);
  Layer().SetRewardedReady(true);
  hud->HandleBombSelection();
  ASSERT_TRUE(hud->PowerUpOfferShown());
  for (DiamondTile* t : next->tiles)
    if (!t->finalized()) Fill(t);
  hud->button_WatchVideo->Press();
  EXPECT_TRUE(Layer().Overlays().empty());
  for (DiamondTile* t : next->tiles) EXPECT_TRUE(t->finalized());
  EXPECT_EQ(RecordedPixels(), 64u);  // the first section's blast (Fill records nothing)
}

// --- rainbow ---------------------------------------------------------------------------------------

TEST_F(PowerUpTest, RainbowPaintsEveryColourWithItsOwnModelAndEndsAfterExactly125Strokes) {
  StartPainting(Stripes(16, 16), 16);
  hud->SetColor(kRed);
  Watch(DiamondToolMode::RV_Rainbow);
  EXPECT_TRUE(log_.Contains("START RAINBOW MODE!"));
  ASSERT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Rainbow);
  EXPECT_FLOAT_EQ(hud->image_RainbowFill->fillAmount(), 0.0f);
  EXPECT_EQ(hud->text_RainbowCount->text(), "125 strokes left");
  // The rainbow gem: not an ordinary gem, its colour cycling.
  ToolModeMapping* m = tool->GetModeMapping(DiamondToolMode::RV_Rainbow);
  ASSERT_TRUE(m && m->currentDiamonds.size() == 1 && m->currentDiamonds[0]);
  engine::GameObject* gem = m->currentDiamonds[0].Get();
  auto* gemEffect = gem->GetComponent<DiamondRainbowEffect>();
  ASSERT_NE(gemEffect, nullptr);
  rt->Step();
  EXPECT_TRUE(gemEffect->IsCycling());
  auto* gemRenderer = gem->GetComponentInChildren<engine::MeshRenderer>(true);
  const engine::Color first = gemRenderer->material()->color();
  StepSeconds(0.5f);
  EXPECT_NE(gemRenderer->material()->color(), first);
  auto* visualEffect = m->mode_Object->GetComponent<DiamondRainbowEffect>();
  ASSERT_NE(visualEffect, nullptr);
  EXPECT_TRUE(visualEffect->IsCycling());

  // 125 strokes along the rows, over every colour, from the third tile on (the first two are
  // filled by hand, so that the press on the first places nothing).
  Fill(canvas->GetTile(0, 0));
  Fill(canvas->GetTile(1, 0));
  PressAt(canvas->GetTile(0, 0));
  std::vector<DiamondTile*> order;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (y > 0 || x > 1) order.push_back(canvas->GetTile(x, y));
  int strokes = 0;
  for (DiamondTile* t : order) {
    if (strokes == DiamondTool::MAX_RAINBOW_COUNT) break;
    DragOnto(t);
    ASSERT_TRUE(t->finalized()) << strokes;
    ++strokes;
    if (strokes < DiamondTool::MAX_RAINBOW_COUNT) {
      ASSERT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Rainbow) << strokes;
      EXPECT_NEAR(hud->image_RainbowFill->fillAmount(), strokes / 125.0f, 1e-5f);
      if (strokes == 124) {
        EXPECT_EQ(hud->text_RainbowCount->text(), "1 stroke left");
      }
    }
  }
  EXPECT_EQ(strokes, 125);
  EXPECT_FLOAT_EQ(hud->image_RainbowFill->fillAmount(), 1.0f);
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
  EXPECT_FALSE(visualEffect->IsCycling());
  // The 125th tile, (14, 7), is blue: it got a blue gem, not one of the selected red.
  DiamondTile* last = order[124];
  ASSERT_EQ(last->color, kBlue);
  ASSERT_EQ(hud->CurrentColor(), kRed);
  EXPECT_EQ(last->diamond->name, hud->GetDiamondForColor(kBlue).name());
  ExpectOwnModels();
  EXPECT_EQ(RecordedPixels(), 125u);
  EXPECT_EQ(Filled(), 127);
  // Strokes after the end are ordinary ones: a blue tile is refused.
  DiamondTile* blue = canvas->GetTile(2, 9);
  ASSERT_EQ(blue->color, kBlue);
  DragOnto(blue);
  EXPECT_FALSE(blue->finalized());
  Release();
  // The panel went away, the bar came back.
  StepSeconds(1.1f);
  EXPECT_NEAR(glm::distance(hud->panel_RainbowMode->position(), hud->transform_SelectionBarHide->position()), 0.0f, 1.0f);
  EXPECT_NEAR(glm::distance(hud->transform_SelectionBar->position(), hud->transform_SelectionBarShow->position()), 0.0f, 1.0f);
}

TEST_F(PowerUpTest, FinishingASectionInRainbowModeEndsItBeforeTheNextSection) {
  StartPainting(Stripes(16, 8), 8);
  Watch(DiamondToolMode::RV_Rainbow);
  ASSERT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Rainbow);
  DiamondTile* lastTile = canvas->GetTile(4, 4);
  for (DiamondTile* t : section->tiles)
    if (t != lastTile) Fill(t);
  ASSERT_EQ(tool->CurrentMode(), DiamondToolMode::RV_Rainbow);
  PressAt(canvas->GetTile(3, 4));
  DragOnto(lastTile);
  ASSERT_TRUE(lastTile->finalized());
  EXPECT_TRUE(section->IsCompleted());
  EXPECT_EQ(tool->CurrentMode(), DiamondToolMode::Single);
  Release();
  ASSERT_TRUE(StepUntil([&] { return game->GetGameState() == DiamondGameState::Select_Section; }, 3.0f));
  EXPECT_NEAR(glm::distance(hud->panel_RainbowMode->position(), hud->transform_SelectionBarHide->position()), 0.0f, 1.0f);
  EXPECT_TRUE(hud->CanStartPowerUp() == false);
}

// --- the stroke across a mode change ---------------------------------------------------------------

TEST_F(PowerUpTest, ModeChangeDuringAStrokePlacesAndRecordsExactlyWhatTheStrokeCarried) {
  StartPainting(PictureOf(8, 8, [](int, int y) { return y == 7 ? kBlue : kRed; }, "red"));
  hud->SetColor(kRed);
  tool->SetToolMode(DiamondToolMode::Horizontal);
  PressAt(canvas->GetTile(0, 7));
  const engine::Vec2 hold = Screen(tool->transform_Hold->position());
  MoveBy((Screen(canvas->GetTile(3, 2)->transform().position()) - hold) / (1.0f + tool->InputModifier()));
  ASSERT_FALSE(tool->punchTweener().IsEmpty()) << "the stroke began";
  // A tool button changes the mode while the stroke presses down.
  tool->SetToolMode(DiamondToolMode::Single);
  ASSERT_TRUE(StepUntil([&] { return tool->punchTweener().IsEmpty(); }, 1.0f));
  Release();
  for (int x = 2; x <= 5; ++x) EXPECT_TRUE(canvas->GetTile(x, 2)->finalized()) << x;
  ASSERT_EQ(State().pixelOrder.size(), 1u);
  EXPECT_EQ(State().pixelOrder[0].entries, (std::vector<int>{2 + 16, 3 + 16, 4 + 16, 5 + 16}));
  EXPECT_EQ(Filled(), 4);
  // The new mode carries its own diamond after the rise.
  ASSERT_TRUE(StepUntil([&] { return !tool->IsCurrentDiamondNull(); }, 1.0f));
  EXPECT_EQ(tool->GetModeMapping(DiamondToolMode::Single)->currentDiamonds.size(), 1u);

  // A bomb whose reward lands in the middle of a stroke: that stroke is dropped whole.
  tool->SetToolMode(DiamondToolMode::Horizontal);
  StepUntil([&] { return !tool->IsCurrentDiamondNull(); }, 1.0f);
  PressAt(canvas->GetTile(0, 7));
  const engine::Vec2 hold2 = Screen(tool->transform_Hold->position());
  MoveBy((Screen(canvas->GetTile(3, 4)->transform().position()) - hold2) / (1.0f + tool->InputModifier()));
  ASSERT_FALSE(tool->punchTweener().IsEmpty());
  hud->StartBombMode();
  StepSeconds(0.3f);
  Release();
  EXPECT_EQ(Filled(), 4);
  EXPECT_EQ(RecordedPixels(), 4u);
}

// --- choreography ----------------------------------------------------------------------------------

TEST_F(PowerUpTest, BombFliesLevelAndItsButtonShrinksOnlyASecondAfterTheTap) {
  StartPainting(Stripes(8, 8));
  // The tool held above the board's plane: the flight keeps that height, whatever the tiles'.
  const float height = section->GetCenterTile()->transform().position().y + 0.7f;
  engine::Vec3 at = tool->transform().position();
  at.y = height;
  tool->transform().SetPosition(at);
  hud->StartBombMode();
  ASSERT_TRUE(hud->BombMode());
  const engine::Vec3 centre = tool->bombTile()->transform().position();
  for (int frame = 0; frame < 33; ++frame) {
    rt->Step();
    EXPECT_NEAR(tool->transform().position().y, height, 1e-4f) << "frame " << frame;
  }
  EXPECT_NEAR(tool->transform().position().x, centre.x, 1e-4f);
  EXPECT_NEAR(tool->transform().position().z, centre.z, 1e-4f);

  ASSERT_TRUE(StepUntil([&] { return hud->button_Bomb->transform().localScale().x > 0.999f; }, 1.0f));
  hud->button_Bomb->Press();
  // Full size for a second, then gone in a quarter of a second.
  StepSeconds(0.9f);
  EXPECT_NEAR(hud->button_Bomb->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_TRUE(hud->button_Bomb->gameObject().activeSelf());
  StepSeconds(0.4f);
  EXPECT_NEAR(hud->button_Bomb->transform().localScale().x, 0.0f, 1e-4f);
  EXPECT_FALSE(hud->button_Bomb->gameObject().activeSelf());
}

TEST_F(PowerUpTest, TheBombStartsByFramingTheWholeSectionAgain) {
  StartPainting(Stripes(8, 8));
  ASSERT_TRUE(StepUntil([&] { return !camera->isMoving; }, 3.0f));
  // The camera that draws the board (the ray camera stays on the framing).
  engine::Camera* drawn = engine::Camera::main();
  ASSERT_NE(drawn, nullptr);
  engine::Transform* view = &drawn->transform();
  const engine::Vec3 framed = view->position();
  const engine::Vec2 screen = rt->input().screenSize();
  // The section's corner tiles as drawn.
  const auto corners = [&] {
    std::vector<engine::Vec2> out;
    for (DiamondTile* t : section->tiles)
      if ((t->x() % 8 == 0 || t->x() % 8 == 7) && (t->y() % 8 == 0 || t->y() % 8 == 7)) {
        const engine::Vec3 p = drawn->WorldToScreenPoint(t->transform().position());
        out.push_back(engine::Vec2(p.x, p.y));
      }
    return out;
  };
  const auto allInView = [&] {
    for (engine::Vec2 p : corners())
      if (p.x < 0.0f || p.y < 0.0f || p.x > screen.x || p.y > screen.y) return false;
    return true;
  };
  ASSERT_EQ(corners().size(), 4u);
  ASSERT_TRUE(allInView());
  // The player zooms all the way in: the section's corners leave the screen.
  camera->HandleZoom(1.0f, engine::Vec3(0.0f));
  StepSeconds(0.2f);
  ASSERT_FALSE(allInView()) << "zooming in kept the whole section in view";

  // The bomb begins: the camera goes back to the section's framing, and has arrived there when
  // the camera's move (1.5 s) is over, before the bomb is tapped.
  hud->StartBombMode();
  ASSERT_TRUE(hud->BombMode());
  StepSeconds(1.6f);
  EXPECT_TRUE(allInView());
  EXPECT_LT(glm::distance(view->position(), framed), 1e-3f);
  EXPECT_EQ(camera->currentZoomLevel, 0.0f);
}

TEST_F(PowerUpTest, BlastTakesEveryEmptyTileWithinFifteenUnitsAndNoneBeyond) {
  StartPainting(Stripes(8, 8));
  Watch(DiamondToolMode::RV_Bomb);
  DiamondTile* centre = tool->bombTile();
  ASSERT_NE(centre, nullptr);
  const engine::Vec3 c = centre->transform().position();
  // The whole section lies well within the radius: a few empty tiles are set out around it, just
  // inside and just outside, straight along each axis and on the diagonal; the rest is painted.
  struct Placed {
    engine::Vec3 offset;
    bool inside;
  };
  const std::vector<Placed> placed = {
      {{14.98f, 0, 0}, true},       {{15.03f, 0, 0}, false},   {{0, 0, -14.98f}, true}, {{0, 0, 15.03f}, false},
      {{10.59f, 0, 10.59f}, true},  {{-10.62f, 0, 10.62f}, false}, {{0, 14.98f, 0}, true}, {{-9, 9, -9}, false},
  };
  std::vector<DiamondTile*> tiles;
  for (DiamondTile* t : section->tiles) {
    if (t != centre && tiles.size() < placed.size()) {
      tiles.push_back(t);
      t->transform().SetPosition(c + placed[tiles.size() - 1].offset);
    } else {
      Fill(t);
    }
  }
  Detonate();
  for (size_t k = 0; k < placed.size(); ++k) {
    EXPECT_EQ(tiles[k]->finalized(), placed[k].inside) << "tile " << k << " at " << glm::length(placed[k].offset);
  }
}

TEST_F(PowerUpTest, EndingTheRainbowOutsideItLeavesTheToolAsItWas) {
  StartPainting(Stripes(16, 8), 8);
  const engine::Vec3 panelAt = hud->panel_RainbowMode->position();
  for (DiamondToolMode mode : {DiamondToolMode::Vertical, DiamondToolMode::Horizontal, DiamondToolMode::Tri_Vertical,
                               DiamondToolMode::Tri_Horizontal}) {
    SCOPED_TRACE(static_cast<int>(mode));
    tool->SetToolMode(mode);
    // The 125th ordinary stroke and a finished section both ask for the rainbow's end.
    hud->OnStrokeDone(DiamondTool::MAX_RAINBOW_COUNT);
    hud->EndRainbowMode();
    StepSeconds(0.2f);
    EXPECT_EQ(tool->CurrentMode(), mode);
    EXPECT_NEAR(glm::distance(hud->panel_RainbowMode->position(), panelAt), 0.0f, 1e-3f);
  }
}

TEST_F(PowerUpTest, RainbowPanelSlidesToItsShownPlace) {
  StartPainting(Stripes(16, 8), 8);
  const engine::Vec3 hidden = hud->transform_SelectionBarHide->position();
  const engine::Vec3 shown = hud->transform_SelectionBarShow->position();
  ASSERT_GT(glm::distance(hidden, shown), 10.0f);
  EXPECT_NEAR(glm::distance(hud->panel_RainbowMode->position(), hidden), 0.0f, 1.0f);
  Watch(DiamondToolMode::RV_Rainbow);
  // Out-quad over a second: past halfway at a quarter of it, there at the end.
  StepSeconds(0.3f);
  const float left = glm::distance(hud->panel_RainbowMode->position(), shown) / glm::distance(hidden, shown);
  EXPECT_GT(left, 0.2f);
  EXPECT_LT(left, 0.65f);
  StepSeconds(0.8f);
  EXPECT_NEAR(glm::distance(hud->panel_RainbowMode->position(), shown), 0.0f, 1.0f);
}

TEST_F(PowerUpTest, RainbowColourRunsThereAndBackEveryTwoSecondsAndTheBaseComesBack) {
  StartPainting(Stripes(8, 8));
  engine::GameObject* o = engine::GameObject::Create("rainbow probe");
  const engine::MaterialPtr base = engine::Material::Create(engine::ShaderKind::Lit, "probe");
  auto* renderer = o->AddComponent<engine::MeshRenderer>(nullptr, base);
  auto* effect = o->AddComponent<DiamondRainbowEffect>();
  effect->renderer_Rainbow = engine::Ref<engine::MeshRenderer>(renderer);
  const engine::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  effect->gradient_Rainbow = engine::ColorGradient({{0.0f, red}, {1.0f, blue}});
  effect->StartRainbowEffect();
  ASSERT_NE(renderer->material(), base);
  // Seconds after the start and the share of blue then: up over two seconds, down over two.
  const std::vector<std::pair<float, float>> samples = {{0.5f, 0.25f}, {1.5f, 0.75f}, {2.5f, 0.75f},
                                                        {3.5f, 0.25f}, {4.5f, 0.25f}, {5.5f, 0.75f}};
  float at = 0.0f;
  for (const auto& [seconds, blueShare] : samples) {
    StepSeconds(seconds - at);
    at = seconds;
    const engine::Color got = renderer->material()->color();
    EXPECT_NEAR(got.b, blueShare, 0.04f) << seconds << " s";
    EXPECT_NEAR(got.r, 1.0f - blueShare, 0.04f) << seconds << " s";
  }
  EXPECT_EQ(base->color(), engine::Material::Create(engine::ShaderKind::Lit, "fresh")->color()) << "the base is never coloured";
  effect->StopRainbowEffect();
  EXPECT_EQ(renderer->material(), base);
  EXPECT_FALSE(effect->IsCycling());
  engine::GameObject::Destroy(o);
}

}  // namespace
}  // namespace facet::testing
