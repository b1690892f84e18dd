/*
 * Runs the painting screen: colour row, progress, tutorials, power-ups and the level's end. A
 * palette first makes the buttons in buttons_, BeginSection then shows those its section needs,
 * and UpdateColorCount follows the counts until a colour or the section is done. SetColor keeps
 * button, tool, indicator and highlight on the same colour. A power-up passes from RequestPowerUp
 * through the offer and the video into its mode, which puts the colour bar away until the matching
 * End method. Update moves the tutorial demo, settles the colour row and handles the back key.
 */
#include "game/hud/diamond_ui.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/flow/diamond_game_manager.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/ui_extensions.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_level_manager.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/level/level_title.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"
#include "game/photo/photo_levels.h"
#include "game/services/diamond_ad_manager.h"
#include "game/services/diamond_debug.h"
#include "game/services/diamond_rv_indicator.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

// Meant for log lines: with three decimals, two colours that differ as keys in buttons_ can print
// the same text.
std::string ColorText(const engine::Color& c) {
  return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

void LoadScene(int buildIndex) {
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(buildIndex);
}

void ReloadScene() {
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().ReloadActiveScene();
}

}  // namespace

// --- the scene's wiring --------------------------------------------------------------------------

void DiamondUI::Wire(DiamondGameManager* game, DiamondTexture* canvas, DiamondTool* tool, DiamondCamera* camera) {
  game_ = game;
  canvas_ = canvas;
  tool_ = tool;
  camera_ = camera;
}

// Without a game manager the state is None, so comparisons with Paint_Section fail: no highlight
// is set and no power-up can start.
DiamondGameState DiamondUI::GameState() const {
  const DiamondGameManager* game = Game();
  return game ? game->GetGameState() : DiamondGameState::None;
}

// --- colour side ---------------------------------------------------------------------------------

void DiamondUI::Initialize() {
  if (engine::GameObject* tap = panel_TapTutorial.Get()) tap->SetActive(false);
  if (engine::Image* fade = panel_Fade.Get()) fade->gameObject().SetActive(true);
  ClearDiamondMapping();
  if (DiamondDebug* debug = panel_Debug.Get()) {
    debug->Initialize();
    debug->Hide();
  }
  if (!initialized_) {
    // Handlers are registered once per HUD, however often the scene calls Initialize.
    if (engine::Button* b = button_Restart.Get()) b->onClick.AddListener([this] { AskRestart(); });
    if (engine::Button* b = button_RestartConfirm.Get()) b->onClick.AddListener([this] { Restart(); });
    if (engine::Button* b = button_RestartCancel.Get()) b->onClick.AddListener([this] { CloseRestartQuestion(); });
    if (engine::Button* b = button_Debug.Get()) b->onClick.AddListener([this] { ToggleDebug(); });
    if (engine::Button* b = button_Settings.Get()) b->onClick.AddListener([this] { ToggleSettings(); });
    if (engine::Button* b = button_NextLevel.Get()) b->onClick.AddListener([this] { NextLevel(); });
    if (engine::Button* b = button_Skip.Get()) b->onClick.AddListener([this] { SkipLevel(); });
    if (engine::Button* b = button_Back.Get()) b->onClick.AddListener([this] { BackToGallery(); });
  }
  HideNextLevelButton();
  UpdateProgress(0.0f);
  // The first button in the list gives the starting tool. SetToolMode is called rather than
  // HandleClick, so no sound plays and no tool change is reported to the analytics.
  if (!toolButtons.empty())
    if (DiamondToolButton* first = toolButtons.front().Get()) first->SetToolMode();
  if (!initialized_) {
    for (DiamondTabButton* tab : {button_ColorTab.Get(), button_ToolTab.Get()})
      if (tab && tab->button) tab->button->onClick.AddListener([] {});
    if (engine::Button* b = button_RainbowMode.Get()) b->onClick.AddListener([this] { HandleRainbowMode(); });
  }
  // The rainbow panel uses the colour bar's two places, since it slides in where the bar slid out.
  // It has to start at the hidden one.
  if (engine::Transform* rainbow = panel_RainbowMode.Get())
    if (engine::Transform* hide = transform_SelectionBarHide.Get()) rainbow->SetPosition(hide->position());
  if (engine::Button* bomb = button_Bomb.Get()) {
    if (!initialized_) bomb->onClick.AddListener([this] { HandleBombTrigger(); });
    // Zero scale and inactive is the state ShowBombButton expects: it activates the button and
    // grows it to full size.
    bomb->transform().SetLocalScale(engine::Vec3(0.0f));
    bomb->gameObject().SetActive(false);
  }
  if (!initialized_) {
    if (engine::Button* b = button_WatchVideo.Get()) b->onClick.AddListener([this] { WatchPowerUpVideo(); });
    if (engine::Button* b = button_DeclineVideo.Get()) b->onClick.AddListener([this] { HidePowerUpOffer(); });
  }
  HidePowerUpOffer();
  if (DiamondToolSelection* bar = panel_ToolSelection.Get()) bar->Hide(true);
  StartRoutine(PollRVAvailability());
  if (engine::Image* fade = panel_Fade.Get()) {
    // The callback keeps a Ref and asks it again at the end, because the image may be gone by the
    // time the fade finishes.
    engine::Ref<engine::Image> ref(fade);
    engine::Tweens()
        .TweenAlpha(
            fade, [](engine::Image& i) { return i.color(); },
            [](engine::Image& i, engine::Color c) { i.SetColor(c); }, 0.0f, kFadeSeconds)
        .SetEase(engine::EaseType::InQuad)
        .OnComplete([ref] {
          if (engine::Image* i = ref.Get()) i->gameObject().SetActive(false);
        });
  }
  // PollRVAvailability passes on changes only, compared with previousRVStatus. A state equal to
  // that starting value would never reach the indicators, so it is set once here.
  UpdateRVIndicators(DiamondAdManager::IsRVAvailable());
  // Set at the very end, because the guarded blocks are spread over the whole method and each of
  // them tests it.
  initialized_ = true;
}

void DiamondUI::OnPaletteReady(DiamondTexture& canvas) {
  paletteCanvas_ = &canvas;
  SetPalette(canvas.palette.colors());
}

// The canvas's palette is used while that canvas exists, otherwise the HUD's own one. The own
// palette takes its models from the prefabs, and a list of the same length counts as already
// copied.
CanvasPalette& DiamondUI::Palette() {
  if (DiamondTexture* canvas = paletteCanvas_.Get()) return canvas->palette;
  if (ownPalette_.diamondModels.size() != prefab_Diamonds.size()) ownPalette_.diamondModels = prefab_Diamonds;
  return ownPalette_;
}

