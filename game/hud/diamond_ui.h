#pragma once
// DiamondUI: the heads-up display of the game scene.
//
// Colour side: the colour bar (one DiamondButton per colour of the picture, only the current
// section's colours shown), the selected colour that the tool paints, the counts and progress of
// each colour, the picture's progress bar, the automatic move to the next unfinished colour, the
// hand-off of finished colours and sections to the game controller, the diamond model of each
// colour, the selection bar sliding in and out, and the poll of rewarded-video availability.
//
// Also: the first-painting tutorial and the tap hint, the celebration waves over the tiles, the
// next-level, skip, back, restart and debug buttons, the device back key, and the HUD side of the
// bomb and rainbow power-ups.
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/tween/tween.h"
#include "game/hud/hud_panel.h"
#include "game/level/canvas_events.h"
#include "game/level/canvas_palette.h"
#include "game/painting/diamond_tool_mode.h"
#include "game/painting/painting_context.h"

namespace engine {
class Button;
class GameObject;
class Image;
class ParticleBurst;
class RectTransform;
class ScrollRect;
class Text;
class Transform;
}  // namespace engine

namespace facet {

class DiamondButton;
class DiamondCamera;
class DiamondColorIndicator;
class DiamondDebug;
class DiamondGameManager;
class DiamondSection;
class DiamondTabButton;
class DiamondTexture;
class DiamondTile;
class DiamondTool;
class DiamondToolButton;
class DiamondToolSelection;
enum class DiamondGameState : int;

class DiamondUI : public engine::SceneSingleton<DiamondUI>, public CanvasEvents, public ToolEvents {
 public:
  // --- timings (seconds) ----------------------------------------------------------------------
  static constexpr float kSelectionBarSeconds = 1.0f;
  static constexpr float kFadeSeconds = 0.45f;
  static constexpr float kRVPollSeconds = 2.0f;
  static constexpr float kTutorialPopSeconds = 0.33f;
  /// The tutorial's demonstration, as the tool paints: the hand glides slowly across its pad
  /// (kTutorialDragWidth either side) while the cursor goes from tile to tile of its row and the
  /// applicator taps one diamond onto each. One tile takes kTutorialStepSeconds: the cursor moves
  /// over during kTutorialMoveSeconds, the tap presses down until kTutorialTapSeconds (the tile
  /// fills then) and rises again; after the last tile the row rests kTutorialRestSeconds, empties and
  /// starts again.
  static constexpr float kTutorialDragWidth = 45.0f;
  static constexpr int kTutorialTiles = 5;
  static constexpr float kTutorialTilePitch = 60.0f;
  static constexpr float kTutorialStepSeconds = 0.6f;
  static constexpr float kTutorialMoveSeconds = 0.3f;
  static constexpr float kTutorialTapSeconds = 0.4f;
  static constexpr float kTutorialRiseSeconds = 0.5f;
  static constexpr float kTutorialRestSeconds = 0.8f;
  static constexpr float kTapPulseSeconds = 0.4f;
  static constexpr float kTapPulseScale = 0.5f;
  /// A wave spends at most this long per tile, and at most kWaveMaxSeconds in all.
  static constexpr float kWaveStepSeconds = 0.1f;
  static constexpr float kWaveMaxSeconds = 4.0f;
  static constexpr float kNextLevelDelay = 1.0f;
  static constexpr float kNextLevelPopSeconds = 0.5f;
  static constexpr float kNextLevelShrinkSeconds = 0.5f;
  /// A finished colour with more tiles than this in the section may trigger a segment ad.
  static constexpr int kSegmentMinimumTiles = 6;
  /// The detonate button pops in, and after a tap shrinks away after a delay.
  static constexpr float kBombButtonPopSeconds = 0.5f;
  static constexpr float kBombButtonShrinkDelay = 1.0f;
  static constexpr float kBombButtonShrinkSeconds = 0.25f;
  /// The card that offers a power-up video pops in.
  static constexpr float kOfferPopSeconds = 0.3f;

