/*
 * Builds the photo picker as a full-screen panel: a header with title and close button, a
 * scrolling photo area, and a footer with two buttons. BuildPhotoPicker stores the parts that need
 * later handling in the fields of the PhotoPicker component. No photos and no button actions are
 * added here, and the panel is handed back switched off.
 */
#include "game/scenes/photo_picker_builder.h"

#include "engine/core/game_object.h"
#include "engine/i18n/translate.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/gallery_art.h"
#include "game/gallery/photo_picker.h"
#include "game/scenes/scene_ui.h"

namespace facet {
namespace {

using engine::Color;
using engine::Vec2;
using namespace scene_ui;
namespace art = gallery_art;

// ---- designer values ----
const Color kSheet{0.98f, 0.96f, 0.99f, 1.0f};
// The header and footer heights also set the insets of the photo area, and their buttons are
// centred at half of them, so changing one value moves everything that depends on it.
constexpr float kHeader = 170.0f;
constexpr float kFooter = 190.0f;
constexpr float kSide = 40.0f;

}  // namespace

PhotoPicker* BuildPhotoPicker(engine::Transform* parent) {
  engine::RectTransform* root = Box("PhotoPicker", parent, Vec2(0.0f), Vec2(1.0f));
  AddImage(root, engine::Sprite{}, kSheet, true);
  auto* picker = root->gameObject().AddComponent<PhotoPicker>();
  picker->panel_Picker = &root->gameObject();

  AddText(Box("Title", &root->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f), Vec2(kSide, -kHeader), Vec2(-260.0f, 0.0f)),
          Tr("Choose a photo"), 60.0f, kInk, engine::TextAnchor::MiddleLeft, true);
  picker->button_Close = PillButton("Close", &root->transform(), Vec2(1.0f, 1.0f), Vec2(-140.0f, -kHeader * 0.5f),
                                    Vec2(220.0f, 100.0f), kSubtle, TrC("photo picker", "Close"));

  engine::RectTransform* view =
      Box("Photos", &root->transform(), Vec2(0.0f), Vec2(1.0f), Vec2(kSide, kFooter), Vec2(-kSide, -kHeader));
  // An invisible image that still takes raycasts, so a drag that starts in a gap between photos
  // has something to hit.
  AddImage(view, engine::Sprite{}, Color(0.0f, 0.0f, 0.0f, 0.0f), true);
  view->gameObject().AddComponent<engine::RectMask2D>();
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = engine::ScrollRect::MovementType::Elastic;
  scroll->scrollSensitivity = 90.0f;
  engine::RectTransform* grid = Box("Grid", &view->transform(), Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f));
  // The grid starts with no height at the top edge of the view. With its pivot at the top, added
  // height extends downwards and the first row stays put.
  grid->SetPivot(Vec2(0.5f, 1.0f));
  scroll->content = grid;
  picker->scroll_Photos = scroll;
  picker->rect_Grid = grid;
  picker->text_Empty = AddText(Box("Empty", &view->transform(), Vec2(0.05f, 0.3f), Vec2(0.95f, 0.9f)), "", 44.0f, kSubtle,
                               engine::TextAnchor::MiddleCenter, false);

  picker->button_Browse = PillButton("Browse", &root->transform(), Vec2(0.5f, 0.0f), Vec2(-230.0f, kFooter * 0.5f),
                                     Vec2(400.0f, 116.0f), kVideo, Tr("Browse..."));
  picker->button_Camera = PillButton("TakePhoto", &root->transform(), Vec2(0.5f, 0.0f), Vec2(230.0f, kFooter * 0.5f),
                                     Vec2(400.0f, 116.0f), kAccent, Tr("Take a photo"));
  // Switched off last, once the whole panel is built and its fields are set.
  root->gameObject().SetActive(false);
  return picker;
}

}  // namespace facet
