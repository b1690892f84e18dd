/*
 * Drives one play of a picture, from loading the saved record to the celebration and the choice of
 * the next level. Start loads the record, builds the canvas and sets the first state. After that
 * the canvas reports its moments, each handler updates the record and asks for the next state, and
 * HandleBeginState does the work of entering it. The normal round is Select_Section, Peel_Section,
 * Paint_Section and back, until the finished canvas leads to Celebration. The record in saveData
 * and the advertisement lock are shared by these paths, and camera moves and interstitials end in
 * callbacks that resume the flow.
 */
#include "game/flow/diamond_game_manager.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "game/hud/diamond_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/daily_picture.h"
#include "game/level/my_works.h"
#include "game/photo/photo_levels.h"
#include "game/level/diamond_level_manager.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/painting/diamond_camera.h"
#include "game/painting/diamond_tool.h"
#include "game/services/diamond_ad_manager.h"
#include "game/services/diamond_analytics.h"
#include "game/services/ground/debug_controls.h"
#include "game/services/quillo_manager.h"
#include "game/services/quillo_remote_config.h"
#include "game/services/vexa.h"

namespace facet {

std::string_view EnumName(DiamondGameState state) {
  switch (state) {
    case DiamondGameState::None: return "None";
    case DiamondGameState::Select_Section: return "Select_Section";
    case DiamondGameState::Peel_Section: return "Peel_Section";
    case DiamondGameState::Paint_Section: return "Paint_Section";
    case DiamondGameState::Celebration: return "Celebration";
  }
  return "Unknown";
}

// Both callbacks hold a bare pointer to this object. That holds because the machine is owned by
// the controller and goes with it.
DiamondGameManager::DiamondGameManager()
    : gameState_(std::make_unique<StateMachine<DiamondGameState>>(
          [this](DiamondGameState s) { HandleBeginState(s); }, [this](DiamondGameState s) { HandleEndState(s); },
          true)) {}

DiamondGameManager::~DiamondGameManager() = default;

void DiamondGameManager::Wire(DiamondTexture* canvas, DiamondTool* tool, DiamondUI* hud, DiamondCamera* camera) {
  texture_ = canvas;
  tool_ = tool;
  hud_ = hud;
  camera_ = camera;
}

// The lookup runs only while the reference is empty, so a wired canvas wins. The result can still
// be null when the scene has no canvas, which is why callers test it.
DiamondTexture* DiamondGameManager::Texture() {
  if (!texture_) texture_ = engine::FindFirstObjectOfType<DiamondTexture>();
  return texture_.Get();
}

DiamondTool* DiamondGameManager::Tool() {
  if (!tool_) tool_ = engine::FindFirstObjectOfType<DiamondTool>(true);
  return tool_.Get();
}

DiamondGameState DiamondGameManager::GetGameState() const { return gameState_->GetState(); }

void DiamondGameManager::SetState(DiamondGameState state) { gameState_->SetState(state); }

// Returns a reference in every case. The static empty catalogue gives it something lasting to
// refer to, and Start recognises that case by a count of 0.
const DiamondLevelDefinitions& DiamondGameManager::levelManager() const {
  if (QuilloManager* services = QuilloManager::Instance()) return services->GetLevelDefinitions();
  if (levelDefinitions) return *levelDefinitions;
  static const DiamondLevelDefinitions kNone;
  return kNone;
}

int DiamondGameManager::GetPaintingIndexFor(std::string_view missionID) const {
  return levelManager().GetIndexForLevel(missionID);
}

// The result is not stored here. Update and the Celebration state pass it to SetNextLevelIndex
// themselves.
int DiamondGameManager::GetNextLevelIndex() {
  return DiamondLevelManager::GetNextLevelIndex(DiamondData::NextLevelIndex(), saveData, levelManager());
}

int DiamondGameManager::GetLevelIndexAfterSkip() {
  return DiamondLevelManager::GetLevelIndexAfterSkip(DiamondData::NextLevelIndex(), saveData, levelManager());
}

bool DiamondGameManager::CanAutoplayCurrentLevel() {
  return DiamondLevelManager::CanAutoplayLevel(DiamondData::NextLevelIndex(), saveData, levelManager());
}

// Being const, this reads the stored reference and does no lookup, so an unset canvas gives false.
// With four sections, 0 finished gives false and 1 to 3 give true; a completed canvas gives false
// again.
bool DiamondGameManager::ShouldShowAd() const {
  const DiamondTexture* canvas = texture_.Get();
  return canvas && canvas->GetSectionCompletedCount() >= 1 && !canvas->IsCompleted();
}

// On a first play, 0 or 1 finished section gives false and 2 gives true. A missing canvas counts
// as 0 finished. After the first play the count no longer matters.
bool DiamondGameManager::ShouldShowSegmentInterstitial() const {
  const DiamondTexture* canvas = texture_.Get();
  const int finished = canvas ? canvas->GetSectionCompletedCount() : 0;
  return !(DiamondLevelManager::IsFirstPlay(saveData) && finished <= 1);
}

// A null section is still handed to the canvas as its current one, but there is then nothing to
// frame or report. The camera, unlike the canvas and the tool, is never looked up, so without
// wiring the framing is skipped.
void DiamondGameManager::SetCurrentSection(DiamondSection* section) {
  DiamondTexture* canvas = Texture();
  if (canvas) canvas->SetCurrentSection(section);
  if (!section) return;
  if (DiamondCamera* camera = camera_.Get()) camera->FocusOnSection(section, nullptr, false);
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance())
    analytics->HandleSectionStarted(canvas ? canvas->GetLevelID() : std::string(), section->sectionID);
}