  // --- scene references -----------------------------------------------------------------------
  /// Diamond models, one is drawn per colour, while no canvas has handed the HUD its palette
  /// (a HUD on its own); a canvas's palette brings its own models.
  std::vector<engine::Template> prefab_Diamonds;
  engine::Template prefab_Button;
  engine::Ref<engine::Transform> transform_Scrollview;
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::Transform> transform_SelectionBar;
  engine::Ref<engine::Transform> transform_SelectionBarShow;
  engine::Ref<engine::Transform> transform_SelectionBarHide;
  engine::Ref<DiamondColorIndicator> colorIndicator;
  engine::Ref<engine::Image> image_Progress;
  /// The picture's progress as a percentage, on the progress bar.
  engine::Ref<engine::Text> text_Progress;
  /// Distance between two colour buttons in the bar (button width and spacing), in canvas units:
  /// the bar's row rests only at whole multiples of it, so that no button is cut at its edges.
  float colorRowPitch = 0.0f;
  engine::Ref<DiamondToolSelection> panel_ToolSelection;
  std::vector<engine::Ref<DiamondToolButton>> toolButtons;
  engine::Ref<engine::Image> panel_Fade;

  engine::Ref<engine::GameObject> panel_Tutorial;
  /// The tutorial's demonstration: the dragging hand, the cursor it moves over the tiles, and the
  /// words (they follow the "Paint where I touch" setting).
  engine::Ref<engine::Transform> transform_TutorialHand;
  engine::Ref<engine::Transform> transform_TutorialCursor;
  /// The demonstration's row of tiles, left to right; they fill as the applicator taps them.
  std::vector<engine::Ref<engine::Image>> image_TutorialTiles;
  engine::Color tutorialTileEmpty = engine::Color(0.85f, 0.84f, 0.9f, 1.0f);
  engine::Color tutorialTileFilled = engine::Color(1.0f, 0.36f, 0.6f, 1.0f);
  engine::Ref<engine::Text> text_Tutorial;
  engine::Ref<engine::GameObject> panel_TapTutorial;
  std::vector<engine::Ref<engine::ParticleBurst>> particle_Celebration;
  engine::Ref<engine::Button> button_NextLevel;
  /// The words of the finished picture, shown with the way on: "Finished!" and the picture's name.
  engine::Ref<engine::GameObject> panel_Finished;
  engine::Ref<engine::Text> text_FinishedName;
  engine::Ref<engine::Button> button_Skip;
  /// The hint for the last tiles (DiamondHint), in the top bar.
  engine::Ref<engine::Button> button_Hint;
  engine::Ref<engine::Button> button_Back;
  engine::Ref<engine::Button> button_Restart;
  /// The card that asks before a restart throws away the diamonds placed since the last save,
  /// with its two answers.
  engine::Ref<engine::GameObject> panel_RestartConfirm;
  engine::Ref<engine::Button> button_RestartConfirm;
  engine::Ref<engine::Button> button_RestartCancel;
  /// The gear: opens the player's settings panel.
  engine::Ref<engine::Button> button_Settings;
  /// The player's settings panel, and the finished painting view (which takes the back key while
  /// it is open), as the scene wires them.
  HudPanel panel_Settings;
  HudPanel finishedView;
  /// The developer's panel and its button; only in runs with the debug controls.
  engine::Ref<engine::Button> button_Debug;
  engine::Ref<DiamondDebug> panel_Debug;

  engine::Ref<engine::Button> button_Bomb;
  engine::Ref<engine::Button> button_RainbowMode;
  engine::Ref<engine::Transform> panel_RainbowMode;
  engine::Ref<engine::Image> image_RainbowFill;
  /// The rainbow strokes left, beside the panel's title.
  engine::Ref<engine::Text> text_RainbowCount;
  engine::Ref<engine::GameObject> panel_NoVideoAd;
  /// The card asking whether to watch a video for a power-up: its question, a line on what the
  /// power-up does, one icon per power-up, and its two buttons.
  engine::Ref<engine::GameObject> panel_PowerUpOffer;
  engine::Ref<engine::Text> text_PowerUpOffer;
  engine::Ref<engine::Text> text_PowerUpOfferDetail;
  std::vector<std::pair<DiamondToolMode, engine::Ref<engine::GameObject>>> powerUpOfferIcons;
  engine::Ref<engine::Button> button_WatchVideo;
  engine::Ref<engine::Button> button_DeclineVideo;

  engine::Ref<DiamondTabButton> button_ColorTab;
  engine::Ref<DiamondTabButton> button_ToolTab;
  engine::Ref<engine::GameObject> colorTab;
  engine::Ref<engine::GameObject> toolTab;
  engine::Ref<engine::Image> image_RainbowModeHighlight;

  // --- run-time state -------------------------------------------------------------------------
  /// The tool bar is to slide out at the next stroke.
  bool ShouldHideToolBar = false;
  /// The tool bar has not yet been slid in automatically.
  bool firstSection = true;
  /// Last rewarded-video availability passed to the badges.
  bool previousRVStatus = false;
  /// Recorded when the tutorial is dismissed.
  bool didShowTutorial = false;

