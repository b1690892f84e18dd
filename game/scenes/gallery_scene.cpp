/*
 * Builds the gallery screen in code: a header, a tab bar and a scrolling list over a background,
 * with the pop-ups, a blocker and a fade above them. The builders create the objects and store
 * them in the fields of components, which run the screen afterwards; repeated pieces, the sections
 * and the cards, are passed on as templates. DiamondLevelSelectUI and DiamondPhotoGallery are
 * given the same list host, below the daily card. Order matters throughout, because later siblings
 * are drawn over earlier ones and the banner manager registers the pop-ups it finds at the end.
 */
#include "game/scenes/gallery_scene.h"

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/i18n/translate.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/autoplay/gallery_autoplay.h"
#include "game/autoplay/key_autoplay.h"
#include "game/content/effect_sounds.h"
#include "game/content/gallery_art.h"
#include "game/gallery/crop_inset.h"
#include "game/gallery/crop_pad.h"
#include "game/gallery/diamond_daily_card.h"
#include "game/gallery/diamond_gallery_section.h"
#include "game/gallery/diamond_level_select_button.h"
#include "game/gallery/diamond_level_select_ui.h"
#include "game/gallery/diamond_photo_gallery.h"
#include "game/gallery/diamond_settings_panel.h"
#include "game/gallery/photo_picker.h"
#include "game/scenes/gallery_tabs_builder.h"
#include "game/scenes/photo_picker_builder.h"
#include "game/scenes/props_scene.h"
#include "game/scenes/scene_ui.h"
#include "game/scenes/scenes.h"
#include "game/scenes/settings_panel_builder.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/diamond_rv_indicator.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {
namespace {

namespace art = gallery_art;
using engine::Color;
using engine::Vec2;
using namespace scene_ui;

// ---- designer values ----
const Color kTrack{0.90f, 0.86f, 0.93f, 1.0f};
const Color kSectionCard{1.0f, 1.0f, 1.0f, 0.62f};
const Color kFade{1.0f, 0.93f, 0.90f, 1.0f};
// Fully transparent: for images that must exist, to take input or to wait for a picture, without
// showing.
const Color kClear{1.0f, 1.0f, 1.0f, 0.0f};
// Used for the header itself, the list's top edge and the tab bar's position, so the three move
// together.
constexpr float kHeaderHeight = 230.0f;
constexpr float kDailyCardHeight = 260.0f;
constexpr float kListPadding = 36.0f;
constexpr float kSectionSpacing = 36.0f;
constexpr float kTitleHeight = 140.0f;
// Three cards and their two gaps need 3 x 292 + 2 x 24 = 924 units; with the section's side
// padding of 24 and the list's of 36 on both sides, that is 1044. A larger card or gap can cost a
// narrow window its third column.
constexpr float kCellSize = 292.0f;
constexpr float kCellSpacing = 24.0f;
constexpr float kThumbInset = 20.0f;
constexpr float kHighlightPulseScale = 1.05f;
constexpr float kHighlightPulseSeconds = 0.6f;
/// The highlight pulses a few times when the gallery opens and then rests at its size, so that a
/// gallery left alone stands still (and costs nothing to show). Even: it ends where it began.
constexpr int kHighlightPulseLoops = 8;

// The recipe for one level card. The card itself is the button; its pictures, badges and labels
// are children, each handed to DiamondLevelSelectButton through a field. The lambda captures
// nothing, so the template can outlive this function. Children are drawn in the order they are
// made here, so moving a block also changes what covers what.
engine::Template LevelButtonTemplate() {
  return engine::Template("LevelButton", [](engine::GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(Vec2(kCellSize));
    engine::Image* card = AddImage(rect, art::RoundedCard(), Color::White(), true);
    auto* button = root.AddComponent<engine::Button>();
    button->targetGraphic = card;
    auto* level = root.AddComponent<DiamondLevelSelectButton>();
    level->button_Level = button;

    // The ring reaches 16 units past the card on each side, 324 across. At the top of the pulse it
    // is 340.2 across and reaches 24.1 past the card, about the width of the gap to the next one,
    // so a stronger pulse would run over the neighbours.
    engine::RectTransform* highlight = Box("Highlight", &root.transform(), Vec2(0.0f), Vec2(1.0f), Vec2(-16.0f), Vec2(16.0f));
    level->image_Highlight = AddImage(highlight, art::RoundedRing(), kAccent);
    // A loop is one way, out or back: eight of 0.6 seconds make four pulses in 4.8 seconds.
    engine::Tweens()
        .Scale(&highlight->transform(), kHighlightPulseScale, kHighlightPulseSeconds)
        .SetEase(engine::EaseType::InOutQuad)
        .SetLoops(kHighlightPulseLoops, engine::LoopType::Yoyo);

    engine::RectTransform* thumb = Box("Thumbnail", &root.transform(), Vec2(0.0f), Vec2(1.0f), Vec2(kThumbInset), Vec2(-kThumbInset));
    // Three layers fill the same box and are drawn in this order: the colours, the mask, the
    // greyscale picture on top. They have no sprite yet, and the mask is also transparent; the
    // level component receives all three.
    level->image_Texture = AddImage(Box("Colour", &thumb->transform(), Vec2(0.0f), Vec2(1.0f)), engine::Sprite{}, Color::White());
    level->image_GreyscaleMask = AddImage(Box("Mask", &thumb->transform(), Vec2(0.0f), Vec2(1.0f)), engine::Sprite{}, kClear);
    engine::Image* grey = AddImage(Box("Grey", &thumb->transform(), Vec2(0.0f), Vec2(1.0f)), engine::Sprite{}, Color::White());
    grey->material = engine::Material::Create(engine::ShaderKind::PictureGreyscale, "thumbnail_greyscale");
    level->image_GreyscaleTexture = grey;

    // Anchor and pivot are both the bottom right corner, so the offset pushes the badge 6 units
    // out over the card's corner.
    level->image_Completed = AddImage(
        Placed("Completed", &root.transform(), Vec2(1.0f, 0.0f), Vec2(1.0f, 0.0f), Vec2(6.0f, -6.0f), Vec2(84.0f)),
        art::CompletedBadge(), Color::White());
    // A finished level's painting opens from this pill on its bottom-left corner.
    level->button_View = scene_ui::PillButton("View", &root.transform(), Vec2(0.0f, 0.0f), Vec2(70.0f, 22.0f),
                                              Vec2(132.0f, 64.0f), scene_ui::kAccent, TrC("button", "View"));
    // A started level shows how far it is, in the same corner.
    engine::RectTransform* progress =
        Placed("Progress", &root.transform(), Vec2(0.0f, 0.0f), Vec2(0.0f, 0.0f), Vec2(12.0f, 12.0f), Vec2(132.0f, 64.0f));
    AddImage(progress, art::Pill(), scene_ui::kAccent);
    level->text_Progress = AddText(Box("Label", &progress->transform(), Vec2(0.0f), Vec2(1.0f)), "", 34.0f,
                                   Color::White(), engine::TextAnchor::MiddleCenter, true);
    // The whole pill, not just its label, so that switching it hides the background along with the
    // text.
    level->object_Progress = &progress->gameObject();
    // Hidden from the start, since its label is still empty and it shares the corner with the View
    // pill.
    progress->gameObject().SetActive(false);
    // Sits on the top right corner, away from the completed badge at the bottom right and the
    // group lock in the middle, so none of the three covers another.
    level->image_LockIcon = AddImage(
        Placed("Video", &root.transform(), Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(10.0f, 10.0f), Vec2(96.0f)),
        art::VideoBadge(), Color::White());
    level->image_GroupLock = AddImage(
        Placed("GroupLock", &root.transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(120.0f)), art::LockBadge(),
        Color::White());
  });
}

// The recipe for one group of the gallery: a title block above a grid of cards, stacked by a
// vertical layout. The title block holds an open title, a locked title and the unlock control, and
// DiamondGallerySection receives each through a field. The grid starts empty; its transform is
// handed over as the host for the cards.
engine::Template SectionTemplate() {
  return engine::Template("GallerySection", [](engine::GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    AddImage(rect, art::RoundedCard(), kSectionCard);
    auto* column = root.AddComponent<engine::VerticalLayoutGroup>();
    column->padding = {24, 24, 20, 36};
    column->spacing = 12;
    column->childControlWidth = true;
    column->childControlHeight = true;
    // Leaves the title block and the grid at their preferred heights instead of stretching them
    // over spare room.
    column->childForceExpandHeight = false;
    auto* section = root.AddComponent<DiamondGallerySection>();

    engine::RectTransform* titleBlock = Box("Title", &root.transform(), Vec2(0.0f), Vec2(1.0f));
    // The block has no layout of its own to report a height, so without this element the column,
    // which controls its children's heights, would have none to give it.
    titleBlock->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = kTitleHeight;

    // Title of an open group.
    engine::RectTransform* open = Box("OpenTitle", &titleBlock->transform(), Vec2(0.0f), Vec2(1.0f));
    AddText(Box("Name", &open->transform(), Vec2(0.0f), Vec2(0.7f, 1.0f), Vec2(16.0f, 0.0f)), "", 58.0f, kInk,
            engine::TextAnchor::MiddleLeft, true);
    // The open and the locked title fill the same block and would be drawn over each other if both
    // were active.
    section->levelCompleted = open->gameObject().AddComponent<DiamondGroupTitle>();

    // Title of a locked group: lock mark, name, the previous group's progress towards opening it.
    engine::RectTransform* lockedTitle = Box("LockedTitle", &titleBlock->transform(), Vec2(0.0f), Vec2(1.0f));
    auto* title = lockedTitle->gameObject().AddComponent<DiamondGroupTitle>();
    // The lock covers 4 to 100 units from the left; the name and the progress track start at 110,
    // clear of it.
    engine::RectTransform* lock = Placed("Lock", &lockedTitle->transform(), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f),
                                         Vec2(4.0f, 0.0f), Vec2(96.0f));
    AddImage(lock, art::LockIcon(), kSubtle);
    title->object_Locked = &lock->gameObject();
    AddText(Box("Name", &lockedTitle->transform(), Vec2(0.0f, 0.46f), Vec2(0.62f, 1.0f), Vec2(110.0f, 0.0f)), "", 52.0f,
            kSubtle, engine::TextAnchor::MiddleLeft, true);
    engine::RectTransform* track = Box("Track", &lockedTitle->transform(), Vec2(0.0f, 0.14f), Vec2(0.46f, 0.38f),
                                       Vec2(110.0f, 0.0f));
    AddImage(track, art::Pill(), kTrack);
    engine::Image* fill = AddImage(Box("Fill", &track->transform(), Vec2(0.0f), Vec2(1.0f)), art::Pill(), kAccent);
    // A filled image draws only a share of its sprite, from 0 to 1, and keeps its box. For two
    // finished levels of four, an amount of 0.5 would show half the pill; it starts empty.
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    fill->SetFillAmount(0.0f);
    title->image_Progress = fill;
    // Starts at "0/4" to agree with the empty bar.
    title->text_Progress = AddText(Box("Progress", &lockedTitle->transform(), Vec2(0.47f, 0.04f), Vec2(0.62f, 0.48f)),
                                   "0/4", 36.0f, kSubtle, engine::TextAnchor::MiddleLeft, true);
    section->levelDivider = title;

    // The video unlock control.
    engine::RectTransform* dividerRect = Box("Unlock", &titleBlock->transform(), Vec2(0.63f, 0.12f), Vec2(1.0f, 0.88f));
    // The control's box starts at 0.63 of the width, just right of the locked title's name and
    // progress, which end at 0.62. A longer name must not be given more room without moving this.
    auto* divider = dividerRect->gameObject().AddComponent<DiamondGroupDivider>();
    const engine::Sprite play = art::PlayIcon();
    engine::Button* unlock = PillButton("UnlockButton", &dividerRect->transform(), Vec2(0.5f), Vec2(0.0f),
                                        Vec2(330.0f, 100.0f), kVideo, Tr("Unlock"), &play);
    divider->button_Unlock = unlock;
    // The same lock object that the locked title holds: switching it through either component
    // changes it for both.
    divider->object_Locked = &lock->gameObject();
    auto* indicator = unlock->gameObject().AddComponent<DiamondRVIndicator>();
    // The child "Icon" is there because the pill was made with the play icon. The result of Find
    // is used without a check, so taking the icon away means taking these lines away too.
    engine::Image* icon = unlock->transform().Find("Icon")->gameObject().GetComponent<engine::Image>();
    // One icon is in both lists: it belongs to the available state and is also the image animated
    // in that state.
    indicator->images_Available.emplace_back(icon);
    indicator->images_AnimateAvailable.emplace_back(icon);
    // A white pill at 45% over the whole button. It is made after the icon and the label, so it
    // lies on top and pales both.
    engine::Image* veil = AddImage(Box("Unavailable", &unlock->transform(), Vec2(0.0f), Vec2(1.0f)), art::Pill(),
                                   Color(1.0f, 1.0f, 1.0f, 0.45f));
    indicator->images_Unavailable.emplace_back(veil);
    section->levelRV = divider;

    engine::RectTransform* buttons = Box("Buttons", &root.transform(), Vec2(0.0f), Vec2(1.0f));
    auto* grid = buttons->gameObject().AddComponent<engine::GridLayoutGroup>();
    // Six full-size cards in a row need 6 x 292 + 5 x 24 = 1872 units. At the smallest scale
    // allowed below, 0.8, a card is 233.6 wide and the row needs about 1522 with the same gaps.
    grid->cellSize = Vec2(kCellSize);
    grid->spacing = Vec2(kCellSpacing);
    // As many columns as the window's width holds: three on a phone held upright, more on a
    // tablet or a landscape window.
    grid->constraint = engine::GridLayoutGroup::Constraint::Flexible;
    // A group of six on a landscape window: one row of slightly smaller cards where that fits,
    // else rows of even length (two of three, not five and one).
    grid->minCellScale = 0.8f;
    grid->balanceRows = true;
    grid->childAlignment = engine::TextAnchor::UpperCenter;
    grid->padding = {0, 0, 12, 12};
    // The grid's own transform, so that cards added under it are placed by the grid.
    section->buttonHost = &buttons->transform();
  });
}