// Changes the record in memory only; a later SaveData writes it out.
void DiamondGameManager::AddPixelToOrder(DiamondSection*, const std::vector<DiamondTile*>& tile) {
  DiamondTexture* canvas = Texture();
  if (!canvas || tile.empty()) return;
  const int W = canvas->GetWidth();
  std::vector<int> pixels;
  pixels.reserve(tile.size());
  // Each tile becomes a row-major index, x + y * W: on a canvas 50 wide, the tile at (3, 2) gives
  // 3 + 2 * 50 = 103. Null tiles are skipped. The indices depend on the canvas width, so they mean
  // something only with the same layout.
  for (const DiamondTile* t : tile)
    if (t) pixels.push_back(static_cast<int>(t->coordinate.x) + static_cast<int>(t->coordinate.y) * W);
  saveData.GetStateFor(canvas->GetLevelID()).AddPixelToOrder(std::move(pixels));
}

void DiamondGameManager::HandleColorBegun(int, DiamondSection*) {}

void DiamondGameManager::HandleColorCompleted(int, DiamondSection*) { SaveData(); }

void DiamondGameManager::PlaySegmentAd() { StartRoutine(HandleSegmentAd()); }

// --- the canvas's moments --------------------------------------------------------------------------

bool DiamondGameManager::OnLayoutChosen(const std::string& levelID, int columns, int rows, int sectionWidth,
                                        int sectionHeight) {
  DiamondLevelState& state = saveData.GetStateFor(levelID);
  state.width = columns;
  state.height = rows;
  state.sectionWidth = sectionWidth;
  state.sectionHeight = sectionHeight;
  DiamondData::SaveLevelData(saveData);
  return true;
}

bool DiamondGameManager::SectionChoiceOpen() const {
  return GetGameState() == DiamondGameState::Select_Section && !lockForAd_;
}

void DiamondGameManager::OnSectionChosen(DiamondSection* section) {
  // The section must be current before the state changes, because entering Peel_Section hands the
  // canvas's current section to the HUD.
  SetCurrentSection(section);
  SetState(DiamondGameState::Peel_Section);
}

void DiamondGameManager::OnSectionStarted(DiamondSection*) { SetState(DiamondGameState::Paint_Section); }

bool DiamondGameManager::PaintingOpen() const { return GetGameState() == DiamondGameState::Paint_Section; }

