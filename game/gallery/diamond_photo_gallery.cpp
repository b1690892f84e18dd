/*
 * Runs the section of the player's own pictures and the panels that add or remove one. A path from
 * the picker or a dropped file goes to Offer, which decodes it into photo_. SetChoice and SetCrop
 * then change choice_, and each change draws a quick preview in the colours of palette_ and sends
 * a request to the worker. Update collects the finished reduction into reduced_, which
 * ConfirmImport stores before the section is rebuilt. reduced_ must belong to the current photo_
 * and choice_, so a change to either empties it until a matching reduction is made.
 */
#include "game/gallery/diamond_photo_gallery.h"

#include <set>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/i18n/translate.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/content/gallery_art.h"
#include "game/content/mosaic_preview.h"
#include "game/gallery/crop_inset.h"
#include "game/gallery/crop_pad.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/gallery/lazy_cards.h"
#include "game/gallery/photo_picker.h"
#include "game/gallery/photo_picker_request.h"
#include "game/level/diamond_data.h"
#include "game/photo/diamond_color_utility.h"
#include "game/photo/photo_levels.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {
namespace {

constexpr int kCaptureScene = 4;
/// Side of the import card's preview in pixels of the picture drawn for it.
constexpr int kPreviewPixels = 384;
const engine::Color kChosen{0.93f, 0.38f, 0.60f, 1.0f};
const engine::Color kNotChosen{0.78f, 0.72f, 0.82f, 1.0f};

void SetActive(const engine::Ref<engine::GameObject>& panel, bool active) {
  if (engine::GameObject* o = panel.Get()) o->SetActive(active);
}

bool IsOpen(const engine::Ref<engine::GameObject>& panel) {
  const engine::GameObject* o = panel.Get();
  return o && o->activeSelf();
}

void Click() {
  if (DiamondEffectManager* effects = DiamondEffectManager::Instance()) effects->PlayEffect(DiamondEffectType::Button_Click);
}

/// A small round "x" on a card's corner.
engine::Button* RemoveControl(engine::Transform* card) {
  engine::GameObject* o = engine::CreateUiObject("Remove", card);
  auto* rect = o->GetComponent<engine::RectTransform>();
  // Anchors and pivot share the corner (0, 1), so the offset of -10 and 10 pushes the disc 10
  // units past both edges that meet there.
  rect->SetAnchors(engine::Vec2(0.0f, 1.0f), engine::Vec2(0.0f, 1.0f));
  rect->SetPivot(engine::Vec2(0.0f, 1.0f));
  rect->SetAnchoredPosition(engine::Vec2(-10.0f, 10.0f));
  rect->SetSizeDelta(engine::Vec2(76.0f));
  auto* disc = o->AddComponent<engine::Image>();
  disc->SetSprite(gallery_art::Disc());
  disc->SetColor(engine::Color(0.36f, 0.30f, 0.42f, 1.0f));
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = disc;
  engine::GameObject* x = engine::CreateUiObject("X", &o->transform());
  x->GetComponent<engine::RectTransform>()->SetSizeDelta(engine::Vec2(44.0f));
  auto* glyph = x->AddComponent<engine::Image>();
  glyph->SetSprite(gallery_art::CloseIcon());
  // The glyph lies over the disc, which is the button's graphic; a tap has to pass through it to
  // reach the button.
  glyph->raycastTarget = false;
  return button;
}

}  // namespace