void DiamondUI::OnPaintPress() {
  if (tutorialActive_) HideTutorial();
}

void DiamondUI::OnStrokeStarting() {
  // Hide clears the flag, so only the first stroke after a tool was chosen puts the bar away. A
  // bar opened again with its toggle then stays open.
  if (ShouldHideToolBar)
    if (DiamondToolSelection* bar = panel_ToolSelection.Get()) bar->Hide(false);
}

void DiamondUI::OnStrokeDone(int strokes) {
  // The casts prevent an integer division, which would keep the bar at 0 until the last stroke.
  UpdateRainbowProgress(static_cast<float>(strokes) / static_cast<float>(DiamondTool::MAX_RAINBOW_COUNT));
  if (strokes >= DiamondTool::MAX_RAINBOW_COUNT) EndRainbowMode();
}

void DiamondUI::SetPalette(const std::vector<engine::Color>& palette) {
  for (const engine::Color& k : palette) {
    DiamondButton* button = nullptr;
    if (prefab_Button && transform_Scrollview) {
      if (engine::GameObject* o = prefab_Button.Instantiate(transform_Scrollview.Get()))
        button = o->GetComponent<DiamondButton>();
    }
    if (button) {
      button->InitializeColor(k);
      buttons_[k] = engine::Ref<DiamondButton>(button);
    } else {
      engine::log::Warning("No colour button could be made for " + ColorText(k));
    }
    activeColors_.push_back(k);
  }
  HideSelectionBar(true);
  if (DiamondButton* first = GetFirstButton()) {
    SetColor(first->GetColor());
    StartRoutine(WaitAndSelect(engine::Ref<DiamondButton>(first)));
  } else if (!palette.empty()) {
    SetColor(palette.front());
  }
}

// Turns the one row of buttons into the section's own: every button is switched off and reset,
// then those in the section's palette are switched on with their counts. The buttons themselves
// are kept, so SetPalette must have made them before.
void DiamondUI::BeginSection(DiamondSection* section) {
  DeselectAllButtons();
  activeColors_.clear();
  for (auto& [color, ref] : buttons_) {
    if (DiamondButton* button = ref.Get()) {
      button->gameObject().SetActive(false);
      button->ResetState();
    }
  }
  if (!section) {
    engine::log::Error("BeginSection without a section");
    return;
  }
  for (const engine::Color& c : section->GetPalette()) {
    DiamondButton* button = ButtonFor(c);
    // A colour without a button ends the method, so no colour is chosen and no tutorial starts for
    // this section.
    if (!button) {
      engine::log::Error("Color: " + ColorText(c) + " not in button dictionary");
      return;
    }
    button->gameObject().SetActive(true);
    activeColors_.push_back(c);
    const int left = section->GetColorCount(c);
    const int max = section->GetMaxColorCount(c);
    button->UpdateCount(left);
    // With 3 of 12 tiles left this gives 1 - 3/12 = 0.75. A maximum of 0 counts as finished and
    // avoids the division.
    button->UpdateProgress(max > 0 ? 1.0f - static_cast<float>(left) / static_cast<float>(max) : 1.0f);
    // Asked after the button has this section's count and progress. A section that is already
    // partly painted thus starts without its finished colours in activeColors_.
    if (button->IsCompleted()) std::erase(activeColors_, c);
  }
  if (DiamondButton* first = GetFirstButton()) {
    SetColor(first->GetColor());
    StartRoutine(WaitAndSelect(engine::Ref<DiamondButton>(first)));
  }
  if (!DiamondData::HasShownTutorial()) ShowTutorial();
}

void DiamondUI::SetColor(const engine::Color& c) {
  currentColor_ = c;
  if (DiamondTool* tool = Tool()) tool->SetColor(c);
  // All buttons are cleared before the new one is marked, so the row never shows two selected
  // colours, whichever was chosen before.
  DeselectAllButtons();
  if (DiamondButton* button = ButtonFor(c)) {
    button->SetSelected();
    CenterButton(*button);
  }
  DiamondTexture* canvas = Canvas();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  const bool painting = GameState() == DiamondGameState::Paint_Section;
  if (DiamondColorIndicator* indicator = colorIndicator.Get()) {
    float progress = 0.0f;
    // Outside painting the indicator starts empty, even if the canvas already names a current
    // section.
    if (section && painting) {
      const int max = section->GetMaxColorCount(c);
      if (max > 0) progress = 1.0f - static_cast<float>(section->GetColorCount(c)) / static_cast<float>(max);
    }
    indicator->InitializeIndicator(c, DiamondTile::GetCharFromColor(c), progress);
  }
  // With the remote flag on, the highlight is left alone here and choosing a colour does not light
  // up its tiles.
  if (!QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::WAIT_FOR_HIGHLIGHT, false) && painting && section)
    section->SetHighlight(currentColor_);
}

// The count passed in has no name and is not used: the numbers come from the tile's own section,
// and without a tile or section only the tool bar and the overall progress are updated.
void DiamondUI::UpdateColorCount(const engine::Color& color, int, DiamondTile* tile) {
  DiamondGameManager* game = Game();
  if (!game || game->GetGameState() != DiamondGameState::Paint_Section) return;
  if (DiamondToolSelection* bar = panel_ToolSelection.Get()) bar->Hide(false);
  DiamondTexture* canvas = game->Texture();
  if (canvas) UpdateProgress(canvas->GetCompletion());
  DiamondSection* s = tile ? tile->Section() : nullptr;
  if (!s) {
    engine::log::Error("A colour count update without a tile section");
    return;
  }
  const int left = s->GetColorCount(color);
  const int max = s->GetMaxColorCount(color);
  const int index = Palette().IndexOf(color);
  // True after the first tile of a colour only: with 12 tiles, 11 are left. A colour that drops by
  // more than one tile at once passes this by.
  if (max == left + 1) game->HandleColorBegun(index, s);
  const float p = max > 0 ? 1.0f - static_cast<float>(left) / static_cast<float>(max) : 1.0f;
  DiamondButton* button = ButtonFor(color);
  if (button) button->UpdateProgress(p);
  if (DiamondColorIndicator* indicator = colorIndicator.Get()) indicator->UpdateProgress(p);
  if (p >= 1.0f) {
    // The finished colour is still in activeColors_ here, as it is erased further down. More than
    // one entry therefore means that at least one other colour waits, and an ad never follows the
    // section's last colour.
    if (max > kSegmentMinimumTiles && activeColors_.size() > 1 && DiamondAdManager::CanShowInterstitial() &&
        QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::USE_COLOR_SEGMENT_INTERSTITIALS, false) &&
        canvas && canvas->totalSections > 1 && game->ShouldShowSegmentInterstitial())
      game->PlaySegmentAd();
    game->HandleColorCompleted(index, s);
  }
  if (left > 0) {
    if (button) button->UpdateCount(left);
    return;
  }
  // The section's last colour: the canvas raises the section's completion next.
  if (s->IsCompleted()) return;
  // Only reached when other colours of the section are still open. The finished colour leaves the
  // list, its tiles get their wave, and the selection moves to the first unfinished button of the
  // row.
  std::erase(activeColors_, color);
  PlayTileCompletion(tile);
  if (DiamondButton* next = GetFirstButton()) SetColor(next->GetColor());
}

