/*
 * Runs one card of the gallery: it shows a level's or photo's state, loads its thumbnail after a
 * delay, and decides what a tap does. Initialize copies the state and definition, switches the
 * card's images on or off, and starts HandleTextureSetup, which later puts one shared picture on
 * the images and a mask on the grey copy's material. Taps reach HandleClick, which checks its
 * cases in a fixed order and hands the outcome to DiamondLevelSelectUI. Cleanup takes the pictures
 * off again.
 */
#include "game/gallery/diamond_level_select_button.h"

#include <string>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/level/diamond_data.h"
#include "game/level/diamond_level_manager.h"
#include "game/services/diamond_ad_manager.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {
namespace {

void SetImageEnabled(const engine::Ref<engine::Image>& image, bool enabled) {
  if (engine::Image* i = image.Get()) i->SetEnabled(enabled);
}

}  // namespace

void DiamondLevelSelectButton::Initialize(const DiamondLevelState& levelState, const DiamondLevel& levelDefinition,
                                          int levelIndex, float thumbnailDelay) {
  // These are copies, so later changes to the save reach the card only through Unlock or another
  // Initialize. HandleClick therefore loads the save afresh for its completed checks.
  levelState_ = levelState;
  levelDefinition_ = levelDefinition;
  levelIndex_ = levelIndex;

  // A negative delay means "stagger by index": card 0 waits no time, card 10 ten times the
  // constant. Zero or more is used as given.
  StartRoutine(HandleTextureSetup(thumbnailDelay >= 0.0f ? thumbnailDelay
                                                         : static_cast<float>(levelIndex) * THUMBNAIL_DELAY_PER_LEVEL));

  if (engine::Button* button = button_Level.Get()) {
    // Initialize may run again on the same card; without the removal one tap would call
    // HandleClick twice.
    if (clickHandler_) button->onClick.RemoveListener(clickHandler_);
    clickHandler_ = button->onClick.AddListener([this] { HandleClick(); });
  }

  if (!levelDefinition_.Available()) {
    // A level the catalogue could not load keeps its slot as an empty, untappable card.
    SetImageEnabled(image_Texture, false);
    SetImageEnabled(image_GreyscaleTexture, false);
    SetImageEnabled(image_GreyscaleMask, false);
    SetImageEnabled(image_LockIcon, false);
    SetImageEnabled(image_Completed, false);
    if (engine::Button* button = button_Level.Get()) button->SetInteractable(false);
    DisableHighlight();
    return;
  }
  SetImageEnabled(image_Texture, true);
  // Either flag is enough, so a level finished before and now being repainted keeps its full
  // colour and completed mark, and may carry the percent badge as well.
  SetImageEnabled(image_GreyscaleTexture, !(levelState_.completed || levelState_.previouslyCompleted));
  SetImageEnabled(image_LockIcon, RequiresUnlock());
  SetImageEnabled(image_Completed, levelState_.completed || levelState_.previouslyCompleted);
  // A non-empty pixelOrder counts as started even if its entries hold nothing, so the badge can
  // read 0%. RequiresUnlock is stricter and looks inside the entries.
  const bool started = !levelState_.completed && !levelState_.pixelOrder.empty();
  if (engine::GameObject* badge = object_Progress.Get()) badge->SetActive(started);
  if (engine::Text* text = text_Progress.Get(); text && started) text->SetText(std::to_string(ProgressPercent()) + "%");
  if (engine::Button* view = button_View.Get()) {
    if (viewHandler_) view->onClick.RemoveListener(viewHandler_);
    viewHandler_ = view->onClick.AddListener([this] { HandleViewClick(); });
    view->gameObject().SetActive(levelState_.completed);
  }
  DisableHighlight();
}

// Counts the placed pixels and rounds down, so 100 appears only when every pixel is placed: 2499
// of 2500 gives 99, and 24 of 2500 gives 0. The product is formed in 64 bits because placed * 100
// could overflow an int on a large picture.
int DiamondLevelSelectButton::ProgressPercent() {
  const engine::PicturePtr& picture = levelDefinition_.texture;
  if (!picture || picture->Empty()) return 0;
  const int total = picture->Width() * picture->Height();
  int placed = 0;
  for (int p = 0; p < total; ++p) placed += levelState_.ContainsPixel(p);
  return static_cast<int>(static_cast<int64_t>(placed) * 100 / total);
}

void DiamondLevelSelectButton::SetLocked(bool locked) { SetImageEnabled(image_GroupLock, locked); }

void DiamondLevelSelectButton::EnableHighlight() { SetImageEnabled(image_Highlight, true); }

void DiamondLevelSelectButton::DisableHighlight() { SetImageEnabled(image_Highlight, false); }

