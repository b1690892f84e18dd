/*
 * Builds the gallery and keeps it current: stored progress is loaded and repaired, sections and
 * empty slots are laid out from it, and a slot's card is made on demand from the progress kept in
 * save_. Building on demand means unlocks must update both the cards that already exist and save_,
 * which later cards read. Unlocks go through a rewarded video or a direct call, and a polling
 * routine passes changes in video availability on to the badges. Starting a level or a photo first
 * records the choice, then fades and loads the game scene. The pop-ups keep their subject in
 * members until they are confirmed or closed.
 */
#include "game/gallery/diamond_level_select_ui.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/gallery/lazy_cards.h"
#include "game/level/diamond_data.h"
#include "game/gallery/diamond_photo_gallery.h"
#include "game/photo/photo_levels.h"
#include "game/level/diamond_level_manager.h"
#include "game/services/diamond_ad_manager.h"
#include "game/services/diamond_rv_indicator.h"
#include "game/services/quillo_manager.h"
#include "game/services/vexa.h"

namespace facet {
namespace {

// A panel that isn't set is skipped, so callers can switch optional panels without checking them
// first.
void SetPanel(const engine::Ref<engine::GameObject>& panel, bool active) {
  if (engine::GameObject* o = panel.Get()) o->SetActive(active);
}

// An unset panel counts as closed, which lets the back key fall through to the next candidate.
bool PanelOpen(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* o = panel.Get();
  return o && o->activeSelf();
}

// Finds cards that exist now. A slot whose card isn't built contributes nothing here, so callers
// that change progress also refresh save_ for it.
std::vector<DiamondLevelSelectButton*> AllButtons() {
  return engine::FindObjectsOfType<DiamondLevelSelectButton>(true);
}

}  // namespace

const DiamondLevelDefinitions& DiamondLevelSelectUI::levelData() const {
  if (QuilloManager* quillo = QuilloManager::Instance()) return quillo->GetLevelDefinitions();
  // Static, so the returned reference stays valid after the call; its zero count makes
  // BuildGallery lay out no level slots.
  static const DiamondLevelDefinitions kEmpty;
  return kEmpty;
}

void DiamondLevelSelectUI::Awake() {
  // Pictures and meshes left over from the previous scene are freed before the gallery makes its own.
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->ReleaseUnusedAssets();
}

void DiamondLevelSelectUI::OnEnable() { ClearInstance(); }

// The gallery is built before the badges are updated, because UpdateRVIndicators reaches only
// indicators that already exist below the screen.
void DiamondLevelSelectUI::Start() {
  BuildGallery();
  if (DiamondSettingsPanel* panel = settings.Get()) panel->Initialize();
  if (engine::Button* repaint = button_Repaint.Get()) {
    repaint->onClick.AddListener([this] {
      // Both values are copied before the pop-up closes, since HideRepaintPopup resets them to -1
      // and an empty id. A photo id takes precedence; with neither set, the click just closes the
      // pop-up.
      const int level = repaintLevel_;
      const std::string photo = repaintPhoto_;
      HideRepaintPopup();
      if (!photo.empty())
        SetSelectedPhoto(photo);
      else if (level >= 0)
        SetSelectedLevel(level);
    });
  }
  if (engine::Button* confirm = button_UnlockGroup.Get()) {
    confirm->onClick.AddListener([this] {
      // The pop-up closes first, so the blocker or the no-video panel that UnlockGroup may raise
      // doesn't share the screen with it.
      SetPanel(panel_LevelUnlock, false);
      UnlockGroup(currentGroupSelection);
    });
  }
  // Gives the badges their starting state; PollVideo afterwards pushes changes. previousRVStatus
  // starts false, so a video that is ready from the outset is pushed once more by the first poll.
  UpdateRVIndicators(VexaRewardedAds::IsReady());
  StartRoutine(PollVideo());
}

// Returns null when the template, the host or the section component is missing. BuildGallery then
// finds no button host and skips that group's levels instead of adding them to the previous
// section.
DiamondGallerySection* DiamondLevelSelectUI::MakeSection(int group) {
  engine::Transform* host = transform_GalleryHost.Get();
  if (!prefab_GallerySection || !host) {
    engine::log::Error("The gallery has no section template or no host for its sections");
    return nullptr;
  }
  engine::GameObject* object = prefab_GallerySection.Instantiate(host);
  auto* section = object->GetComponent<DiamondGallerySection>();
  if (!section) {
    engine::log::Error("The gallery section template makes no DiamondGallerySection");
    return nullptr;
  }
  object->name = "Section_" + std::to_string(group);
  // Recorded only once the component is found, so sections_ receives no null entries here.
  sections_.emplace_back(section);
  return section;
}

// Order matters throughout: progress is repaired and fitted before anything is derived from it,
// slots are laid out before the highlighted card is built, and the list is scrolled before the
// remaining cards are requested.
void DiamondLevelSelectUI::BuildGallery() {
  SetPanel(panel_Fade, false);
  SetPanel(panel_NoVideo, false);
  SetPanel(panel_Blocker, false);

  const DiamondLevelDefinitions& levels = levelData();
  DiamondSaveData save = DiamondData::LoadLevelData();
  bool repaired = false;
  for (DiamondLevelState& state : save.levelStates) {
    const DiamondLevel* level = levels.GetLevelByID(state.levelID);
    // Completed levels and levels the catalogue lacks or can't offer are left as stored; only runs
    // still open are validated.
    if (!level || !level->Available() || state.completed) continue;
    if (!DiamondLevelManager::ValidateLevelState(state, *level)) repaired = true;
  }
  // One write after the loop covers every repaired state, and nothing is written when all of them
  // passed.
  if (repaired) DiamondData::SaveLevelData(save);
  // The keys may come from another catalogue (a switch of catalogue, an older build).
  DiamondLevelManager::FitStoredLevels(save, levels);

  int highlight = -1;
  if (levels.Count() > 0) {
    const int current = DiamondData::LastPlayed();
    // The next level is the default choice, but the last played one keeps the highlight while it
    // is available and unfinished. For example, if level 7 was left half done, 7 is highlighted;
    // once it is completed, the result of GetNextLevelIndex is.
    highlight = DiamondLevelManager::GetNextLevelIndex(current, save, levels);
    const DiamondLevel& currentLevel = levels.GetLevel(current);
    if (currentLevel.Available() && !save.GetStateFor(currentLevel.LevelID()).completed) highlight = current;
  }

  sections_.clear();
  highlighted_.Reset();
  highlightedLevel_ = -1;
  // The LazyCards component is reused when present and emptied, so slots from an earlier build
  // don't stay registered.
  auto* lazy = gameObject().GetComponent<LazyCards>();
  if (!lazy) lazy = gameObject().AddComponent<LazyCards>();
  lazy->scrollRect = scrollRect;
  lazy->Clear();
  CardSlot* highlightSlot = nullptr;
  // Group 0 gets its section before the loop because previousGroup also starts at 0, so the loop
  // sees no change of group for it. It is always open and has no earlier group to count progress
  // from.
  DiamondGallerySection* section = MakeSection(0);
  if (section) {
    section->Initialize(levels.GetGroupNameFor(0), 0);
    section->SetLocked(false);
  }
  bool locked = false;
  int previousGroup = 0;
  for (int i = 0; i < levels.Count(); ++i) {
    const int group = DiamondLevelManager::GetGroupForLevel(i);
    // A section is made whenever the group number changes, which relies on the levels of one group
    // being adjacent in the catalogue.
    if (group != previousGroup) {
      previousGroup = group;
      section = MakeSection(group);
      locked = DiamondLevelManager::IsGroupLocked(group, save, levels);
      // Progress toward a group counts the finished levels of the group before it: group 2 shows
      // how many levels of group 1 are done.
      const int done = DiamondLevelManager::GetNumberCompletedInGroup(group - 1, save, levels);
      if (section) {
        section->Initialize(levels.GetGroupNameFor(group), group);
        section->SetLocked(locked);
        // Each finished level adds a quarter to the bar, so 3 finished levels give 0.75.
        section->SetProgress(static_cast<float>(done) * 0.25f, done, DiamondLevelManager::LEVELS_REQUIRED_TO_UNLOCK);
      }
      engine::log::Info("Gallery group " + std::to_string(group) + (locked ? " locked " : " open ") +
                        std::to_string(done) + "/" + std::to_string(DiamondLevelManager::LEVELS_REQUIRED_TO_UNLOCK));
    }
    engine::Transform* host = section ? section->buttonHost.Get() : nullptr;
    if (!prefab_LevelButton || !host) continue;
    // A slot holds the level's place; its card is built when the list scrolls near it.
    auto* slot = engine::CreateUiObject("Slot_" + std::to_string(i), host)->AddComponent<CardSlot>();
    slot->index = i;
    // Captures the position rather than the level, so the card takes its data from the catalogue
    // and save_ as they are when it is built.
    slot->build = [this, i](engine::RectTransform& place) { return BuildCard(i, place); };
    lazy->Add(slot);
    if (i == highlight) highlightSlot = slot;
  }
  // BuildCard reads save_, highlightedLevel_ and firstBuild_, so all three must be set before the
  // first Build below. The local save is moved from here and must not be read afterwards.
  save_ = std::move(save);
  // Stays -1 if the chosen level got no slot, for instance because its section couldn't be made.
  highlightedLevel_ = highlightSlot ? highlight : -1;
  firstBuild_ = true;
  // Built ahead of the others because BuildCard sets highlighted_, which the scrolling below
  // needs.
  if (highlightSlot) highlightSlot->Build();

  // Lays out the new sections and slots now; without it the scroll would work from positions that
  // aren't computed yet.
  engine::Ui().ForceUpdateCanvases();
  if (DiamondLevelSelectButton* button = highlighted_.Get()) {
    if (engine::ScrollRect* scroll = scrollRect.Get()) {
      if (auto* rect = button->gameObject().GetComponent<engine::RectTransform>())
        engine::ScrollToCenterClearOfTop(*scroll, *rect, GalleryBlocks());
    }
    engine::log::Info("Gallery highlight: level " + std::to_string(highlightedLevel_) + " " + button->GetLevelID());
  } else {
    engine::log::Info("Gallery highlight: none");
  }
  // Comes after the scroll, so the cards requested are those near the final position. firstBuild_
  // is still set, which gives them the staggered thumbnail delay.
  lazy->Refresh();
  firstBuild_ = false;
}

// Runs whenever a slot asks for its card, possibly long after BuildGallery, so the position is
// checked against the current catalogue and null is returned if it no longer fits.
engine::GameObject* DiamondLevelSelectUI::BuildCard(int i, engine::RectTransform& slot) {
  const DiamondLevelDefinitions& levels = levelData();
  if (i < 0 || i >= levels.Count()) return nullptr;
  engine::GameObject* object = prefab_LevelButton.Instantiate(&slot.transform());
  auto* button = object->GetComponent<DiamondLevelSelectButton>();
  if (!button) {
    engine::log::Error("The level button template makes no DiamondLevelSelectButton");
    return object;
  }
  const DiamondLevel& level = levels.diamondLevels[static_cast<size_t>(i)];
  object->name = "Level_" + std::to_string(i) + "_" + level.LevelID();
  // Cards of the first screen follow the thumbnail schedule; cards built on the way come at once.
  button->Initialize(save_.GetStateFor(level.LevelID()), level, i, firstBuild_ ? -1.0f : 0.0f);
  if (i == highlightedLevel_) {
    button->EnableHighlight();
    // Set again each time this card is built, so highlightedButton() follows the newest instance.
    highlighted_ = button;
  } else {
    button->DisableHighlight();
  }
  button->SetLocked(DiamondLevelManager::IsGroupLocked(DiamondLevelManager::GetGroupForLevel(i), save_, levels));
  return object;
}

std::vector<const engine::RectTransform*> DiamondLevelSelectUI::GalleryBlocks() const {
  // The host's pieces (the day's card, the groups with their titles) and every level's card.
  std::vector<const engine::RectTransform*> blocks;
  engine::Transform* host = transform_GalleryHost.Get();
  if (!host) return blocks;
  for (engine::Transform* child : host->children())
    if (auto* rect = child->gameObject().GetComponent<engine::RectTransform>()) blocks.push_back(rect);
  // Slots are collected instead of cards because they hold the levels' places whether or not a
  // card has been built.
  for (const engine::Ref<DiamondGallerySection>& section : sections_)
    if (DiamondGallerySection* s = section.Get())
      for (CardSlot* slot : s->gameObject().GetComponentsInChildren<CardSlot>(true))
        if (auto* rect = slot->gameObject().GetComponent<engine::RectTransform>()) blocks.push_back(rect);
  return blocks;
}

// Loops for as long as the routine runs. Indicators are touched only when availability flips, and
// a flip can go unnoticed for up to RV_POLL_INTERVAL, 2 seconds.
engine::Routine DiamondLevelSelectUI::PollVideo() {
  while (true) {
    const bool ready = VexaRewardedAds::IsReady();
    if (ready != previousRVStatus) {
      previousRVStatus = ready;
      UpdateRVIndicators(ready);
    }
    co_await engine::WaitForSeconds(RV_POLL_INTERVAL);
  }
}

// The blocker goes up before the request, and each path that ends with this screen alive takes it
// down: no video ready, request refused, or the result callback.
void DiamondLevelSelectUI::UnlockGroup(int groupID) {
  engine::log::Info("Attempting to unlock: " + std::to_string(groupID));
  SetBlockerEnabled(true);
  if (!VexaRewardedAds::IsReady()) {
    SetBlockerEnabled(false);
    ShowNoVideoAd();
    return;
  }
  // The callback may run after the screen is destroyed, so it holds a Ref and checks it rather
  // than capturing this.
  engine::Ref<DiamondLevelSelectUI> self(this);
  const bool shown = DiamondAdManager::ShowGroupRewardedVideo([self, groupID](bool result) {
    DiamondLevelSelectUI* screen = self.Get();
    if (!screen) return;
    screen->SetBlockerEnabled(false);
    if (!result) return;
    engine::log::Info("Unlocked: " + std::to_string(groupID));
    // Progress is loaded afresh before the group is added, so the write starts from what is stored
    // at that moment. It must be saved before RefreshButtonLocks, which loads it again.
    DiamondSaveData save = DiamondData::LoadLevelData();
    save.AddUnlockedGroup(groupID);
    DiamondData::SaveLevelData(save);
    screen->RefreshButtonLocks();
  });
  if (!shown) {
    ShowNoVideoAd();
    SetBlockerEnabled(false);
  }
}

// A level index of -1 is passed for photos, whose id the caller stores afterwards.
void DiamondLevelSelectUI::ShowRepaintPopup(int levelIndex, const engine::PicturePtr& picture) {
  if (!panel_Repaint) {
    SetSelectedLevel(levelIndex);
    return;
  }
  repaintLevel_ = levelIndex;
  if (engine::Image* image = image_RepaintPicture.Get()) {
    // Without a picture the image is cleared, so it can't show one from an earlier pop-up.
    if (picture)
      image->SetSprite(engine::Sprite::FromPicture(picture));
    else
      image->ClearSprite();
  }
  SetPanel(panel_Repaint, true);
}

void DiamondLevelSelectUI::ShowRepaintPhotoPopup(const std::string& photoID, const engine::PicturePtr& picture) {
  // Checked here too, because ShowRepaintPopup without a panel would start level -1 instead of the
  // photo.
  if (!panel_Repaint) {
    SetSelectedPhoto(photoID);
    return;
  }
  ShowRepaintPopup(-1, picture);
  repaintPhoto_ = photoID;
}

// Resets both subjects, so a photo id can't linger and win over a level chosen next time.
void DiamondLevelSelectUI::HideRepaintPopup() {
  repaintLevel_ = -1;
  repaintPhoto_.clear();
  if (engine::Image* image = image_RepaintPicture.Get()) image->ClearSprite();
  SetPanel(panel_Repaint, false);
}

void DiamondLevelSelectUI::ShowGroupUnlockPopup(int group) {
  // Remembered for the confirm button, whose handler passes it to UnlockGroup.
  currentGroupSelection = group;
  SetPanel(panel_LevelUnlock, true);
}

void DiamondLevelSelectUI::RefreshButtonLocks() {
  engine::log::Info("refreshing buttons");
  DiamondSaveData save = DiamondData::LoadLevelData();
  save_ = save;  // cards built later read it
  const DiamondLevelDefinitions& levels = levelData();
  for (DiamondLevelSelectButton* button : AllButtons()) {
    const int position = levels.GetIndexForLevel(button->GetLevelID());
    const int group = (position - 1) / DiamondLevelManager::LEVELS_PER_SECTION;  // toward zero: unknown ids give 0
    button->SetLocked(DiamondLevelManager::IsGroupLocked(group, save, levels));
  }
  // Sections are matched by their own groupID, so their order in sections_ plays no part.
  for (DiamondGallerySection* section : engine::FindObjectsOfType<DiamondGallerySection>(true))
    section->SetLocked(DiamondLevelManager::IsGroupLocked(section->groupID, save, levels));
}

void DiamondLevelSelectUI::UnlockLevel(const std::string& name) {
  engine::log::Info("Unlocking: " + name);
  DiamondSaveData save = DiamondData::LoadLevelData();
  DiamondLevelManager::UnlockLevel(save, name);
  // Cards not built yet take the unlocked state from here; the loop below handles those that
  // exist.
  save_ = save;
  for (DiamondLevelSelectButton* button : AllButtons()) {
    const std::string id = button->GetLevelID();
    engine::log::Info("Checking: " + id);
    if (id == name) {
      engine::log::Info("Unlocking: " + button->gameObject().name + " " + id);
      button->Unlock(save.GetStateFor(name));
    }
  }
}

void DiamondLevelSelectUI::SetSelectedLevel(int levelIndex) {
  // Drops a photo left pending, so a catalogue level and a photo aren't both marked to start.
  photo_levels::ClearPending();
  DiamondData::SetNextLevelIndex(levelIndex);
  FadeToGame();
}

void DiamondLevelSelectUI::SetSelectedPhoto(const std::string& photoID) {
  photo_levels::SetPending(photoID);
  FadeToGame();
}

// Callers record what to play before this, since the scene may load at once when there is no fade
// image.
void DiamondLevelSelectUI::FadeToGame() {
  engine::GameObject* fade = panel_Fade.Get();
  engine::Image* image = fade ? fade->GetComponent<engine::Image>() : nullptr;
  if (!image) {
    engine::log::Warning("The gallery has no fade panel; loading the game at once");
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(GAME_SCENE);
    return;
  }
  // BuildGallery leaves the panel inactive. Its alpha is set to 0 before the tween so the fade
  // starts from transparent whatever colour the image had.
  fade->SetActive(true);
  engine::Color c = image->color();
  c.a = 0.0f;
  image->SetColor(c);
  // InQuad starts slowly: halfway through, at 0.175 s, alpha is 0.25. The scene loads only on
  // completion, when the screen is opaque.
  fade_ = engine::Tweens()
              .TweenAlpha(
                  image, [](engine::Image& i) { return i.color(); },
                  [](engine::Image& i, engine::Color v) { i.SetColor(v); }, 1.0f, FADE_DURATION)
              .SetEase(engine::EaseType::InQuad)
              .OnComplete([] {
                if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(GAME_SCENE);
              });
}

void DiamondLevelSelectUI::ShowNoVideoAd() { SetPanel(panel_NoVideo, true); }

void DiamondLevelSelectUI::HideNoVideoPanel() { SetPanel(panel_NoVideo, false); }

void DiamondLevelSelectUI::SetBlockerEnabled(bool v) { SetPanel(panel_Blocker, v); }

void DiamondLevelSelectUI::UpdateRVIndicators(bool rvAvailable) {
  for (DiamondRVIndicator* indicator : gameObject().GetComponentsInChildren<DiamondRVIndicator>(true))
    indicator->SetRVAvailable(rvAvailable);
}

void DiamondLevelSelectUI::Update() {
  if (engine::GetInput().GetKeyDown(engine::Key::Escape)) HandleBackKey();
}

// One press takes one step: the ad layer gets it first, then settings, repaint, no-video, group
// unlock and the photo gallery, and only if none takes it does the game quit. CloseOpenPanel does
// its closing inside the condition, which is why that branch has an empty body.
void DiamondLevelSelectUI::HandleBackKey() {
  if (VexaManager::Instance().OnBackPressed()) return;
  if (DiamondSettingsPanel* panel = settings.Get(); panel && panel->gameObject().activeSelf()) {
    panel->gameObject().SetActive(false);
  } else if (PanelOpen(panel_Repaint)) {
    // Goes through HideRepaintPopup rather than SetPanel so the remembered level, photo id and
    // picture are cleared as well.
    HideRepaintPopup();
  } else if (PanelOpen(panel_NoVideo)) {
    SetPanel(panel_NoVideo, false);
  } else if (PanelOpen(panel_LevelUnlock)) {
    SetPanel(panel_LevelUnlock, false);
  } else if (DiamondPhotoGallery* photos = engine::FindFirstObjectOfType<DiamondPhotoGallery>();
             photos && photos->CloseOpenPanel()) {
  } else {
    engine::log::Info("Back key in the gallery: quitting");
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->Quit();
  }
}

void DiamondLevelSelectUI::OnDisable() {
  // Frees the pictures the cards generated while the cards can still be found.
  for (DiamondLevelSelectButton* button : AllButtons()) button->Cleanup();
  ClearInstance();
}

}  // namespace facet