void DiamondUI::OnSectionCompleted(DiamondSection* section) {
  // The last section's end is celebrated with the whole picture (OnCanvasCompleted).
  DiamondTexture* canvas = Canvas();
  if (canvas && canvas->IsCompleted()) return;
  EndRainbowMode();
  PlayCelebration(section);
}

void DiamondUI::OnCanvasCompleted() { EndRainbowMode(); }

// The fill takes the exact fraction, the text a whole percent: 0.999 becomes 99.9 and shows 99%.
// The small addition keeps a value that float rounding left just under a whole number from showing
// one percent less.
void DiamondUI::UpdateProgress(float n) {
  progress_ = n;
  if (engine::Image* fill = image_Progress.Get()) fill->SetFillAmount(n);
  // Rounded down, so that 100% shows only when the picture is done.
  const int percent = std::clamp(static_cast<int>(std::floor(n * 100.0f + 1e-3f)), 0, 100);
  if (engine::Text* text = text_Progress.Get()) text->SetText(std::to_string(percent) + "%");
}

void DiamondUI::HideSelectionBar(bool immediately) {
  engine::log::Info("Hide selection bar");
  if (engine::Transform* bar = transform_SelectionBar.Get()) {
    // A slide still running is stopped first, or it would go on pulling the bar towards its other
    // place.
    engine::Tweens().KillTweensOf(bar);
    engine::Transform* hide = transform_SelectionBarHide.Get();
    if (immediately) {
      if (hide) bar->SetPosition(hide->position());
      if (DiamondToolSelection* tools = panel_ToolSelection.Get()) tools->Hide(true);
    } else {
      if (DiamondToolSelection* tools = panel_ToolSelection.Get()) tools->Hide(false);
      if (hide) engine::Tweens().Move(bar, hide->position(), kSelectionBarSeconds).SetEase(engine::EaseType::InQuad);
    }
  }
  // The indicator and the toggle are hidden even in a scene without a bar, so the HUD still ends
  // up in the same state.
  if (DiamondColorIndicator* indicator = colorIndicator.Get()) indicator->Hide();
  SetToolToggleShown(false);
}

void DiamondUI::SetToolToggleShown(bool shown) {
  // The tool bar's toggle belongs with the colour bar: no tools to choose while it is away.
  DiamondToolSelection* tools = panel_ToolSelection.Get();
  if (engine::Button* toggle = tools ? tools->button_Toggle.Get() : nullptr) toggle->gameObject().SetActive(shown);
}

void DiamondUI::ShowSelectionBar(bool immediately) {
  engine::log::Info("Show selection bar");
  if (engine::Transform* bar = transform_SelectionBar.Get()) {
    engine::Tweens().KillTweensOf(bar);
    if (engine::Transform* show = transform_SelectionBarShow.Get()) {
      if (immediately) {
        bar->SetPosition(show->position());
      } else {
        engine::Tweens()
            .Move(bar, show->position(), kSelectionBarSeconds)
            .SetEase(engine::EaseType::OutQuad)
            .OnComplete([this] {
              // The tool bar opens by itself once, after the first slide-in that ends with no
              // tutorial up. While the tutorial is active firstSection stays true, so a later
              // slide-in can still do it. The immediate path never opens it.
              if (firstSection && !tutorialActive_) {
                if (DiamondToolSelection* tools = panel_ToolSelection.Get()) tools->Show(false);
                firstSection = false;
              }
            });
      }
    }
  }
  if (DiamondColorIndicator* indicator = colorIndicator.Get()) indicator->Show();
  SetToolToggleShown(true);
}

void DiamondUI::DeselectAllButtons() {
  for (auto& [color, ref] : buttons_)
    if (DiamondButton* button = ref.Get()) button->SetDeselected();
}

void DiamondUI::UpdateRVIndicators(bool available) {
  for (DiamondRVIndicator* indicator : gameObject().GetComponentsInChildren<DiamondRVIndicator>(true))
    indicator->SetRVAvailable(available);
}

// Null deselects every tool button and leaves the icon on the bar as it was. This sets the display
// only; the painting tool gets its mode elsewhere.
void DiamondUI::SetSelectedTool(DiamondToolButton* toolButton) {
  for (const engine::Ref<DiamondToolButton>& ref : toolButtons) {
    DiamondToolButton* b = ref.Get();
    if (!b) continue;
    if (b == toolButton)
      b->SetSelected();
    else
      b->SetDeselected();
  }
  if (toolButton)
    if (DiamondToolSelection* bar = panel_ToolSelection.Get()) bar->SetTool(toolButton->toolMode);
}

// Goes through the row in child order, so the leftmost entry in that order wins. A completed
// button is returned only when every visible one is completed; null means the row shows no button.
DiamondButton* DiamondUI::GetFirstButton() const {
  engine::Transform* content = transform_Scrollview.Get();
  if (!content) return nullptr;
  DiamondButton* firstActive = nullptr;
  for (engine::Transform* child : content->children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    DiamondButton* button = child->gameObject().GetComponent<DiamondButton>();
    if (!button) continue;
    if (!button->IsCompleted()) return button;
    if (!firstActive) firstActive = button;
  }
  return firstActive;
}