bool DiamondLevelSelectButton::isHighlighted() const {
  const engine::Image* frame = image_Highlight.Get();
  return frame && frame->enabled();
}

// Replaces the whole state, so that the next tap's RequiresUnlock sees the unlock. Of the images
// only the lock icon changes; the rest stay as Initialize set them.
void DiamondLevelSelectButton::Unlock(const DiamondLevelState& levelState) {
  levelState_ = levelState;
  SetImageEnabled(image_LockIcon, false);
}

std::string DiamondLevelSelectButton::GetLevelID() const { return levelDefinition_.LevelID(); }

bool DiamondLevelSelectButton::RequiresUnlock() const {
  if (!levelDefinition_.requiresRewardedVideo || levelState_.unlocked) return false;
  // One placed pixel is enough to keep a level open without the video.
  for (const PixelOrderEntry& entry : levelState_.pixelOrder)
    if (!entry.entries.empty()) return false;
  return true;
}

engine::Routine DiamondLevelSelectButton::HandleTextureSetup(float delay) {
  co_await engine::WaitForSeconds(delay);
  if (!levelDefinition_.Available()) {
    engine::log::Warning("Level " + std::to_string(levelIndex_) + " is unavailable" +
                         (levelDefinition_.unavailable.empty() ? "" : ": " + levelDefinition_.unavailable));
    co_return;
  }
  const engine::Sprite picture = CreateTexture();
  if (engine::Image* colour = image_Texture.Get()) {
    colour->SetSprite(picture);
    colour->preserveAspect = true;
  }
  if (engine::Image* grey = image_GreyscaleTexture.Get()) {
    grey->SetSprite(picture);
    grey->preserveAspect = true;
  }
  // With a sectionHeight of 0 no mask is built and the picture itself serves as one. Cleanup
  // handles that case in its second half.
  const engine::Sprite mask = levelState_.sectionHeight != 0 ? CreateMask() : picture;
  if (engine::Image* maskImage = image_GreyscaleMask.Get()) {
    maskImage->SetSprite(mask);
    maskImage->preserveAspect = true;
  }
  ApplyMask(mask.picture);
  // Set last, so it is true only once the sprites and the mask are in place; an unavailable level
  // never gets here.
  thumbnailReady_ = true;
}

engine::Sprite DiamondLevelSelectButton::CreateTexture() const {
  engine::Sprite sprite;
  // Shares the definition's picture rather than copying it. The texture must not be null here.
  sprite.picture = levelDefinition_.texture;
  sprite.rect = engine::Rect{0.0f, 0.0f, static_cast<float>(levelDefinition_.texture->Width()),
                             static_cast<float>(levelDefinition_.texture->Height())};
  sprite.pivot = engine::Vec2(0.5f);
  sprite.pixelsPerUnit = 100.0f;
  return sprite;
}

engine::Sprite DiamondLevelSelectButton::CreateMask() {
  const int w = levelDefinition_.texture->Width();
  const int h = levelDefinition_.texture->Height();
  auto mask = std::make_shared<engine::Picture>(w, h);
  // Point filtering keeps each cell's edge hard; blending would give half-transparent borders
  // between placed and open pixels.
  mask->filterMode = engine::FilterMode::Point;
  mask->wrapMode = engine::WrapMode::Clamp;
  mask->name = GetLevelID() + "_mask";
  std::vector<engine::Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
  const engine::Color placed(1.0f, 1.0f, 1.0f, 0.0f);
  const engine::Color open(1.0f, 1.0f, 1.0f, 1.0f);
  for (int p = 0; p < w * h; ++p) {
    const int x = p % w;
    const int y = p / w;
    // Pixel indices and the mask's rows run in opposite vertical directions, so the row is
    // flipped. In a 4 x 3 picture, p = 1 is x = 1, y = 0 and lands at 2 * 4 + 1 = 9.
    pixels[static_cast<size_t>(h - 1 - y) * w + x] = levelState_.ContainsPixel(p) ? placed : open;
  }
  mask->SetPixels(pixels);
  // Kept so that Cleanup can tell this card's own mask from the shared picture by comparing
  // pointers.
  cleanupTexture_ = mask;
  cleanupSprite_ = engine::Sprite::FromPicture(mask);
  return *cleanupSprite_;
}

void DiamondLevelSelectButton::ApplyMask(const engine::PicturePtr& mask) {
  engine::Image* grey = image_GreyscaleTexture.Get();
  if (!grey || !grey->material) return;
  grey->material->SetMaskTexture(mask);
}