void DiamondPhotoGallery::Start() {
  // The listeners hold this reference instead of a bare pointer and check it at each call, so a
  // button or picker that fires after the gallery is gone does nothing.
  engine::Ref<DiamondPhotoGallery> self(this);
  // Buttons and choices pair up by position, and the loop stops at the shorter of the two lists.
  for (size_t i = 0; i < buttons_Size.size() && i < std::size(PhotoImportChoice::kSizes); ++i) {
    if (engine::Button* b = buttons_Size[i].Get()) {
      const int size = PhotoImportChoice::kSizes[i];
      b->onClick.AddListener([self, size] {
        if (DiamondPhotoGallery* g = self.Get()) g->SetChoice(size, g->choice().colours);
      });
    }
  }
  for (size_t i = 0; i < buttons_Colours.size() && i < std::size(PhotoImportChoice::kColours); ++i) {
    if (engine::Button* b = buttons_Colours[i].Get()) {
      const int colours = PhotoImportChoice::kColours[i];
      b->onClick.AddListener([self, colours] {
        if (DiamondPhotoGallery* g = self.Get()) g->SetChoice(g->choice().size, colours);
      });
    }
  }
  if (engine::Button* b = button_ImportAdd.Get()) b->onClick.AddListener([self] {
    if (DiamondPhotoGallery* g = self.Get()) g->ConfirmImport();
  });
  if (engine::Button* b = button_Remove.Get()) b->onClick.AddListener([self] {
    if (DiamondPhotoGallery* g = self.Get()) g->ConfirmRemove();
  });
  if (CropPad* pad = pad_Crop.Get()) {
    pad->onChanged = [self](const PhotoCrop& crop) {
      if (DiamondPhotoGallery* g = self.Get()) g->SetCrop(crop);
    };
  }
  if (PhotoPicker* p = picker.Get()) {
    p->onChosen = [self](const std::string& path) {
      if (DiamondPhotoGallery* g = self.Get()) g->Offer(path);
    };
    if (engine::Button* b = p->button_Camera.Get()) b->onClick.AddListener([] {
      if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(kCaptureScene);
    });
  }
  SetActive(panel_Remove, false);
  SetActive(panel_Import, false);
  SetActive(panel_ImportError, false);
  StartRoutine(BuildBelowTheGroups());
}

engine::Routine DiamondPhotoGallery::BuildBelowTheGroups() {
  // The gallery lays out its groups when it starts; the section goes after them.
  co_await engine::NextFrame();
  Build();
  // Another scene (the capture without a camera) asked for the picker.
  if (photo_picker_request::Take()) OpenPicker();
}

void DiamondPhotoGallery::OpenPicker() {
  if (PhotoPicker* p = picker.Get()) p->Open();
}

void DiamondPhotoGallery::Update() {
  const std::vector<std::string>& dropped = engine::GetInput().droppedFiles();
  // One import card can show one photo, so of several files dropped together the last in the list
  // is taken.
  if (!dropped.empty()) Offer(dropped.back());
  // The worker doesn't touch the card itself; its result waits until this poll, once a frame,
  // takes it.
  TakeBackgroundReduction();
}

// The old section and the ids go before the first early return, so a Build without a host or
// template leaves an empty state and not a stale one.
void DiamondPhotoGallery::Build() {
  if (DiamondGallerySection* old = section_.Get()) engine::GameObject::Destroy(&old->gameObject());
  section_.Reset();
  shownIDs_.clear();
  engine::Transform* host = transform_GalleryHost.Get();
  if (!host || !prefab_GallerySection) return;
  engine::GameObject* sectionObject = prefab_GallerySection.Instantiate(host);
  // The child count already includes the new section: with five groups before it the count is 6,
  // and index 5 is the last place.
  sectionObject->transform().SetSiblingIndex(host->childCount() - 1);
  sectionObject->name = "MyPictures";
  auto* section = sectionObject->GetComponent<DiamondGallerySection>();
  if (!section) return;
  section_ = section;
  section->Initialize(TrMarked(kTitle), 0);
  section->SetLocked(false);
  engine::Transform* buttons = section->buttonHost.Get();
  if (!buttons) return;

  // Kept in a member because the cards are built later, slot by slot, and BuildCard reads their
  // progress from it.
  save_ = DiamondData::LoadLevelData();
  const std::vector<DiamondLevel> pictures = photo_levels::All();
  // Each picture's card is built in its slot when the list comes near it (LazyCards).
  auto* lazy = gameObject().GetComponent<LazyCards>();
  if (!lazy) lazy = gameObject().AddComponent<LazyCards>();
  if (DiamondLevelSelectUI* ui = DiamondLevelSelectUI::Instance()) lazy->scrollRect = ui->scrollRect;
  // LazyCards sits on this object and outlives a rebuild, so the slots of the destroyed section
  // have to be dropped before new ones are added.
  lazy->Clear();
  for (size_t i = 0; i < pictures.size() && prefab_LevelButton; ++i) {
    const DiamondLevel& level = pictures[i];
    auto* slot = engine::CreateUiObject("Slot_" + level.LevelID(), buttons)->AddComponent<CardSlot>();
    slot->index = static_cast<int>(i);
    // The level is captured by value: `pictures` ends with this method, while the slot may ask for
    // its card long afterwards.
    slot->build = [this, level, i](engine::RectTransform& place) { return BuildCard(level, static_cast<int>(i), place); };
    lazy->Add(slot);
    // Listed when the slot is made, so shownIDs_ also covers pictures whose card hasn't been built
    // yet.
    shownIDs_.push_back(level.LevelID());
  }
  if (prefab_AddCard) {
    engine::GameObject* add = prefab_AddCard.Instantiate(buttons);
    add->name = "AddPicture";
    if (auto* button = add->GetComponent<engine::Button>()) {
      engine::Ref<DiamondPhotoGallery> self(this);
      button->onClick.AddListener([self] {
        Click();
        if (DiamondPhotoGallery* g = self.Get()) g->OpenPicker();
      });
    }
  }
  engine::log::Info("My pictures: " + std::to_string(shownIDs_.size()) + " pictures");
  lazy->Refresh();
}