// Walks once round the visible buttons from the current colour. With five shown and number 1
// selected, forwards visits 2, 3, 4, 0, 1 and backwards 0, 4, 3, 2, 1. If the current colour is
// not in the row, the walk starts from number 0.
DiamondButton* DiamondUI::GetNextUnfinishedButton(bool backwards) const {
  engine::Transform* content = transform_Scrollview.Get();
  if (!content) return nullptr;
  std::vector<DiamondButton*> shown;
  size_t selected = 0;
  for (engine::Transform* child : content->children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    DiamondButton* button = child->gameObject().GetComponent<DiamondButton>();
    if (!button) continue;
    if (button->GetColor() == currentColor_) selected = shown.size();
    shown.push_back(button);
  }
  // With an empty row the loop does not run, which also keeps the modulo from dividing by zero.
  // Backwards adds the row's size before subtracting k, because size_t cannot go below zero.
  for (size_t k = 1; k <= shown.size(); ++k) {
    const size_t at = backwards ? selected + shown.size() - k : selected + k;
    DiamondButton* button = shown[at % shown.size()];
    if (!button->IsCompleted() && button->GetColor() != currentColor_) return button;
  }
  return nullptr;
}

// Null covers two cases, a colour that never got a button and a button that no longer exists.
DiamondButton* DiamondUI::ButtonFor(const engine::Color& c) const {
  auto it = buttons_.find(c);
  return it == buttons_.end() ? nullptr : it->second.Get();
}

// Centring can leave a button cut off at the row's edge, so the row is snapped to a whole button
// straight after.
void DiamondUI::CenterButton(DiamondButton& btn) {
  engine::ScrollRect* scroll = scrollRect.Get();
  auto* rect = btn.gameObject().GetComponent<engine::RectTransform>();
  if (scroll && rect) UIExtensions::ScrollToCenter(*scroll, *rect, engine::Axis::Horizontal);
  SnapColorRow();
}

// Rests the row on a multiple of colorRowPitch. With a pitch of 100 and 250 hidden, 130 goes to
// 100, a normalized position of 0.4, and 250 rounds up to 300 but is held at 250. A row being
// dragged or still moving fast is left alone.
void DiamondUI::SnapColorRow() {
  engine::ScrollRect* scroll = scrollRect.Get();
  if (!scroll || colorRowPitch <= 0.0f || scroll->isDragging() || std::abs(scroll->velocity().x) > 30.0f) return;
  const float hidden = scroll->ContentBoundsInView().width - scroll->ViewBounds().width;
  // A row that fits its view has nothing to scroll, and hidden is the divisor at the end.
  if (hidden <= 0.0f) return;
  const float at = scroll->horizontalNormalizedPosition() * hidden;
  if (at < 0.0f || at > hidden) return;  // pulled past an edge: it springs back by itself
  const float rest = std::clamp(std::round(at / colorRowPitch) * colorRowPitch, 0.0f, hidden);
  // Without this tolerance a row already at rest would be stopped and set again in every frame.
  if (std::abs(rest - at) < 0.5f) return;
  scroll->StopMovement();
  scroll->SetHorizontalNormalizedPosition(rest / hidden);
}

// SetColor has centred the button already, but buttons made or switched on in this frame may not
// be laid out yet. One frame later the layout is forced and the centring repeated with real
// positions.
engine::Routine DiamondUI::WaitAndSelect(engine::Ref<DiamondButton> btn) {
  co_await engine::NextFrame();
  if (engine::Runtime::Current()) engine::Ui().ForceUpdateCanvases();
  if (DiamondButton* button = btn.Get()) {
    CenterButton(*button);
    button->SetSelected();
  }
}

engine::Routine DiamondUI::PollRVAvailability() {
  while (true) {
    const bool available = DiamondAdManager::IsRVAvailable();
    // The indicators are searched for among the children at each update, so that is done only when
    // the availability has changed.
    if (available != previousRVStatus) {
      previousRVStatus = available;
      UpdateRVIndicators(available);
    }
    co_await engine::WaitForSeconds(kRVPollSeconds);
  }
}

// --- tutorials -----------------------------------------------------------------------------------

void DiamondUI::ShowTutorial() {
  if (DiamondToolSelection* tools = panel_ToolSelection.Get()) tools->Hide(false);
  // While this is set, ShowSelectionBar does not open the tool bar by itself, and the next paint
  // press closes the tutorial.
  tutorialActive_ = true;
  if (engine::GameObject* panel = panel_Tutorial.Get()) {
    panel->SetActive(true);
    panel->transform().SetLocalScale(engine::Vec3(0.0f));
    engine::Tweens()
        .Scale(&panel->transform(), engine::Vec3(1.0f), kTutorialPopSeconds)
        .SetEase(engine::EaseType::OutBounce);
  }
  const bool atTouch = DiamondData::PaintAtTouch();
  if (engine::Text* text = text_Tutorial.Get())
    text->SetText(atTouch ? Tr("Touch a tile of the selected symbol and glide slowly: each tap sets one diamond")
                          : Tr("Drag anywhere and glide slowly or hold: the pink cursor taps one diamond onto each tile"));
  // A clock of 0 or more means the demo runs: Update advances it until HideTutorial sets it to -1.
  // The pose at 0 replaces whatever the last showing left behind.
  tutorialClock_ = 0.0f;
  PoseTutorialDemo(0.0f);
}