  /// The selected colour, which the tool paints.
  const engine::Color& CurrentColor() const { return currentColor_; }
  bool TutorialActive() const { return tutorialActive_; }
  bool BombMode() const { return bombMode_; }
  /// Colour -> button, one per colour of the picture.
  const std::unordered_map<engine::Color, engine::Ref<DiamondButton>>& buttons() const { return buttons_; }
  /// Colours still to be finished.
  const std::vector<engine::Color>& activeColors() const { return activeColors_; }
  /// Fill of the picture's overall progress (0..1).
  float progress() const { return progress_; }

  // --- colour side ----------------------------------------------------------------------------
  /// At scene start, right after the canvas handed over its palette.
  void Initialize();
  /// The picture's palette, once per picture: one button per colour; the first is selected.
  void SetPalette(const std::vector<engine::Color>& palette);
  /// Shows only the section's colours with their counts and selects the first unfinished one.
  void BeginSection(DiamondSection* section);
  void SetColor(const engine::Color& c);
  /// A tile received its diamond. Nothing happens outside Paint_Section (restoring progress).
  void UpdateColorCount(const engine::Color& color, int remaining, DiamondTile* tile);
  void UpdateProgress(float n);
  void ShowSelectionBar(bool immediately);
  void HideSelectionBar(bool immediately);
  /// The diamond model of a colour, the canvas palette's (drawn at random on first request and
  /// kept until the next Initialize). An empty template when there are no models.
  const engine::Template& GetDiamondForColor(const engine::Color& c) { return Palette().DiamondFor(c); }
  const engine::Template& CurrentDiamond() { return GetDiamondForColor(currentColor_); }
  /// Forgets the colour -> model choice (Initialize does this).
  void ClearDiamondMapping() { Palette().ForgetDiamondChoices(); }

  // --- the canvas's moments ---------------------------------------------------------------------
  /// One button per colour of the palette (SetPalette); the HUD keeps the palette for the models.
  void OnPaletteReady(DiamondTexture& canvas) override;
  void OnColorCountChanged(const engine::Color& color, int remaining, DiamondTile* tile) override {
    UpdateColorCount(color, remaining, tile);
  }
  /// The rainbow ends and the section's tiles celebrate in a wave (the last section's end waits
  /// for the canvas's).
  void OnSectionCompleted(DiamondSection* section) override;
  /// The rainbow ends; the picture's celebration comes with the Celebration state.
  void OnCanvasCompleted() override;

  // --- the tool's moments -----------------------------------------------------------------------
  /// The tutorial goes at the first press.
  void OnPaintPress() override;
  /// The tool bar slides out when it is to go at the next stroke.
  void OnStrokeStarting() override;
  /// The rainbow's progress; it ends after MAX_RAINBOW_COUNT strokes.
  void OnStrokeDone(int strokes) override;
  void OnBombReady() override { ShowBombButton(); }
  void OnBombDone() override { EndBombMode(); }
  void DeselectAllButtons();
  /// Tells every DiamondRVIndicator under the HUD (inactive ones too).
  void UpdateRVIndicators(bool available);
  /// Selects `toolButton` among toolButtons and shows its mode's icon on the tool bar.
  void SetSelectedTool(DiamondToolButton* toolButton);
  /// First active button under the bar, in bar order, that is not completed (else the first).
  DiamondButton* GetFirstButton() const;
  /// The next active, unfinished button after the selected colour's in bar order (before it when
  /// `backwards`; wrapping round); null when no other colour is left.
  DiamondButton* GetNextUnfinishedButton(bool backwards = false) const;
  /// A pop-up of the HUD is open (settings, debug, no video).
  bool PopupOpen() const;
  /// The restart button's question; the scene starts again only once the player confirms.
  void AskRestart();
  void CloseRestartQuestion();
  bool RestartQuestionOpen() const;
  void ShowPalette() {}
  void HidePalette() {}
  void EndSection(DiamondSection*) {}