// The card that starts an import. It has the size of a level card, so it takes one cell of the
// same grid. It has a button but no listener and no component of its own; whoever creates it from
// the template has to connect the click.
engine::Template AddPictureCardTemplate() {
  return engine::Template("AddPictureCard", [](engine::GameObject& root) {
    auto* rect = root.AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(Vec2(kCellSize));
    engine::Image* card = AddImage(rect, art::RoundedCard(), Color(1.0f, 1.0f, 1.0f, 0.75f), true);
    auto* button = root.AddComponent<engine::Button>();
    button->targetGraphic = card;
    AddText(Box("Plus", &root.transform(), Vec2(0.0f, 0.35f), Vec2(1.0f, 0.95f)), "+", 150.0f, kAccent,
            engine::TextAnchor::MiddleCenter, true);
    AddText(Box("Label", &root.transform(), Vec2(0.05f, 0.08f), Vec2(0.95f, 0.38f)), Tr("Add a picture"), 36.0f, kInk,
            engine::TextAnchor::MiddleCenter, true);
  });
}

/// A pill that closes the pop-up it is on.
engine::Button* ClosingPill(const std::string& name, engine::RectTransform* card, Vec2 pos, Vec2 size, const Color& color,
                            const std::string& label) {
  engine::Button* button = PillButton(name, &card->transform(), Vec2(0.5f, 0.0f), pos, size, color, label);
  // The card's parent is the root of the pop-up, so hiding it takes away the card and everything
  // else under that root. The listener keeps a Ref and checks it at the click, so a pop-up that is
  // gone by then is skipped. Hiding destroys nothing, and the pop-up can be shown again.
  engine::Ref<engine::GameObject> root(&card->transform().parent()->gameObject());
  button->onClick.AddListener([root] {
    if (engine::GameObject* o = root.Get()) o->SetActive(false);
  });
  return button;
}