// Works out the whole pose from the time alone, so it can be called for any moment. For example,
// with three tiles of 1 s and a rest of 0.5 s, second 4.7 is 1.2 s into the second round: step 1,
// 0.2 s within it. During the rest the minimum holds the step on the last tile.
void DiamondUI::PoseTutorialDemo(float seconds) {
  const float pass = kTutorialTiles * kTutorialStepSeconds;
  const float t = std::fmod(seconds, pass + kTutorialRestSeconds);
  const int step = std::min(static_cast<int>(t / kTutorialStepSeconds), kTutorialTiles - 1);
  const float within = t - step * kTutorialStepSeconds;
  // Centres the row on zero: three tiles lie at -1, 0 and 1 times the pitch.
  const auto tileX = [](float i) { return (i - (kTutorialTiles - 1) / 2.0f) * kTutorialTilePitch; };
  const auto setX = [](engine::Transform* node, float x) {
    if (auto* rect = node ? node->gameObject().GetComponent<engine::RectTransform>() : nullptr)
      rect->SetAnchoredPosition(engine::Vec2(x, rect->anchoredPosition().y));
  };
  // The finger glides on steadily; the cursor waits on each tile for its tap, then moves on.
  const float glide = std::min(t / pass, 1.0f);
  // Maps the glide from 0..1 to -1..1, so the hand crosses from minus to plus kTutorialDragWidth
  // and passes the middle at half time.
  setX(transform_TutorialHand.Get(), (glide * 2.0f - 1.0f) * kTutorialDragWidth);
  float at = static_cast<float>(step);
  // The first tile has no tile before it, so the cursor starts there without moving in.
  if (step > 0 && within < kTutorialMoveSeconds) {
    const float u = within / kTutorialMoveSeconds;
    // Eases the move at both ends: a quarter of the time covers about 16% of the way, half the
    // time covers half.
    at = step - 1 + u * u * (3.0f - 2.0f * u);
  }
  engine::Transform* cursor = transform_TutorialCursor.Get();
  setX(cursor, tileX(at));
  // The tap: down to 80 % until the diamond is set, then back up.
  float scale = 1.0f;
  if (within >= kTutorialMoveSeconds && within < kTutorialTapSeconds)
    scale = 1.0f - 0.2f * (within - kTutorialMoveSeconds) / (kTutorialTapSeconds - kTutorialMoveSeconds);
  else if (within >= kTutorialTapSeconds && within < kTutorialRiseSeconds)
    scale = 0.8f + 0.2f * (within - kTutorialTapSeconds) / (kTutorialRiseSeconds - kTutorialTapSeconds);
  if (cursor) cursor->SetLocalScale(engine::Vec3(scale, scale, 1.0f));
  // Tiles before the current one are filled, and the current one joins them at its tap: step 1
  // after the tap gives 2. In the rest all stay filled until the round starts again.
  const int filled = t >= pass ? kTutorialTiles : step + (within >= kTutorialTapSeconds ? 1 : 0);
  for (size_t i = 0; i < image_TutorialTiles.size(); ++i)
    if (engine::Image* tile = image_TutorialTiles[i].Get())
      tile->SetColor(static_cast<int>(i) < filled ? tutorialTileFilled : tutorialTileEmpty);
}

void DiamondUI::HideTutorial() {
  tutorialActive_ = false;
  // Stored outside the HUD, so BeginSection does not bring the tutorial back for the next section.
  DiamondData::SetHasShownTutorial(true);
  didShowTutorial = true;
  tutorialClock_ = -1.0f;
  if (engine::GameObject* panel = panel_Tutorial.Get()) panel->SetActive(false);
}

void DiamondUI::ShowTapTutorial() {
  engine::log::Diagnostic(engine::LogLevel::Error, "SHOW TAP TUTORIAL!");
  if (DiamondData::HasShownTapTutorial()) {
    engine::log::Diagnostic(engine::LogLevel::Error, "NO, WE HAVE SHOWN IT");
    return;
  }
  engine::GameObject* panel = panel_TapTutorial.Get();
  if (!panel) return;
  panel->SetActive(true);
  // Lay the hint out before placing it: the first layout pass of a rectangle sets its place from
  // its anchors and would undo a position given before it.
  if (engine::Runtime::Current()) engine::Ui().ForceUpdateCanvases();
  DiamondTexture* canvas = Canvas();
  // The hint points at the first section; on a finished canvas there is none to point at, and the
  // panel stays where it was.
  DiamondSection* first = canvas && !canvas->IsCompleted() ? canvas->GetFirstSection() : nullptr;
  DiamondCamera* gameCamera = camera_.Get();
  engine::Camera* camera = gameCamera && gameCamera->camera_Raycast ? gameCamera->camera_Raycast.Get() : engine::Camera::main();
  if (first && camera) {
    const engine::Vec3 screen = camera->WorldToScreenPoint(first->transform().position());
    panel->transform().SetPosition(engine::Vec3(screen.x, screen.y, 0.0f));
  }
  // The pulse loops without end, so its handle is kept for HideTapTutorial to stop it. Killing it
  // first keeps a second call from running two pulses on one panel.
  tapPulse_.Kill();
  tapPulse_ = engine::Tweens()
                  .Scale(&panel->transform(), engine::Vec3(kTapPulseScale), kTapPulseSeconds)
                  .SetLoops(-1, engine::LoopType::Yoyo)
                  .SetEase(engine::EaseType::InOutBounce);
}

void DiamondUI::HideTapTutorial() {
  // The hint is recorded as shown when it is put away, not when it appears. One that was never put
  // away therefore comes up again, and later calls return here at once.
  if (DiamondData::HasShownTapTutorial()) return;
  tapPulse_.Kill();
  if (engine::GameObject* panel = panel_TapTutorial.Get()) panel->SetActive(false);
  DiamondData::SetHasShownTapTutorial(true);
}

// --- celebrations --------------------------------------------------------------------------------

float DiamondUI::WaveStep(size_t tileCount) {
  if (tileCount == 0) return kWaveStepSeconds;
  // Short waves keep the normal step, long ones are squeezed. If the limits were 2 s and 0.05 s,
  // 20 tiles would wait 0.05 s each, 1 s in all, and 100 tiles 0.02 s each, 2 s in all.
  return std::min(kWaveMaxSeconds / static_cast<float>(tileCount), kWaveStepSeconds);
}

void DiamondUI::StartWave(std::vector<DiamondTile*> tiles) {
  // The wave runs from left to right, and the stable sort keeps tiles of the same x in the order
  // given. The list is a copy, so sorting it does not disturb the section's own tiles.
  std::stable_sort(tiles.begin(), tiles.end(), [](DiamondTile* a, DiamondTile* b) {
    return a->transform().position().x < b->transform().position().x;
  });
  StartRoutine(PlayWave(std::move(tiles)));
}

engine::Routine DiamondUI::PlayWave(std::vector<DiamondTile*> tiles) {
  if (tiles.empty()) co_return;
  // The wave lasts many frames, so the pointers become Refs at its start; a tile that disappears
  // meanwhile is passed over but still takes its step of time.
  std::vector<engine::Ref<DiamondTile>> refs(tiles.begin(), tiles.end());
  const float step = WaveStep(refs.size());
  for (const engine::Ref<DiamondTile>& ref : refs) {
    if (DiamondTile* tile = ref.Get()) tile->PlayCompletion();
    co_await engine::WaitForSeconds(step);
  }
}

// The wave covers the tiles in the given tile's section that have exactly its colour, not that
// colour in other sections.
void DiamondUI::PlayTileCompletion(DiamondTile* tile) {
  if (!tile || !tile->Section()) return;
  std::vector<DiamondTile*> tiles;
  for (DiamondTile* t : tile->Section()->GetTiles())
    if (t && t->color == tile->color) tiles.push_back(t);
  StartWave(std::move(tiles));
}

void DiamondUI::PlayCelebration(DiamondSection* section) {
  if (section) StartWave(section->GetTiles());
}