// Called from a slot's build callback, after Build has loaded save_. The remove control captures
// its own id and picture, so AskRemove needs nothing from the card.
engine::GameObject* DiamondPhotoGallery::BuildCard(const DiamondLevel& level, int position, engine::RectTransform& slot) {
  const std::string id = level.LevelID();
  engine::GameObject* object = prefab_LevelButton.Instantiate(&slot.transform());
  object->name = "Photo_" + id;
  auto* button = object->GetComponent<DiamondLevelSelectButton>();
  if (!button) return object;
  button->photoID = id;
  button->Initialize(save_.GetStateFor(id), level, position);
  button->SetLocked(false);
  if (engine::Button* view = button->button_View.Get()) view->gameObject().SetActive(false);
  const engine::PicturePtr picture = level.texture;
  engine::Ref<DiamondPhotoGallery> self(this);
  RemoveControl(&object->transform())->onClick.AddListener([self, id, picture] {
    if (DiamondPhotoGallery* g = self.Get()) g->AskRemove(id, picture);
  });
  return object;
}

// The new photo replaces the current import only once it has been decoded. When loading fails,
// photo_, choice_ and an open import card stay as they were and the error panel opens.
void DiamondPhotoGallery::Offer(const std::string& path) {
  std::string error;
  if (PhotoPicker* p = picker.Get(); p && p->IsOpen()) p->Close();
  // Decoded a few pixels per tile of the largest choice: enough for every choice's averaging.
  engine::PicturePtr photo = LoadPhotoFile(path, PhotoImportChoice::kSizes[2] * 4, &error);
  if (!photo) {
    engine::log::Warning("The dropped file cannot be added: " + error);
    ShowError(error);
    return;
  }
  photo_ = std::move(photo);
  // Back to the default choice, so the size, colours and crop picked for an earlier photo don't
  // carry over.
  choice_ = PhotoImportChoice{};
  if (CropPad* pad = pad_Crop.Get()) pad->Reset(photo_->Width(), photo_->Height());
  if (CropInset* inset = inset_Crop.Get()) inset->Show(photo_);
  SetActive(panel_Import, true);
  // The card opens at once with the photo's tiles as they are; their colours come from the worker.
  palette_.clear();
  MarkChoiceButtons();
  PreviewAndReduceInTheBackground();
  engine::log::Info("Import card for " + path);
}

// The crop in choice_ is left alone, so another size or colour count applies to the same square of
// the photo.
void DiamondPhotoGallery::SetChoice(int size, int colours) {
  Click();
  choice_.size = size;
  choice_.colours = colours;
  MarkChoiceButtons();
  PreviewAndReduceInTheBackground();
}

// Arrives through the pad's change callback while the player drags or zooms, so unlike SetChoice
// it plays no click and leaves the choice buttons as they are.
void DiamondPhotoGallery::SetCrop(const PhotoCrop& crop) {
  choice_.crop = crop;
  PreviewAndReduceInTheBackground();
}