void DiamondGameManager::OnSectionCompleted(DiamondSection* section) {
  DiamondTexture* canvas = Texture();
  if (!canvas || !section) return;
  const std::string levelID = canvas->GetLevelID();
  DiamondLevelState& state = saveData.GetStateFor(levelID);
  // A level already recorded as finished ignores late section reports, so it is not pulled back to
  // Select_Section.
  if (state.completed) return;
  state.SetSectionCompleted(section->sectionID);
  SaveData();
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance())
    analytics->HandleSectionCompleted(levelID, section->sectionID);
  const bool done = canvas->IsCompleted();
  engine::log::Info(std::string("Section completed. Texture? ") + (done ? "True" : "False"));
  // After the last section no state is set here; OnCanvasCompleted leads on to Celebration
  // instead.
  if (!done) FrameCanvasThen(DiamondGameState::Select_Section, false);
}

void DiamondGameManager::OnCanvasCompleted() {
  DiamondTexture* canvas = Texture();
  if (!canvas) return;
  const std::string levelID = canvas->GetLevelID();
  DiamondLevelState& state = saveData.GetStateFor(levelID);
  // Keeps the finishing work below, with its records, analytics and ad pacing, from running a
  // second time for the same finished level.
  if (state.completed) return;
  state.SetCompleted(true);
  SaveData();
  daily_picture::RecordIfPending(levelID);
  my_works::RecordFinished(levelID);
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance()) analytics->HandleLevelCompleted(levelID);
  DiamondAdManager::NotePictureFinished();
  FrameCanvasThen(DiamondGameState::Celebration, true);
}

void DiamondGameManager::FrameCanvasThen(DiamondGameState next, bool done) {
  // The camera may arrive after the controller is gone, so the callback holds a Ref and does
  // nothing once that is empty.
  engine::Ref<DiamondGameManager> self(this);
  CameraCallback arrived = [self, next] {
    if (DiamondGameManager* game = self.Get()) game->SetState(next);
  };
  DiamondCamera* camera = camera_.Get();
  DiamondTexture* canvas = Texture();
  if (camera && canvas) {
    camera->FocusOnTexture(canvas, false, std::move(arrived), done);
  } else {
    // With no camera or canvas there is no move to wait for, so the next state is entered at once
    // and the game does not stall.
    arrived();
  }
}

// Unlike OnCanvasCompleted, this only marks and saves the level: no camera move, no Celebration,
// no analytics and no daily picture or My works entry.
void DiamondGameManager::OnFilledAtOnce() {
  if (DiamondTexture* canvas = Texture()) {
    saveData.GetStateFor(canvas->GetLevelID()).SetCompleted(true);
    DiamondData::SaveLevelData(saveData);
  }
}

engine::Routine DiamondGameManager::HandleSectionAd() {
  // Taken before the delay, so that SectionChoiceOpen already refuses taps during the second
  // before the interstitial. The routine does not release it; OnSectionAdClosed does.
  lockForAd_ = true;
  if (DiamondTool* tool = Tool()) tool->HideTool(false);
  co_await engine::WaitForSeconds(kAdDelay);
  engine::Ref<DiamondGameManager> self(this);
  DiamondAdManager::ShowSectionInterstitial([self] {
    if (DiamondGameManager* game = self.Get()) game->OnSectionAdClosed();
  });
}

// Finishes the entry into Select_Section that HandleBeginState put off: the lock is released
// first, then the first section pulses.
void DiamondGameManager::OnSectionAdClosed() {
  lockForAd_ = false;
  if (DiamondTool* tool = Tool()) tool->ShowTool(false);
  HandleSelectSectionEvent();
}

// Runs in the middle of painting, so it also hides the colour bar. The game state stays as it is,
// and OnSegmentAdClosed only restores what was hidden.
engine::Routine DiamondGameManager::HandleSegmentAd() {
  lockForAd_ = true;
  if (DiamondTool* tool = Tool()) tool->HideTool(false);
  if (DiamondUI* hud = hud_.Get()) hud->HideSelectionBar(false);
  co_await engine::WaitForSeconds(kAdDelay);
  engine::Ref<DiamondGameManager> self(this);
  DiamondAdManager::ShowSegmentInterstitial([self] {
    if (DiamondGameManager* game = self.Get()) game->OnSegmentAdClosed();
  });
}