void DiamondUI::PlayFinalCelebration() {
  for (const engine::Ref<engine::ParticleBurst>& effect : particle_Celebration)
    if (effect) effect->Play();
  StartWave(engine::FindObjectsOfType<DiamondTile>());
  if (DiamondTool* tool = Tool()) tool->PlayCompletionEffect();
}

// --- level end and navigation --------------------------------------------------------------------

void DiamondUI::ShowNextLevelButton() {
  ShowFinishedWords();
  if (engine::Button* b = button_NextLevel.Get()) {
    engine::Transform& t = b->transform();
    engine::Tweens().KillTweensOf(&t);
    // Active at zero scale, the button stays invisible through the delay and then pops up.
    t.SetLocalScale(engine::Vec3(0.0f));
    b->gameObject().SetActive(true);
    engine::Tweens()
        .Scale(&t, engine::Vec3(1.0f), kNextLevelPopSeconds)
        .SetDelay(kNextLevelDelay)
        .SetEase(engine::EaseType::OutBounce);
  }
  // Once the way on is offered there is nothing left to skip.
  if (engine::Button* skip = button_Skip.Get()) skip->gameObject().SetActive(false);
  DiamondGameManager* game = Game();
  // The question comes from the second completed level on, and not again once it is recorded as
  // shown.
  if (game && DiamondLevelManager::GetLevelsCompleted(game->saveData) > 1 && !DiamondData::HasShownRateUs())
    DiamondAdManager::ShowRateUs();
}

void DiamondUI::ShowFinishedWords() {
  engine::GameObject* panel = panel_Finished.Get();
  if (!panel) return;
  if (engine::Text* name = text_FinishedName.Get()) {
    const DiamondGameManager* game = Game();
    const DiamondTexture* canvas = Canvas();
    // The player's own photos share one name. Other pictures get the title that belongs to their
    // level ID, and without a canvas the line stays empty.
    name->SetText(game && game->playingPhoto() ? Tr("My picture")
                                               : canvas ? PictureTitle(canvas->GetLevelID()) : std::string());
  }
  engine::Transform& t = panel->transform();
  engine::Tweens().KillTweensOf(&t);
  t.SetLocalScale(engine::Vec3(0.0f));
  panel->SetActive(true);
  // Uses the delay and duration of the next-level button, so the words and the button appear
  // together.
  engine::Tweens().Scale(&t, engine::Vec3(1.0f), kNextLevelPopSeconds).SetDelay(kNextLevelDelay).SetEase(engine::EaseType::OutBounce);
}

void DiamondUI::HideNextLevelButton() {
  if (engine::GameObject* panel = panel_Finished.Get()) panel->SetActive(false);
  if (engine::Button* b = button_NextLevel.Get()) b->gameObject().SetActive(false);
  if (engine::Button* skip = button_Skip.Get()) skip->gameObject().SetActive(true);
}

void DiamondUI::NextLevel() {
  // With no ad to show, the level changes at once and the button does not shrink first.
  if (!DiamondAdManager::CanShowInterstitial()) {
    MoveToNextLevel();
    return;
  }
  engine::Button* b = button_NextLevel.Get();
  if (!b) {
    DiamondAdManager::ShowEndgameInterstial([] {
      if (DiamondUI* hud = DiamondUI::Instance()) hud->MoveToNextLevel();
    });
    return;
  }
  // The pop-up tween may still be running when the button is pressed and would work against the
  // shrinking.
  engine::Tweens().KillTweensOf(&b->transform());
  // Both the shrinking and the ad pass before this is used, so the callbacks ask a Ref whether the
  // HUD is still there rather than hold a bare pointer.
  engine::Ref<DiamondUI> self(this);
  engine::Tweens()
      .Scale(&b->transform(), engine::Vec3(0.0f), kNextLevelShrinkSeconds)
      .SetEase(engine::EaseType::InOutQuad)
      .OnComplete([self] {
        DiamondAdManager::ShowEndgameInterstial([self] {
          if (DiamondUI* hud = self.Get()) hud->MoveToNextLevel();
        });
      });
}

void DiamondUI::MoveToNextLevel() {
  DiamondGameManager* game = Game();
  // Autoplay stays in the painting scene and starts it afresh for the next level. Otherwise the
  // way leads to scene 1, the one BackToGallery loads too.
  if (game && game->CanAutoplayCurrentLevel())
    ReloadScene();
  else
    LoadScene(1);
}

void DiamondUI::SkipLevel() {
  // Skipping a picture of "My pictures" leads to the catalogue's level, whose index stays.
  if (DiamondGameManager* game = Game()) {
    if (game->playingPhoto())
      photo_levels::ClearPending();
    else
      DiamondData::SetNextLevelIndex(game->GetLevelIndexAfterSkip());
  }
  // Skipping loads nothing by itself: it only notes what comes next and offers the button, so the
  // change of level still goes through NextLevel and its ad.
  ShowNextLevelButton();
}

void DiamondUI::BackToGallery() {
  // Saved before the ad and the change of scene, after which this scene's game manager can no
  // longer be counted on. The callback captures nothing for the same reason.
  if (DiamondGameManager* game = Game()) game->SaveData();
  DiamondAdManager::ShowBackToGalleryInterstitial([] { LoadScene(1); });
}

void DiamondUI::Restart() { ReloadScene(); }

void DiamondUI::AskRestart() {
  engine::GameObject* card = panel_RestartConfirm.Get();
  // A scene without the card has no way to ask, so the level restarts straight away.
  if (!card) {
    Restart();
    return;
  }
  if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Button_Click);
  card->SetActive(true);
}

void DiamondUI::CloseRestartQuestion() {
  if (engine::GameObject* card = panel_RestartConfirm.Get()) card->SetActive(false);
}

bool DiamondUI::RestartQuestionOpen() const {
  const engine::GameObject* card = panel_RestartConfirm.Get();
  return card && card->activeSelf();
}

void DiamondUI::ToggleDebug() {
  DiamondDebug* debug = panel_Debug.Get();
  if (!debug) return;
  if (debug->gameObject().activeSelf())
    debug->Hide();
  else
    debug->Show();
}

void DiamondUI::ToggleSettings() {
  if (!panel_Settings) return;
  if (panel_Settings.IsOpen()) {
    panel_Settings.Close();
    return;
  }
  if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Button_Click);
  panel_Settings.Open();
}