// Callers update photo_ and choice_ first; both the quick preview and the worker's request are
// made from them.
void DiamondPhotoGallery::PreviewAndReduceInTheBackground() {
  if (!photo_) return;
  if (CropInset* inset = inset_Crop.Get()) inset->Mark(choice_.crop, photo_->Width(), photo_->Height());
  // The preview follows at once in the last reduction's colours; the choice's own reduction comes
  // from the worker.
  std::string error;
  // The old reduction no longer fits the choice. Were it kept, ConfirmImport could store the
  // square or colours chosen before.
  reduced_.reset();
  const engine::PicturePtr quick = ReduceOntoPalette(*photo_, choice_, palette_, &error);
  // No quick picture means no request either: with reduced_ empty, ShowReduced clears the preview,
  // disables Add and gives the reason.
  if (!quick) {
    ShowReduced(error);
    return;
  }
  // Add may be pressed before the worker is done, because ConfirmImport makes a missing reduction
  // itself.
  if (engine::Button* add = button_ImportAdd.Get()) add->SetInteractable(true);
  // The tile size in pixels is 384 divided by the tiles a side: 12 for 32 tiles, 8 for 48 and 6
  // for 64. The lower limit of 4 would matter only above 96 tiles.
  if (engine::Image* preview = image_ImportPreview.Get())
    preview->SetPicture(MosaicPreview(*quick, std::max(4, kPreviewPixels / choice_.size)));
  // A new photo's colour count waits for its first reduction; later ones keep the last count meanwhile.
  if (engine::Text* info = text_ImportInfo.Get(); info && palette_.empty())
    info->SetText(engine::i18n::Fill(Tr("{side} x {side} diamonds"), {{"side", std::to_string(choice_.size)}}) + "\n" +
                  Tr("Drag to move, pinch or scroll to zoom"));
  // Created on first use. The job captures nothing and works on the Reduction handed to it, so
  // photo_ and choice_ can change here while it runs.
  if (!reducer_) {
    reducer_ = std::make_unique<engine::LatestJob<Reduction, Reduction>>([](const Reduction& in) {
      Reduction out = in;
      out.reduced = ReducePhoto(*in.photo, in.choice, nullptr);
      return out;
    });
  }
  // The photo and choice travel with the request and come back in the result, which is how
  // TakeBackgroundReduction can tell whether it still fits.
  reducer_->Request({photo_, choice_, nullptr});
}

// A result counts only if it was made from the same photo object and an equal choice. Say the
// player goes from 32 to 48 while the worker is busy with 32: that result arrives with size 32
// against 48 and is dropped, and the request for 48 brings its own. Exact comparison of the crop
// works because its values were copied into the request and not computed again.
void DiamondPhotoGallery::TakeBackgroundReduction() {
  if (!reducer_) return;
  std::optional<Reduction> done = reducer_->TakeResult();
  if (!done || !photo_ || done->photo != photo_ || !done->reduced) return;
  const PhotoImportChoice& c = done->choice;
  if (c.size != choice_.size || c.colours != choice_.colours || c.crop.centreX != choice_.crop.centreX ||
      c.crop.centreY != choice_.crop.centreY || c.crop.side != choice_.crop.side)
    return;
  reduced_ = done->reduced;
  ShowReduced("");
}

// `error` is used only when reduced_ is empty; with a picture present the text gives its size and
// colour count instead.
void DiamondPhotoGallery::ShowReduced(const std::string& error) {
  if (engine::Button* add = button_ImportAdd.Get()) add->SetInteractable(reduced_ != nullptr);
  engine::Image* preview = image_ImportPreview.Get();
  if (!reduced_) {
    if (preview) preview->ClearSprite();
    if (engine::Text* info = text_ImportInfo.Get()) info->SetText(engine::i18n::Fill(Tr("This picture is too small: {reason}"), {{"reason", error}}));
    return;
  }
  if (preview) preview->SetPicture(MosaicPreview(*reduced_, std::max(4, kPreviewPixels / choice_.size)));
  // The set keeps each colour once, compared by its red, green and blue bytes. Its size is the
  // count shown, and its entries become the palette for the next quick preview.
  std::set<std::tuple<int, int, int>> colours;
  for (const engine::Color& c : reduced_->GetPixels()) colours.insert({c.R8(), c.G8(), c.B8()});
  palette_.clear();
  for (const auto& [r, g, b] : colours) palette_.push_back(engine::Color::FromBytes(r, g, b, 255));
  if (engine::Text* info = text_ImportInfo.Get()) {
    // Colours too alike to tell apart on a chip are one colour: say so when fewer than asked come out.
    const bool merged = static_cast<int>(colours.size()) < choice_.colours;
    // With 16 colours asked for and 14 in the set, `merged` is true and the English text says "14
    // colours (others look alike)"; with all 16 present it says "16 colours".
    const long long count = static_cast<long long>(colours.size());
    info->SetText(engine::i18n::Fill(Tr("{side} x {side} diamonds"), {{"side", std::to_string(choice_.size)}}) + ", " +
                  (merged ? TrN("%d colour (others look alike)", "%d colours (others look alike)", count)
                          : TrN("%d colour", "%d colours", count)) +
                  "\n" + Tr("Drag to move, pinch or scroll to zoom"));
  }
}