/// "My pictures": the section below the groups, its pop-ups and the import card.
void BuildPhotoGallery(engine::Transform* safe, engine::Transform* host) {
  // The component sits on the safe area's object and gets its parts one by one. Popup returns the
  // card, while the panel fields want the root that is switched on and off; that is why they take
  // the card's parent.
  auto* photos = safe->gameObject().AddComponent<DiamondPhotoGallery>();
  photos->prefab_GallerySection = SectionTemplate();
  photos->prefab_LevelButton = LevelButtonTemplate();
  photos->prefab_AddCard = AddPictureCardTemplate();
  photos->transform_GalleryHost = host;

  // Built before the pop-ups below, so as an earlier sibling it is drawn beneath them.
  photos->picker = BuildPhotoPicker(safe);

  engine::RectTransform* remove = Popup("RemovePicturePanel", safe, Vec2(860.0f, 1000.0f), Tr("Remove this picture?"), "");
  engine::RectTransform* removeFrame =
      Placed("Picture", &remove->transform(), Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -190.0f), Vec2(360.0f));
  AddImage(removeFrame, art::RoundedCard(), kTrack);
  photos->image_RemovePicture =
      AddImage(Box("Painting", &removeFrame->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(18.0f), Vec2(-18.0f)),
               engine::Sprite{}, Color::White());
  // Both anchors lie on the top edge: the text runs from 560 to 700 units below it, just under the
  // picture, which ends at 190 + 360 = 550.
  AddText(Box("Body", &remove->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(70.0f, -700.0f), Vec2(-70.0f, -560.0f)),
          Tr("The picture and its painting are removed for good."), 40.0f, kSubtle, engine::TextAnchor::MiddleCenter, false);
  photos->button_Remove = PillButton("RemoveIt", &remove->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 240.0f),
                                     Vec2(520.0f, 120.0f), kAccent, Tr("Remove"));
  // Needs no field: closing the pop-up is all it does, unlike the Remove pill, whose click is left
  // to the component that receives it.
  ClosingPill("KeepIt", remove, Vec2(0.0f, 95.0f), Vec2(380.0f, 100.0f), kSubtle, Tr("Keep it"));
  photos->panel_Remove = &remove->transform().parent()->gameObject();

  engine::RectTransform* import = Popup("ImportPanel", safe, Vec2(900.0f, 1500.0f), Tr("Add this picture?"), "");
  // The mosaic preview on the left, the whole photo with the chosen square on the right.
  engine::RectTransform* previewFrame =
      Placed("Preview", &import->transform(), Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(56.0f, -180.0f), Vec2(520.0f));
  AddImage(previewFrame, art::RoundedCard(), Color(0.10f, 0.08f, 0.13f, 1.0f));
  photos->image_ImportPreview = AddImage(
      Box("Mosaic", &previewFrame->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(14.0f), Vec2(-14.0f)), engine::Sprite{},
      Color::White());
  // The preview is more than a picture here: the crop pad on the same object gets pointer input
  // only if its image is a raycast target.
  photos->image_ImportPreview.Get()->raycastTarget = true;
  // Placed on the mosaic and not on its frame, so the pad's rectangle is exactly that of the
  // picture being dragged, without the margin of 14.
  photos->pad_Crop = photos->image_ImportPreview.Get()->gameObject().AddComponent<CropPad>();
  // The card is 900 wide: the preview covers 56 to 576 from the left and the inset 604 to 844,
  // which leaves 28 units between them and the same margin of 56 at both sides.
  engine::RectTransform* insetFrame =
      Placed("PhotoInset", &import->transform(), Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(-56.0f, -180.0f), Vec2(240.0f));
  AddImage(insetFrame, art::RoundedCard(), Color(0.10f, 0.08f, 0.13f, 1.0f), true);
  auto* inset = insetFrame->gameObject().AddComponent<CropInset>();
  engine::RectTransform* insetPhoto = Box("Photo", &insetFrame->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(10.0f), Vec2(-10.0f));
  auto* fitter = insetPhoto->gameObject().AddComponent<engine::AspectRatioFitter>();
  // Keeps the photo's own shape inside the frame, so the inset shows all of it and is not
  // stretched to a square.
  fitter->aspectMode = engine::AspectRatioFitter::AspectMode::FitInParent;
  inset->image_Photo = AddImage(insetPhoto, engine::Sprite{}, Color::White());
  inset->fitter_Photo = fitter;
  // A child of the fitted photo, so its anchors are fractions of the photo itself and not of the
  // frame around it. It fills the photo until the inset places it.
  engine::RectTransform* square = Box("Square", &insetPhoto->transform(), Vec2(0.0f), Vec2(1.0f));
  AddImage(square, art::RoundedRing(), kAccent);
  inset->rect_Square = square;
  // The inset and the gallery component refer to the same pad, so there is one crop and not two to
  // keep in step.
  inset->pad = photos->pad_Crop;
  photos->inset_Crop = inset;
  AddText(Placed("InsetCaption", &import->transform(), Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(-56.0f, -430.0f),
                 Vec2(240.0f, 120.0f)),
          Tr("Your photo"), 30.0f, kSubtle, engine::TextAnchor::UpperCenter, false);
  // Starts 752 units below the top, under the preview, which ends at 180 + 520 = 700, and stops at
  // 862, above the first row of choices.
  photos->text_ImportInfo = AddText(
      Box("Info", &import->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(40.0f, -862.0f), Vec2(-40.0f, -752.0f)),
      "", 34.0f, kSubtle, engine::TextAnchor::MiddleCenter, false);
  // Adds a label and three buttons at height `y`, and appends the buttons to `out` in the order of
  // `values`, so button i stands for values[i]. The array arrives as a bare pointer and the count
  // is fixed at three, so both arrays of choices must keep three entries. The buttons are centred
  // 190 units apart, at 390, 580 and 770, and are 170 wide, which leaves 20 between them.
  const auto choiceRow = [&](const char* title, const std::string& label, float y, const int* values, const char* unit,
                             std::vector<engine::Ref<engine::Button>>& out) {
    AddText(Placed(std::string(title) + "Label", &import->transform(), Vec2(0.0f, 1.0f), Vec2(0.0f, 0.5f),
                   Vec2(60.0f, y), Vec2(220.0f, 90.0f)),
            label, 40.0f, kInk, engine::TextAnchor::MiddleLeft, true);
    for (int i = 0; i < 3; ++i) {
      out.emplace_back(PillButton(std::string(title) + std::to_string(values[i]), &import->transform(),
                                  Vec2(0.0f, 1.0f), Vec2(390.0f + i * 190.0f, y), Vec2(170.0f, 90.0f), kSubtle,
                                  std::to_string(values[i]) + unit));
    }
  };
  // The rows read the arrays that PhotoImportChoice declares as its choices, so the buttons offer
  // the values it names; the object names come out as "Detail32" or "Colours8".
  choiceRow("Detail", Tr("Detail"), -920.0f, PhotoImportChoice::kSizes, "", photos->buttons_Size);
  choiceRow("Colours", Tr("Colours"), -1040.0f, PhotoImportChoice::kColours, "", photos->buttons_Colours);
  photos->button_ImportAdd = PillButton("AddIt", &import->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 240.0f),
                                        Vec2(680.0f, 120.0f), kAccent, Tr("Add to my pictures"));
  // Hides the panel and does nothing else; any state of the import stays with the component.
  ClosingPill("Cancel", import, Vec2(0.0f, 95.0f), Vec2(380.0f, 100.0f), kSubtle, Tr("Cancel"));
  photos->panel_Import = &import->transform().parent()->gameObject();

  engine::RectTransform* error = Popup("ImportErrorPanel", safe, Vec2(860.0f, 700.0f), Tr("This file cannot be added"), "");
  // Empty until a reason is put in. The box keeps 190 units free at the top for the title and 240
  // at the foot for the OK pill.
  photos->text_ImportError = AddText(
      Box("Reason", &error->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(60.0f, 240.0f), Vec2(-60.0f, -190.0f)), "", 38.0f,
      kSubtle, engine::TextAnchor::MiddleCenter, false);
  ClosingPill("Ok", error, Vec2(0.0f, 110.0f), Vec2(420.0f, 110.0f), kAccent, Tr("OK"));
  photos->panel_ImportError = &error->transform().parent()->gameObject();
}