// The power-up offer and the finished painting view are not counted here; DiamondHudKeys asks
// about the offer separately.
bool DiamondUI::PopupOpen() const {
  const DiamondDebug* debug = panel_Debug.Get();
  const engine::GameObject* noVideo = panel_NoVideoAd.Get();
  return panel_Settings.IsOpen() || (debug && debug->gameObject().activeSelf()) || (noVideo && noVideo->activeSelf()) ||
         RestartQuestionOpen();
}

void DiamondUI::Update() {
  // Called in every frame, because the snap has to wait until a released row has slowed down
  // enough.
  SnapColorRow();
  if (tutorialClock_ >= 0.0f) {
    tutorialClock_ += engine::GetTime().deltaTime;
    PoseTutorialDemo(tutorialClock_);
  }
  if (!engine::GetInput().GetKeyDown(engine::Key::Escape)) return;
  // The finished painting view takes the back key while it is open.
  if (finishedView.IsOpen()) return;
  VexaManager* layer = VexaManager::Find();
  if (layer && layer->OnBackPressed()) return;
  // Each press closes one thing, the first that is open in this order. Only with nothing left to
  // close does it lead back to the gallery.
  if (panel_Settings.IsOpen())
    panel_Settings.Close();
  else if (RestartQuestionOpen())
    CloseRestartQuestion();
  else if (engine::GameObject* noVideo = panel_NoVideoAd.Get(); noVideo && noVideo->activeSelf())
    noVideo->SetActive(false);
  else if (PowerUpOfferShown())
    HidePowerUpOffer();
  else
    BackToGallery();
}

// --- power-ups -----------------------------------------------------------------------------------

DiamondSection* DiamondUI::SectionBeingPainted() const {
  if (GameState() != DiamondGameState::Paint_Section) return nullptr;
  DiamondTexture* canvas = Canvas();
  DiamondSection* section = canvas ? canvas->GetCurrentSection() : nullptr;
  // Once a section's last tile is placed the canvas already points at another, covered one while
  // the camera pulls back: no section is being painted then.
  if (!section || section->IsCovered() || section->IsCompleted()) return nullptr;
  return section;
}

// Asked at the request, again before the video and once more when the reward arrives, since the
// section can end or another power-up start in between.
bool DiamondUI::CanStartPowerUp() const {
  if (bombMode_ || powerUpVideoShowing_) return false;
  DiamondGameManager* game = Game();
  if (game && game->LockForAd()) return false;
  if (DiamondTool* tool = Tool(); tool && tool->CurrentMode() == DiamondToolMode::RV_Rainbow) return false;
  return SectionBeingPainted() != nullptr;
}

// A video that is still showing does not count as running, though it does stop CanStartPowerUp
// from allowing another one.
bool DiamondUI::PowerUpRunning() const {
  DiamondTool* tool = Tool();
  return bombMode_ || (tool && tool->CurrentMode() == DiamondToolMode::RV_Rainbow);
}

void DiamondUI::RequestPowerUp(DiamondToolMode powerUp) {
  engine::log::Info("Attempting rainbow mode!");
  if (!CanStartPowerUp()) {
    engine::log::Info("No power-up now: one is running or no section is being painted");
    return;
  }
  if (!DiamondAdManager::IsRVAvailable()) {
    ShowNoVideo();
    return;
  }
  ShowPowerUpOffer(powerUp);
}

void DiamondUI::ShowNoVideo() {
  // The offer goes first, so that the notice does not come up together with a card whose video
  // cannot be played.
  HidePowerUpOffer();
  if (engine::GameObject* panel = panel_NoVideoAd.Get()) panel->SetActive(true);
}

void DiamondUI::ShowPowerUpOffer(DiamondToolMode powerUp) {
  // The watch button passes no mode along, so WatchPowerUpVideo reads it from here. It must be set
  // before the path without a card, which plays the video at once.
  offeredPowerUp_ = powerUp;
  engine::GameObject* panel = panel_PowerUpOffer.Get();
  if (!panel) {
    // A scene without the card plays the video at once.
    WatchPowerUpVideo();
    return;
  }
  const bool bomb = powerUp == DiamondToolMode::RV_Bomb;
  if (engine::Text* title = text_PowerUpOffer.Get())
    title->SetText(bomb ? Tr("Watch a short video for a bomb?") : Tr("Watch a short video for a rainbow diamond?"));
  if (engine::Text* body = text_PowerUpOfferDetail.Get())
    body->SetText(bomb ? Tr("It blasts a diamond onto every empty tile of this section.")
                       : TrN("It paints every colour, wherever you drag, for %d stroke.",
                             "It paints every colour, wherever you drag, for %d strokes.", DiamondTool::MAX_RAINBOW_COUNT));
  for (const auto& [mode, icon] : powerUpOfferIcons)
    if (engine::GameObject* o = icon.Get()) o->SetActive(mode == powerUp);
  engine::Transform& t = panel->transform();
  engine::Tweens().KillTweensOf(&t);
  panel->SetActive(true);
  t.SetLocalScale(engine::Vec3(0.0f));
  engine::Tweens().Scale(&t, engine::Vec3(1.0f), kOfferPopSeconds).SetEase(engine::EaseType::OutBounce);
}

void DiamondUI::HidePowerUpOffer() {
  if (engine::GameObject* panel = panel_PowerUpOffer.Get()) {
    engine::Tweens().KillTweensOf(&panel->transform());
    panel->SetActive(false);
  }
}

bool DiamondUI::PowerUpOfferShown() const {
  const engine::GameObject* panel = panel_PowerUpOffer.Get();
  return panel && panel->activeSelf();
}

void DiamondUI::WatchPowerUpVideo() {
  HidePowerUpOffer();
  // Painting may have moved on while the card was open, so the earlier answer no longer counts.
  if (!CanStartPowerUp()) return;
  engine::Ref<DiamondUI> self(this);
  // Copied for the callback, because offeredPowerUp_ could name another power-up by the time the
  // video ends.
  const bool bomb = offeredPowerUp_ == DiamondToolMode::RV_Bomb;
  auto granted = [self, bomb](bool watched) {
    DiamondUI* hud = self.Get();
    if (!hud) return;
    // Must be cleared before CanStartPowerUp is asked below, which refuses as long as a video is
    // marked as showing.
    hud->powerUpVideoShowing_ = false;
    // A video closed early grants nothing; a reward that arrives when painting has moved on (the
    // section ended meanwhile) is not spent on another section.
    if (!watched) return;
    if (!hud->CanStartPowerUp()) {
      engine::log::Warning("The power-up video ended while no section could take it");
      return;
    }
    if (bomb)
      hud->StartBombMode();
    else
      hud->StartRainbowMode();
  };
  // Set before the call in case the callback runs inside it; set afterwards, it would overwrite
  // the callback's false and block later power-ups.
  powerUpVideoShowing_ = true;
  const bool asked = bomb ? DiamondAdManager::ShowBombModeVideo(granted) : DiamondAdManager::ShowRainbowModeVideo(granted);
  if (!asked) {
    powerUpVideoShowing_ = false;
    ShowNoVideo();
    return;
  }
  // Choosing the power-up is choosing a tool: the tool bar goes while the video covers the
  // screen, so that it is not seen sliding off, half out and without its toggle, once it closes.
  if (DiamondToolSelection* tools = panel_ToolSelection.Get()) tools->Hide(true);
}