void DiamondGameManager::OnSegmentAdClosed() {
  lockForAd_ = false;
  // A power-up keeps the colour bar away until it ends (and brings it back itself).
  if (DiamondUI* hud = hud_.Get(); hud && !hud->PowerUpRunning()) hud->ShowSelectionBar(false);
  if (DiamondTool* tool = Tool()) tool->ShowTool(false);
}

void DiamondGameManager::SaveData() { DiamondData::SaveLevelData(saveData); }

DiamondLevelState& DiamondGameManager::PaintingState(const std::string& levelID) {
  // The id is compared so that a kept copy answers only for its own level. Other ids fall through
  // to the saved record.
  if (viewedCopy_ && viewedCopy_->levelID == levelID) return *viewedCopy_;
  return saveData.GetStateFor(levelID);
}

// --- scene start -----------------------------------------------------------------------------------

void DiamondGameManager::Start() {
  engine::Runtime* rt = engine::Runtime::Current();
  if (rt) rt->ReleaseUnusedAssets();
  engine::Tweens().SetCapacity(kTweenCapacity, kSequenceCapacity);
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance()) analytics->Initialize();
  // The state machine was made with the controller and is still in None.

  const DiamondLevelDefinitions& levels = levelManager();
  if (levels.Count() == 0) {
    engine::log::Error("No level catalogue: the game scene has nothing to play");
    return;
  }
  // Replaces the empty record left by OnEnable. It must come before any GetStateFor below, or the
  // level would start from blank progress.
  saveData = DiamondData::LoadLevelData();

  // A picture of "My pictures" plays outside the catalogue: no index of it is read or stored.
  DiamondLevel photo;
  if (!photo_levels::Pending().empty()) {
    photo = photo_levels::Find(photo_levels::Pending());
    if (!photo.Available()) {
      engine::log::Error("The picture " + photo_levels::Pending() + " is not in the photo library; playing the catalogue");
      photo_levels::ClearPending();
    }
  }
  // From here on this flag keeps the photo's play away from the catalogue's indices, both below
  // and when Celebration chooses what comes next.
  playingPhoto_ = photo.Available();

  int index = DiamondData::NextLevelIndex();
  if (!playingPhoto_ && (index < 0 || index >= levels.Count())) {
    // The catalogue plays its first level for such an index; the stored index follows, so that the
    // next level and the autoplay rule are reckoned from the level actually played.
    engine::log::Warning("Level index " + std::to_string(index) + " is outside the catalogue of " +
                         std::to_string(levels.Count()) + " levels; playing level 0");
    index = 0;
    DiamondData::SetNextLevelIndex(index);
  }
  const DiamondLevel& level = playingPhoto_ ? photo : levels.GetLevel(index);
  if (!playingPhoto_) DiamondData::SetLastPlayed(index);
  DiamondTexture* canvas = Texture();
  if (!level.Available()) {
    // The catalogue could not load this level: the player goes back to the gallery, where it
    // shows as unavailable, rather than to an empty canvas.
    engine::log::Error("Level " + std::to_string(index) + " cannot be played (" +
                       (level.unavailable.empty() ? std::string("no picture") : level.unavailable) +
                       "); back to the gallery");
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(QuilloManager::kGalleryScene);
    return;
  }
  if (!level.texture || level.texture->Empty() || !canvas) {
    engine::log::Error("No level picture or canvas for level " + std::to_string(index));
    return;
  }
  canvas->Initialize(level.texture);
  // Tiles and sections are what the rest of Start works on, so an empty canvas ends the start
  // here, before any state is entered.
  if (canvas->tiles.empty() || canvas->sections.empty()) {
    engine::log::Error("The canvas of level " + std::to_string(index) + " could not be built");
    return;
  }

  DiamondLevelState& state = saveData.GetStateFor(canvas->GetLevelID());
  // Sections whose pixels are all placed but that were never recorded finished (a save lost
  // between the last tile and the section's save) would resume with nothing left to paint.
  if (!DiamondLevelManager::ValidateLevelState(state, level)) {
    engine::log::Warning("Repaired the saved state of " + canvas->GetLevelID());
    SaveData();
  }
  // A finished level opened from the gallery to be looked at keeps its painting (a picture being
  // painted again shows the finished copy kept in My works); started to be played, it starts
  // afresh, its finished painting kept as that copy.
  const bool viewRequested = takeViewRequest && takeViewRequest(canvas->GetLevelID());
  // The kept copy is fetched only for an unfinished level; a finished one is shown from its own
  // record. If the level is unfinished and has no copy, viewOnly is false and the request turns
  // into ordinary play.
  viewedCopy_.reset();
  if (viewRequested && !state.completed) viewedCopy_ = my_works::KeptCopy(canvas->GetLevelID());
  const bool viewOnly = viewRequested && (state.completed || viewedCopy_);
  if (state.completed && !viewOnly) {
    // The copy has to be taken before ResetProgress, which would otherwise wipe the painting it is
    // meant to keep.
    my_works::KeepCopy(state);
    state.ResetProgress();
    SaveData();
  }

  if (DiamondUI* hud = hud_.Get()) hud->Initialize();
  if (DiamondCamera* camera = camera_.Get()) camera->Initialize();

  if (viewOnly) {
    canvas->LoadState(viewedCopy_ ? *viewedCopy_ : state);
    if (playingPhoto_) photo_levels::ClearPending();  // only looked at: the next game plays the catalogue
    if (DiamondTool* tool = Tool()) tool->HideTool(true);
    finishedView.Open();
    // No state is set on this path, so the machine stays in None, and both SectionChoiceOpen and
    // PaintingOpen answer false while the painting is looked at.
    return;
  }

  engine::log::Info("Loading state for: " + canvas->GetLevelID());
  engine::log::Info("Pixel count: " + std::to_string(state.pixelOrder.size()));
  // Read after the possible reset above, so a finished level started again is judged by its reset
  // record.
  isNewGame_ = state.pixelOrder.empty();
  if (DiamondAnalytics* analytics = DiamondAnalytics::Instance()) analytics->HandleLevelStarted(canvas->GetLevelID());

  DiamondSection* section = canvas->LoadState(state);
  // A resumed picture's bar reads what is already painted, as its gallery card does.
  if (DiamondUI* hud = hud_.Get()) hud->UpdateProgress(canvas->GetCompletion());
  // With a single section there is nothing to choose, so Select_Section is skipped and that
  // section is opened directly.
  if (canvas->GetMaxSections() == 1) section = canvas->GetFirstSection();
  if (!section) {
    SetState(DiamondGameState::Select_Section);
  } else {
    // A resumed section enters Peel_Section like a tapped one, and it is made current before the
    // state changes for the same reason as in OnSectionChosen. Paint_Section is entered only when
    // OnSectionStarted is called.
    section->UncoverSection();
    SetCurrentSection(section);
    SetState(DiamondGameState::Peel_Section);
    section->Activate(false, false);
  }

  // Comes after the state is set, because entering Peel_Section shows the tool and would undo an
  // earlier hide.
  if (!DiamondData::UseAlternateCamera())
    if (DiamondTool* tool = Tool()) tool->HideTool(true);
}