void DiamondLevelSelectButton::HandleViewClick() {
  DiamondLevelSelectUI* screen = DiamondLevelSelectUI::Instance();
  if (!screen || !levelState_.completed) return;
  if (DiamondEffectManager* effects = DiamondEffectManager::Instance())
    effects->PlayEffect(DiamondEffectType::Button_Click);
  // Filed before the selection, so the request is already waiting when the game scene asks for it.
  DiamondFinishedView::RequestView(GetLevelID());
  if (!photoID.empty())
    screen->SetSelectedPhoto(photoID);
  else
    screen->SetSelectedLevel(levelIndex_);
}

// The order of the checks matters: a finished card that opens the view goes first, then photos,
// which skip group locks and videos, then the group's lock, the level's own lock, and last the
// question about repainting.
void DiamondLevelSelectButton::HandleClick() {
  DiamondLevelSelectUI* screen = DiamondLevelSelectUI::Instance();
  if (!screen) {
    engine::log::Warning("Level " + std::to_string(levelIndex_) + " was tapped without a level select screen");
    return;
  }
  if (!levelDefinition_.Available()) return;
  if (opensView && levelState_.completed) {
    HandleViewClick();
    return;
  }
  if (!photoID.empty()) {
    if (DiamondEffectManager* effects = DiamondEffectManager::Instance())
      effects->PlayEffect(DiamondEffectType::Button_Click);
    if (DiamondData::LoadLevelData().GetStateFor(photoID).completed) {
      screen->ShowRepaintPhotoPopup(photoID, levelDefinition_.texture);
    } else {
      screen->SetSelectedPhoto(photoID);
    }
    return;
  }
  const int group = DiamondLevelManager::GetGroupForLevel(levelIndex_);
  DiamondSaveData save = DiamondData::LoadLevelData();
  if (DiamondLevelManager::IsGroupLocked(group, save, screen->levelData())) {
    screen->ShowGroupUnlockPopup(group);
    return;
  }

  if (RequiresUnlock()) {
    screen->SetBlockerEnabled(true);
    // The video's result may arrive after this card is gone, so the callback holds a Ref and looks
    // the screen up again. It lifts the blocker whatever the result, but unlocks only on success.
    engine::Ref<DiamondLevelSelectButton> self(this);
    const bool shown = DiamondAdManager::ShowRewardedVideo([self](bool result) {
      DiamondLevelSelectButton* button = self.Get();
      DiamondLevelSelectUI* ui = DiamondLevelSelectUI::Instance();
      if (ui) ui->SetBlockerEnabled(false);
      if (result && button && ui) ui->UnlockLevel(button->GetLevelID());
    });
    // When no video starts, the blocker is lifted here so that the screen does not stay blocked.
    if (!shown) {
      screen->ShowNoVideoAd();
      screen->SetBlockerEnabled(false);
    }
    return;
  }

  if (DiamondEffectManager* effects = DiamondEffectManager::Instance())
    effects->PlayEffect(DiamondEffectType::Button_Click);
  // Starting a finished level again clears its run, so the player is asked first.
  if (save.GetStateFor(GetLevelID()).completed) {
    screen->ShowRepaintPopup(levelIndex_, levelDefinition_.texture);
    return;
  }
  screen->SetSelectedLevel(levelIndex_);
}

void DiamondLevelSelectButton::Cleanup() {
  // Worked out before anything is released, since it compares against cleanupTexture_. An image
  // that has since been given another sprite is left alone.
  const bool maskShown = image_GreyscaleMask && cleanupTexture_ &&
                         image_GreyscaleMask->sprite().picture == cleanupTexture_;
  if (cleanupSprite_) {
    if (maskShown) image_GreyscaleMask->ClearSprite();
    cleanupSprite_.reset();
  }
  if (cleanupTexture_) {
    if (engine::Image* grey = image_GreyscaleTexture.Get())
      if (grey->material && grey->material->maskTexture() == cleanupTexture_) grey->material->SetMaskTexture(nullptr);
    cleanupTexture_.reset();
  }
  engine::Image* colour = image_Texture.Get();
  if (colour && colour->hasSprite()) {
    // The pointer is copied before the colour image is cleared; the grey image, mask image and
    // material are then cleared only if they still hold this same picture.
    const engine::PicturePtr shared = colour->sprite().picture;
    colour->ClearSprite();
    if (engine::Image* grey = image_GreyscaleTexture.Get())
      if (grey->sprite().picture == shared) grey->ClearSprite();
    if (engine::Image* maskImage = image_GreyscaleMask.Get())
      if (maskImage->sprite().picture == shared) maskImage->ClearSprite();
    if (engine::Image* grey = image_GreyscaleTexture.Get())
      if (grey->material && grey->material->maskTexture() == shared) grey->material->SetMaskTexture(nullptr);
  }
  thumbnailReady_ = false;
}

void DiamondLevelSelectButton::OnDestroy() {
  if (engine::Button* button = button_Level.Get())
    if (clickHandler_) button->onClick.RemoveListener(clickHandler_);
}

}  // namespace facet