// The picture of the day, first in the list: its picture, the date and the streak; a tap plays it.
void BuildDailyCard(engine::Transform* host) {
  engine::RectTransform* card = Box("DailyCard", host, Vec2(0.0f), Vec2(1.0f));
  // The list sets its children's heights from their preferred ones, and this gives the card one.
  card->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = kDailyCardHeight;
  engine::Image* face = AddImage(card, art::RoundedCard(), Color::White(), true);
  auto* daily = card->gameObject().AddComponent<DiamondDailyCard>();
  // The button is on the card itself, so a tap anywhere on it counts, not only one on the picture.
  daily->button_Play = card->gameObject().AddComponent<engine::Button>();
  daily->button_Play->targetGraphic = face;
  // The picture is 260 - 48 = 212 units square and starts 24 from the left, which leaves 24 above
  // and below as well. It follows kDailyCardHeight when that changes.
  engine::RectTransform* frame = Placed("Picture", &card->transform(), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f),
                                        Vec2(24.0f, 0.0f), Vec2(kDailyCardHeight - 48.0f));
  AddImage(frame, art::RoundedCard(), kTrack);
  daily->image_Picture = AddImage(Box("Painting", &frame->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(12.0f), Vec2(-12.0f)),
                                  engine::Sprite{}, Color::White());
  // 260 + 10 = 270, which is 34 units right of the picture's edge at 24 + 212 = 236. The three
  // lines of text share this left edge and take separate bands of the height.
  const float textLeft = kDailyCardHeight + 10.0f;
  AddText(Box("Title", &card->transform(), Vec2(0.0f, 0.62f), Vec2(1.0f, 0.92f), Vec2(textLeft, 0.0f), Vec2(-24.0f, 0.0f)),
          Tr("Picture of the day"), 50.0f, kInk, engine::TextAnchor::MiddleLeft, true);
  daily->text_Date = AddText(Box("Date", &card->transform(), Vec2(0.0f, 0.38f), Vec2(1.0f, 0.62f),
                                 Vec2(textLeft, 0.0f), Vec2(-24.0f, 0.0f)),
                             "", 36.0f, kSubtle, engine::TextAnchor::MiddleLeft, false);
  daily->text_Streak = AddText(Box("Streak", &card->transform(), Vec2(0.0f, 0.1f), Vec2(1.0f, 0.38f),
                                   Vec2(textLeft, 0.0f), Vec2(-24.0f, 0.0f)),
                               "", 36.0f, kAccent, engine::TextAnchor::MiddleLeft, false);
}

}  // namespace