// Reads values[i] for the buttons by position, so a button list must not be longer than its array
// of values.
void DiamondPhotoGallery::MarkChoiceButtons() {
  const auto mark = [](const std::vector<engine::Ref<engine::Button>>& buttons, const int* values, int chosen) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      engine::Button* b = buttons[i].Get();
      if (b && b->targetGraphic) b->targetGraphic->SetColor(values[i] == chosen ? kChosen : kNotChosen);
    }
  };
  mark(buttons_Size, PhotoImportChoice::kSizes, choice_.size);
  mark(buttons_Colours, PhotoImportChoice::kColours, choice_.colours);
}

std::string DiamondPhotoGallery::ConfirmImport() {
  // The worker may not have finished the square chosen last: it is reduced here then, the same way.
  TakeBackgroundReduction();
  // This runs on the calling thread, so the tap waits until the reduction is made.
  if (!reduced_ && photo_) reduced_ = ReducePhoto(*photo_, choice_, nullptr);
  if (!reduced_) return {};
  Click();
  const std::string stored = DiamondColorUtility::SaveTexture(*reduced_);
  // After a failed save the import card stays open and photo_ and reduced_ are kept, so Add can be
  // pressed again.
  if (stored.empty()) {
    ShowError(engine::i18n::Fill(Tr("The picture could not be stored in {folder}"),
                                 {{"folder", DiamondColorUtility::Folder()}}));
    return {};
  }
  SetActive(panel_Import, false);
  // With photo_ empty, a reduction that the worker delivers late is dropped by
  // TakeBackgroundReduction.
  photo_.reset();
  reduced_.reset();
  // The id is the stored file's name without folder or extension: a path ending in "abc.png" gives
  // "abc".
  const std::string id = std::filesystem::path(stored).stem().string();
  engine::log::Info("Added the picture " + id);
  // Build reads the photo library again, which is how the new picture gets its slot.
  Build();
  return id;
}

// Nothing is deleted yet: the id waits in removeID_ until ConfirmRemove. Without a picture the
// image is cleared, or the panel would show the one asked about before.
void DiamondPhotoGallery::AskRemove(const std::string& id, const engine::PicturePtr& picture) {
  Click();
  removeID_ = id;
  if (engine::Image* image = image_RemovePicture.Get()) {
    if (picture)
      image->SetPicture(picture);
    else
      image->ClearSprite();
  }
  SetActive(panel_Remove, true);
}

void DiamondPhotoGallery::ConfirmRemove() {
  SetActive(panel_Remove, false);
  // The id is cleared after a removal, so a second press of the confirming button finds it empty
  // and removes nothing.
  if (removeID_.empty()) return;
  photo_levels::Remove(removeID_);
  removeID_.clear();
  Build();
}

// Closes one panel per call. The error panel comes first because it can be open together with the
// import card, as after a failed save: the first call closes the error, the second the card.
bool DiamondPhotoGallery::CloseOpenPanel() {
  for (engine::Ref<engine::GameObject>* panel : {&panel_ImportError, &panel_Import, &panel_Remove}) {
    if (IsOpen(*panel)) {
      // This only hides the panel. photo_ and removeID_ keep their values until the next Offer or
      // AskRemove replaces them.
      SetActive(*panel, false);
      return true;
    }
  }
  if (PhotoPicker* p = picker.Get(); p && p->IsOpen()) {
    p->Close();
    return true;
  }
  return false;
}

void DiamondPhotoGallery::ShowError(const std::string& message) {
  if (engine::Text* text = text_ImportError.Get()) text->SetText(message);
  SetActive(panel_ImportError, true);
}

}  // namespace facet