void DiamondUI::HandleBombSelection() { RequestPowerUp(DiamondToolMode::RV_Bomb); }

void DiamondUI::StartBombMode() {
  bombMode_ = true;
  HideSelectionBar(false);
  DiamondTexture* canvas = Canvas();
  if (DiamondCamera* camera = camera_.Get())
    if (canvas && canvas->GetCurrentSection()) camera->FocusOnSection(canvas->GetCurrentSection(), nullptr, false);
  // The bomb process is the tool's work. Without a tool nothing would ever end the mode, so it
  // ends here and the bar comes back.
  if (DiamondTool* tool = Tool()) {
    tool->BeginBombProcess();
  } else {
    EndBombMode();
  }
}

void DiamondUI::ShowBombButton() {
  engine::Button* b = button_Bomb.Get();
  if (!b) return;
  // A shrink left from the last trigger would switch the button off when it finishes, just after
  // it was shown again.
  engine::Tweens().KillTweensOf(&b->transform());
  b->gameObject().SetActive(true);
  // HandleBombTrigger locked the button at its last use.
  b->SetInteractable(true);
  engine::Tweens().Scale(&b->transform(), engine::Vec3(1.0f), kBombButtonPopSeconds).SetEase(engine::EaseType::InOutBounce);
}

void DiamondUI::HandleBombTrigger() {
  if (engine::Button* b = button_Bomb.Get()) {
    // The button stays on screen through the delay and the shrinking, so it is locked now to keep
    // a second press from setting off another blast.
    b->SetInteractable(false);
    engine::Ref<engine::Button> ref(b);
    engine::Tweens()
        .Scale(&b->transform(), engine::Vec3(0.0f), kBombButtonShrinkSeconds)
        .SetDelay(kBombButtonShrinkDelay)
        .SetEase(engine::EaseType::InOutBounce)
        .OnComplete([ref] {
          if (engine::Button* button = ref.Get()) button->gameObject().SetActive(false);
        });
  }
  if (DiamondTool* tool = Tool()) tool->TriggerBombEffect();
}

void DiamondUI::EndBombMode() {
  bombMode_ = false;
  if (DiamondTool* tool = Tool()) tool->SetToolMode(DiamondToolMode::Single);
  // A blast that finished the section leaves the bar away: the camera is already on its way to
  // the whole picture, and the bar would slide in only to slide out again.
  if (SectionBeingPainted()) ShowSelectionBar(false);
  // Setting the tool's mode does not change the tool bar's display, so the button of the single
  // mode is marked here to match.
  for (const engine::Ref<DiamondToolButton>& b : toolButtons)
    if (b && b->toolMode == DiamondToolMode::Single) SetSelectedTool(b.Get());
}

void DiamondUI::HandleRainbowMode() { RequestPowerUp(DiamondToolMode::RV_Rainbow); }

void DiamondUI::StartRainbowMode() {
  engine::log::Diagnostic(engine::LogLevel::Warning, "START RAINBOW MODE!");
  if (DiamondColorIndicator* indicator = colorIndicator.Get()) indicator->Hide();
  HideSelectionBar(false);
  if (DiamondTool* tool = Tool()) tool->SetToolMode(DiamondToolMode::RV_Rainbow);
  // Empties the fill and shows the full number of strokes before the panel slides in, so the last
  // run's end is not seen.
  UpdateRainbowProgress(0.0f);
  ShowRainbowMode();
}

// The end of the strokes, of the section and of the canvas all lead here, sometimes one after
// another. The first call leaves the rainbow mode, so those after it return at the check.
void DiamondUI::EndRainbowMode() {
  DiamondTool* tool = Tool();
  if (!tool || tool->CurrentMode() != DiamondToolMode::RV_Rainbow) return;
  tool->SetToolMode(DiamondToolMode::Single);
  // At the end of a section the bar stays away (see EndBombMode).
  if (SectionBeingPainted()) {
    ShowSelectionBar(false);
    if (DiamondColorIndicator* indicator = colorIndicator.Get()) indicator->Show();
  }
  for (const engine::Ref<DiamondToolButton>& b : toolButtons)
    if (b && b->toolMode == DiamondToolMode::Single) SetSelectedTool(b.Get());
  HideRainbowMode(false);
}

void DiamondUI::ShowRainbowMode() {
  engine::Transform* panel = panel_RainbowMode.Get();
  engine::Transform* show = transform_SelectionBarShow.Get();
  if (!panel || !show) return;
  engine::Tweens().KillTweensOf(panel);
  engine::Tweens().Move(panel, show->position(), kSelectionBarSeconds).SetEase(engine::EaseType::OutQuad);
}

void DiamondUI::HideRainbowMode(bool instantly) {
  engine::Transform* panel = panel_RainbowMode.Get();
  engine::Transform* hide = transform_SelectionBarHide.Get();
  if (!panel || !hide) return;
  if (instantly) {
    panel->SetPosition(hide->position());
    return;
  }
  engine::Tweens().KillTweensOf(panel);
  engine::Tweens().Move(panel, hide->position(), kSelectionBarSeconds).SetEase(engine::EaseType::OutQuad);
}

void DiamondUI::UpdateRainbowProgress(float fraction) {
  if (engine::Image* fill = image_RainbowFill.Get()) fill->SetFillAmount(fraction);
  if (engine::Text* count = text_RainbowCount.Get()) {
    // Turns the fraction back into strokes: with a maximum of 10, 3 done give 0.3 and 7 left.
    // Rounding matters because the float product can fall just below 7 and would be cut to 6.
    // Strokes beyond the maximum show 0, not a negative number.
    const int left = std::max(0, static_cast<int>(std::lround((1.0f - fraction) * DiamondTool::MAX_RAINBOW_COUNT)));
    count->SetText(TrN("%d stroke left", "%d strokes left", left));
  }
}

}  // namespace facet