  // --- tutorials, celebrations and level end ---------------------------------------------------
  void ShowTutorial();
  void HideTutorial();
  void ShowTapTutorial();
  void HideTapTutorial();
  /// Section finished (picture not done): wave over the section's tiles.
  void PlayCelebration(DiamondSection* section);
  /// Colour finished in a section: wave over that colour's tiles of the section.
  void PlayTileCompletion(DiamondTile* tile);
  /// Picture finished: particles, wave over every tile, the tool leaves.
  void PlayFinalCelebration();
  void ShowNextLevelButton();
  void HideNextLevelButton();
  /// Pops the finished picture's words in (with the next-level button).
  void ShowFinishedWords();
  void NextLevel();
  void SkipLevel();
  void MoveToNextLevel();
  void BackToGallery();
  void Restart();
  void ToggleDebug();
  void ToggleSettings();
  /// The seconds between two tiles of a wave over `tileCount` tiles.
  static float WaveStep(size_t tileCount);

  // --- power-ups (HUD side) --------------------------------------------------------------------
  /// A power-up can be asked for now: a section is being painted (uncovered, tiles left), no
  /// power-up runs or is being watched for, and no interstitial holds the game.
  bool CanStartPowerUp() const;
  /// Bomb mode or rainbow mode is on.
  bool PowerUpRunning() const;
  /// The section being painted, or null (not painting, or its last tile is placed).
  DiamondSection* SectionBeingPainted() const;
  /// The offer card is up.
  bool PowerUpOfferShown() const;
  /// The card's "Watch": plays the offered power-up's video.
  void WatchPowerUpVideo();
  void HidePowerUpOffer();
  /// Asks the player whether to watch a video for `powerUp` (its offer card).
  void OfferPowerUp(DiamondToolMode powerUp) { ShowPowerUpOffer(powerUp); }
  void HandleBombSelection();
  void StartBombMode();
  void ShowBombButton();
  void HandleBombTrigger();
  void EndBombMode();
  void HandleRainbowMode();
  void StartRainbowMode();
  void EndRainbowMode();
  void ShowRainbowMode();
  void HideRainbowMode(bool instantly);
  void UpdateRainbowProgress(float fraction);

  void Update() override;

  /// The scene's wiring: the controller, the canvas, the tool and the game camera the HUD calls.
  void Wire(DiamondGameManager* game, DiamondTexture* canvas, DiamondTool* tool, DiamondCamera* camera);

 private:
  DiamondGameManager* Game() const { return game_.Get(); }
  DiamondGameState GameState() const;
  DiamondTexture* Canvas() const { return canvas_.Get(); }
  DiamondTool* Tool() const { return tool_.Get(); }
  /// Shows or hides the tool bar's toggle button together with the colour bar.
  void SetToolToggleShown(bool shown);
  /// Both requests: logged, refused while no power-up can start, the no-video panel when no video
  /// is ready, otherwise the offer card.
  void RequestPowerUp(DiamondToolMode powerUp);
  void ShowPowerUpOffer(DiamondToolMode powerUp);
  void ShowNoVideo();
  engine::Routine WaitAndSelect(engine::Ref<DiamondButton> btn);
  engine::Routine PollRVAvailability();
  engine::Routine PlayWave(std::vector<DiamondTile*> tiles);
  void StartWave(std::vector<DiamondTile*> tiles);
  void CenterButton(DiamondButton& btn);
  /// Moves the colour row to the nearest rest where every button shows whole (when it is not
  /// being dragged or flung).
  void SnapColorRow();
  DiamondButton* ButtonFor(const engine::Color& c) const;

  engine::Color currentColor_ = engine::Color::Clear();
  std::unordered_map<engine::Color, engine::Ref<DiamondButton>> buttons_;
  std::vector<engine::Color> activeColors_;
  /// The canvas's palette, or the HUD's own over prefab_Diamonds while it has none.
  CanvasPalette& Palette();
  engine::Ref<DiamondTexture> paletteCanvas_;
  engine::Ref<DiamondGameManager> game_;
  engine::Ref<DiamondTexture> canvas_;
  engine::Ref<DiamondTool> tool_;
  engine::Ref<DiamondCamera> camera_;
  CanvasPalette ownPalette_;
  float progress_ = 0.0f;
  bool tutorialActive_ = false;
  bool bombMode_ = false;
  /// A power-up video was asked for and has not answered yet.
  bool powerUpVideoShowing_ = false;
  DiamondToolMode offeredPowerUp_ = DiamondToolMode::RV_Bomb;
  bool initialized_ = false;
  engine::TweenHandle tapPulse_;
  /// Seconds the tutorial's demonstration has run; below 0 while it is not shown.
  float tutorialClock_ = -1.0f;
  void PoseTutorialDemo(float seconds);
};

}  // namespace facet