// Puts the screen together from back to front: background, header, list, settings, pop-ups,
// blocker and, last of those, the fade. Only then does the screen component get its references,
// since it needs nearly all of these objects. The tab bar and the banner manager follow, because
// they depend on what was made before them. A new pop-up belongs before the blocker, or it would
// be drawn over it.
void BuildGalleryScene(engine::Scene&) {
  engine::GameObject* effectsObject = engine::GameObject::Create("Effects");
  // The audio source is added first, so it is already on the object when the effect manager is.
  effectsObject->AddComponent<engine::AudioSource>()->volume = 0.8f;
  effectsObject->AddComponent<DiamondEffectManager>()->effectMappings = EffectMappings();

  engine::CanvasOptions options;
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("GalleryCanvas", options);
  engine::Transform* screenRoot = &canvas->transform();
  AddImage(Box("Background", screenRoot, Vec2(0.0f), Vec2(1.0f)), art::BackgroundGradient(), Color::White());
  // Keep the background first in drawing order, under the safe area's content.
  screenRoot->Find("Background")->SetSiblingIndex(0);
  engine::Transform* safe = screenRoot->Find("SafeArea");
  // Without a safe area the content goes straight under the canvas.
  if (!safe) safe = screenRoot;

  // Header: gem, title, tagline and the settings button.
  engine::RectTransform* header = Box("Header", safe, Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(0.0f, -kHeaderHeight));
  // The gem covers 44 to 184 units from the left; the title starts at 200 and the tagline at 204.
  AddImage(Placed("Gem", &header->transform(), Vec2(0.0f, 0.5f), Vec2(0.0f, 0.5f), Vec2(44.0f, 0.0f), Vec2(140.0f)),
           art::GemIcon(), Color::White());
  AddText(Box("Title", &header->transform(), Vec2(0.0f, 0.42f), Vec2(0.8f, 0.9f), Vec2(200.0f, 0.0f)), Tr("Gallery"), 88.0f,
          kInk, engine::TextAnchor::LowerLeft, true);
  AddText(Box("Tagline", &header->transform(), Vec2(0.0f, 0.1f), Vec2(0.8f, 0.42f), Vec2(204.0f, 0.0f)),
          Tr("Pick a picture to paint"), 40.0f, kSubtle, engine::TextAnchor::UpperLeft, false);
  engine::RectTransform* settingsRect = Placed("SettingsButton", &header->transform(), Vec2(1.0f, 0.5f), Vec2(1.0f, 0.5f),
                                               Vec2(-44.0f, 0.0f), Vec2(136.0f));
  engine::Image* settingsDisc = AddImage(settingsRect, art::Disc(), Color::White(), true);
  auto* settingsButton = settingsRect->gameObject().AddComponent<engine::Button>();
  settingsButton->targetGraphic = settingsDisc;
  AddImage(Placed("Gear", &settingsRect->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(96.0f)), art::GearIcon(), kAccent);

  // The scrolling list of groups.
  engine::RectTransform* scrollView = Box("ScrollView", safe, Vec2(0.0f), Vec2(1.0f), Vec2(0.0f),
                                          Vec2(0.0f, -kHeaderHeight - kGalleryTabBarHeight));
  // Invisible, but it takes input, so a drag that begins in a gap between the cards still scrolls
  // the list.
  AddImage(scrollView, engine::Sprite{}, kClear, true);
  scrollView->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = scrollView->gameObject().AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = engine::ScrollRect::MovementType::Elastic;
  scroll->scrollSensitivity = 90.0f;
  engine::RectTransform* host = Box("GalleryHost", &scrollView->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f));
  // With anchors and pivot on the top edge the list grows downwards as sections are added, and
  // what is already at the top stays where it is.
  host->SetPivot(Vec2(0.5f, 1.0f));
  auto* list = host->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  list->padding = {kListPadding, kListPadding, 12.0f, 80.0f};
  list->spacing = kSectionSpacing;
  list->childControlWidth = true;
  list->childControlHeight = true;
  list->childForceExpandHeight = false;
  // Makes the list as tall as its contents ask for; the scroll view takes its range from that
  // height.
  host->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = host;
  // Made before any section is added to the host, which keeps it first in the list.
  BuildDailyCard(&host->transform());

  // Settings panel (closed at start).
  DiamondSettingsPanel* panel = BuildSettingsPanel(safe);
  engine::Ref<DiamondSettingsPanel> settingsRef(panel);
  // The sound and the panel are looked up separately at the click, so a missing effect manager
  // costs the sound but the panel still opens.
  settingsButton->onClick.AddListener([settingsRef] {
    if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Button_Click);
    if (DiamondSettingsPanel* p = settingsRef.Get()) p->Open();
  });
  // A language chosen in the panel built the gallery again in the new words: the panel stays open.
  if (DiamondSettingsPanel::TakeReopenRequest()) panel->Open();
  // The mini-games' entries side by side along the card's foot: the wax game's pill gives the
  // props entry the right half.
  constexpr Vec2 kFootPill{380.0f, 110.0f};
  // The pills' positions are 2 x 200 = 400 apart and each is 380 wide, so 20 units remain between
  // them.
  constexpr float kFootPillX = 200.0f, kFootPillY = 105.0f;
  // When the panel has no wax game button, the props entry still takes the right half and the left
  // stays free.
  if (engine::Button* wax = panel->button_WaxGame.Get()) {
    auto* waxRect = wax->gameObject().GetComponent<engine::RectTransform>();
    waxRect->SetAnchoredPosition(Vec2(-kFootPillX, kFootPillY));
    waxRect->SetSizeDelta(kFootPill);
  }
  engine::Button* props = PillButton("PropsEntry", panel->transform().Find("Card"), Vec2(0.5f, 0.0f),
                                     Vec2(kFootPillX, kFootPillY), kFootPill, kVideo, Tr("Props"));
  // Words a little smaller than a full-width pill's, so that "Wax mini-game" stays on one line.
  for (engine::Button* pill : {panel->button_WaxGame.Get(), props})
    if (engine::Transform* label = pill ? pill->transform().Find("Label") : nullptr)
      if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->fontSize = 38.0f;
  // The click sound is started before the scene change is asked for.
  props->onClick.AddListener([] {
    if (DiamondEffectManager* fx = DiamondEffectManager::Instance()) fx->PlayEffect(DiamondEffectType::Button_Click);
    if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().LoadScene(kPropsScene);
  });

  // "No video" pop-up.
  engine::RectTransform* noVideoCard =
      Popup("NoVideoPanel", safe, Vec2(860.0f, 640.0f), Tr("No video right now"),
            Tr("There is no video to watch at the moment. Please try again in a little while."));
  engine::Button* okButton = PillButton("Ok", &noVideoCard->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 110.0f),
                                        Vec2(420.0f, 110.0f), kAccent, Tr("OK"));

  // Group unlock pop-up.
  engine::RectTransform* unlockCard =
      Popup("LevelUnlockPanel", safe, Vec2(860.0f, 780.0f), Tr("Unlock these levels?"),
            Tr("Watch a short video to open this group now, or finish 4 levels of the group before it."));
  const engine::Sprite play = art::PlayIcon();
  // No listener is attached here: the screen component receives this button as button_UnlockGroup.
  // Not now, which only closes the pop-up, is connected further down.
  engine::Button* confirm = PillButton("WatchVideo", &unlockCard->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 250.0f),
                                       Vec2(560.0f, 120.0f), kVideo, Tr("Watch video"), &play);
  engine::Button* notNow = PillButton("NotNow", &unlockCard->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 100.0f),
                                      Vec2(420.0f, 100.0f), kSubtle, Tr("Not now"));
  auto* confirmIndicator = confirm->gameObject().AddComponent<DiamondRVIndicator>();
  // As with the section's unlock pill, "Icon" exists because an icon was passed to PillButton, and
  // Find is not checked.
  engine::Image* confirmIcon = confirm->transform().Find("Icon")->gameObject().GetComponent<engine::Image>();
  confirmIndicator->images_Available.emplace_back(confirmIcon);
  confirmIndicator->images_AnimateAvailable.emplace_back(confirmIcon);
  engine::GameObject& unlockRoot = unlockCard->transform().parent()->gameObject();

  // "Paint it again?" before a finished level starts over, with the finished picture.
  engine::RectTransform* repaintCard =
      Popup("RepaintPanel", safe, Vec2(860.0f, 1240.0f), Tr("Paint it again?"), "");
  // The picture ends 200 + 440 = 640 units below the card's top; the text under it starts at 670.
  engine::RectTransform* repaintFrame =
      Placed("Picture", &repaintCard->transform(), Vec2(0.5f, 1.0f), Vec2(0.5f, 1.0f), Vec2(0.0f, -200.0f), Vec2(440.0f));
  AddImage(repaintFrame, art::RoundedCard(), kTrack);
  engine::Image* repaintPicture = AddImage(Box("Painting", &repaintFrame->transform(), Vec2(0.0f), Vec2(1.0f),
                                               Vec2(20.0f), Vec2(-20.0f)),
                                           engine::Sprite{}, Color::White());
  AddText(Box("Body", &repaintCard->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(70.0f, -880.0f),
              Vec2(-70.0f, -670.0f)),
          Tr("Starting over clears this painting. Keep it to leave it finished in your gallery."), 40.0f, kSubtle,
          engine::TextAnchor::MiddleCenter, false);
  engine::Button* repaint = PillButton("PaintAgain", &repaintCard->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 250.0f),
                                       Vec2(560.0f, 120.0f), kAccent, Tr("Paint again"));
  engine::Button* keep = PillButton("KeepIt", &repaintCard->transform(), Vec2(0.5f, 0.0f), Vec2(0.0f, 100.0f),
                                    Vec2(420.0f, 100.0f), kSubtle, Tr("Keep it"));
  engine::GameObject& repaintRoot = repaintCard->transform().parent()->gameObject();
  // Closed at the start; the screen component gets the root below and can show it.
  repaintRoot.SetActive(false);

  // "My pictures" below the groups, with its pop-ups over the gallery and under the blocker.
  BuildPhotoGallery(safe, &host->transform());

  // Blocker with a spinning gem while a video is requested or shown.
  engine::RectTransform* blocker = Box("Blocker", safe, Vec2(0.0f), Vec2(1.0f));
  blocker->gameObject().SetActive(false);
  // Covers the safe area and takes the input there, so nothing beneath can be tapped while it is
  // shown.
  AddImage(blocker, engine::Sprite{}, Color(0.12f, 0.08f, 0.16f, 0.35f), true);
  engine::RectTransform* spinner = Placed("Spinner", &blocker->transform(), Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(200.0f));
  AddImage(spinner, art::GemIcon(), Color::White());
  blocker->gameObject().AddComponent<DiamondLoadingIcon>()->rect_Target = spinner;

  // Fade over everything, the safe area's margins included.
  engine::RectTransform* fade = Box("Fade", screenRoot, Vec2(0.0f), Vec2(1.0f));
  // Opaque and the last child of the canvas, so the gallery starts out hidden behind it and cannot
  // be tapped. It has to be cleared through panel_Fade, which the screen component holds.
  AddImage(fade, engine::Sprite{}, kFade, true);

  // The fields are filled after AddComponent returns, so the component cannot count on them while
  // it is being added.
  auto* screen = canvas->gameObject().AddComponent<DiamondLevelSelectUI>();
  screen->prefab_LevelButton = LevelButtonTemplate();
  screen->prefab_GallerySection = SectionTemplate();
  screen->transform_GalleryHost = &host->transform();
  screen->scrollRect = scroll;
  screen->settings = panel;
  screen->panel_Fade = &fade->gameObject();
  // Here and for the other pop-ups the root is handed over, not the card, so that switching it off
  // hides everything that belongs to the pop-up.
  screen->panel_NoVideo = &noVideoCard->transform().parent()->gameObject();
  screen->panel_LevelUnlock = &unlockRoot;
  screen->button_UnlockGroup = confirm;
  screen->panel_Blocker = &blocker->gameObject();
  screen->panel_Repaint = &repaintRoot;
  screen->image_RepaintPicture = repaintPicture;
  screen->button_Repaint = repaint;
  unlockRoot.SetActive(false);

  engine::Ref<DiamondLevelSelectUI> screenRef(screen);
  // OK and Keep it close through the screen's own methods, so the screen takes part in the
  // closing; Not now simply switches its pop-up off.
  okButton->onClick.AddListener([screenRef] {
    if (DiamondLevelSelectUI* s = screenRef.Get()) s->HideNoVideoPanel();
  });
  keep->onClick.AddListener([screenRef] {
    if (DiamondLevelSelectUI* s = screenRef.Get()) s->HideRepaintPopup();
  });
  engine::Ref<engine::GameObject> unlockRef(&unlockRoot);
  notNow->onClick.AddListener([unlockRef] {
    if (engine::GameObject* o = unlockRef.Get()) o->SetActive(false);
  });

  // The tab bar under the header: made after the screen, so that it starts after the screen has
  // built its groups.
  BuildGalleryTabs(safe, kHeaderHeight, scroll, &host->transform(), SectionTemplate(), LevelButtonTemplate());

  // The loop below registers the pop-ups that the safe area holds at this moment and knows them by
  // a child "Card" with a ScaleToFitParent. A pop-up built later, or with its card named
  // otherwise, would not be registered.
  auto* banner = canvas->gameObject().AddComponent<DiamondBannerManager>();
  banner->canvas_Panels.emplace_back(scrollView);
  // The pop-ups stand above the banner too: a card shrunk to fit a wide window is never under it.
  for (engine::Transform* child : safe->children())
    if (engine::Transform* card = child->Find("Card"); card && card->gameObject().GetComponent<engine::ScaleToFitParent>())
      banner->canvas_Panels.emplace_back(child->gameObject().GetComponent<engine::RectTransform>());
  // So does the photo picker, whose buttons stand at its foot.
  if (engine::Transform* picker = safe->Find("PhotoPicker"))
    banner->canvas_Panels.emplace_back(picker->gameObject().GetComponent<engine::RectTransform>());

  // The two launch options are independent: either, both or neither may be on.
  if (CurrentLaunchOptions().autoplay) engine::GameObject::Create("GalleryAutoplay")->AddComponent<GalleryAutoplay>();
  if (CurrentLaunchOptions().autoplayKeys) KeyAutoplay::Ensure(1);
}

}  // namespace facet