void DiamondGameManager::Update() {
  const engine::Input& input = engine::GetInput();
  // A debug shortcut past the current picture. It settles what plays next as Celebration does, but
  // records nothing as finished.
  if (DebugControls::Enabled() && input.GetKeyDown(engine::Key::M)) {
    if (playingPhoto_) photo_levels::ClearPending(); else DiamondData::SetNextLevelIndex(GetNextLevelIndex());
    if (DiamondUI* hud = hud_.Get()) hud->ShowNextLevelButton();
  }
  // True on frames 0, 30, 60 and so on.
  if (engine::GetTime().frameCount % kReclaimFrames == 0)
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->ReleaseUnusedAssets();
}

// The record stays empty from here until Start loads the saved one.
void DiamondGameManager::OnEnable() {
  saveData = DiamondSaveData();
  if (engine::Runtime::Current()) engine::Tweens().KillAll();
  DiamondTile::InitSymbols();
}

void DiamondGameManager::OnDisable() {
  if (engine::Runtime::Current()) engine::Tweens().KillAll();
  DiamondTile::ClearMaterials();
}

// Saves on the way into the pause only; coming back changes nothing that needs writing.
void DiamondGameManager::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void DiamondGameManager::OnApplicationQuit() { SaveData(); }

void DiamondGameManager::HandleBeginState(DiamondGameState state) {
  engine::log::Info("Begin state: " + std::string(EnumName(state)));
  DiamondTexture* canvas = Texture();
  DiamondUI* hud = hud_.Get();
  DiamondTool* tool = Tool();
  switch (state) {
    case DiamondGameState::Select_Section:
      if (canvas && canvas->GetMaxSections() > 1 && hud) hud->ShowTapTutorial();
      // With an interstitial ready, the highlight waits for OnSectionAdClosed. Otherwise it starts
      // at once, so both branches end in HandleSelectSectionEvent.
      if (ShouldShowAd() && VexaInterstitials::IsReady()) {
        StartRoutine(HandleSectionAd());
      } else {
        HandleSelectSectionEvent();
      }
      break;
    case DiamondGameState::Peel_Section:
      // Stops the pulse that HandleSelectSectionEvent started. All sections are visited, since the
      // player may have tapped a different one from the section that pulses.
      for (DiamondSection* s : engine::FindObjectsOfType<DiamondSection>()) s->StopHighlight();
      if (hud) {
        hud->BeginSection(canvas ? canvas->GetCurrentSection() : nullptr);
        hud->ShowSelectionBar(false);
      }
      if (tool) tool->ShowTool(false);
      break;
    case DiamondGameState::Paint_Section:
      if (hud) hud->ShowSelectionBar(false);
      if (tool) {
        tool->ResetPosition();
        tool->ShowTool(false);
      }
      // The highlight needs a current section and the HUD's current colour. The state is read
      // again so that it is set only while the machine still reports Paint_Section.
      if (!QuilloRemoteConfig::GetRemoteConfigValue(QuilloRemoteConfig::WAIT_FOR_HIGHLIGHT, false) &&
          GetGameState() == DiamondGameState::Paint_Section && canvas)
        if (DiamondSection* current = canvas->GetCurrentSection())
          if (hud) current->SetHighlight(hud->CurrentColor());
      break;
    case DiamondGameState::Celebration:
      if (hud) hud->HideSelectionBar(false);
      if (tool) tool->HideTool(false);
      // A finished photo level leads on to the catalogue's level, whose index it never changed.
      if (playingPhoto_)
        photo_levels::ClearPending();
      else
        DiamondData::SetNextLevelIndex(GetNextLevelIndex());
      // What plays next is settled above, before the button that leads there appears.
      if (hud) {
        hud->PlayFinalCelebration();
        hud->ShowNextLevelButton();
      }
      break;
    case DiamondGameState::None:
      break;
  }
}

void DiamondGameManager::HandleEndState(DiamondGameState state) {
  if (state == DiamondGameState::Select_Section)
    if (DiamondUI* hud = hud_.Get()) hud->HideTapTutorial();
}

// Reached directly or after an interstitial. A completed canvas gets no pulse, but the colour bar
// is hidden either way, as no section is being painted.
void DiamondGameManager::HandleSelectSectionEvent() {
  DiamondTexture* canvas = Texture();
  if (canvas && !canvas->IsCompleted())
    if (DiamondSection* first = canvas->GetFirstSection()) first->StartHighlight();
  if (DiamondUI* hud = hud_.Get()) hud->HideSelectionBar(false);
}

}  // namespace facet
