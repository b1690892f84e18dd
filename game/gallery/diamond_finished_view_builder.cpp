#include "game/gallery/diamond_finished_view_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/hud/diamond_ui.h"
#include "game/hud/hud_kit.h"
#include "game/services/diamond_banner_manager.h"

namespace facet {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using namespace hud_kit;

/// Draws above the HUD (10) and below the publisher layer's overlays.
constexpr int kSortOrder = 11;

}  // namespace

DiamondFinishedView* BuildFinishedView(DiamondUI* hud) {
  engine::CanvasOptions options;
  options.referenceResolution = Vec2(HudLook::kReferenceWidth, HudLook::kReferenceHeight);
  options.sortOrder = kSortOrder;
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("Finished View", options);
  auto* view = canvas->gameObject().AddComponent<DiamondFinishedView>();
  GameObject* rootObject = Node("Finished View Root", canvas->transform().Find("SafeArea"), Fill());
  Transform* root = &rootObject->transform();
  if (hud) {
    // The buttons keep clear of the banner as the HUD's do.
    if (auto* banner = hud->gameObject().GetComponent<DiamondBannerManager>())
      banner->canvas_Panels.emplace_back(rootObject->GetComponent<engine::RectTransform>());
    view->group_Hud = hud->gameObject().GetComponentInChildren<engine::CanvasGroup>(true);
  }
  engine::Ref<DiamondFinishedView> self(view);

  // Below the next-level button (whose pop and shrink it follows), where the colour bar was: it
  // only comes after a finished picture, when that bar has gone, and so covers none of the canvas.
  engine::Button* open =
      PillButton("View", root, At(Vec2(0.5f, 0.0f), Vec2(0, HudLook::kNextLevelButtonY - 175.0f), Vec2(440, 130)),
                 Tr("View painting"), HudLook::kPanel, HudLook::kInk, 50.0f);
  open->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->Open(false);
  });
  view->button_View = open;

  GameObject* panel = Node("View Controls", root, Fill());
  engine::Button* done = PillButton("Done", &panel->transform(), At(Vec2(0, 1), Vec2(150, -100), Vec2(240, 110)),
                                    Tr("Done"), HudLook::kAccent, Color::White(), 50.0f);
  done->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->Close();
  });
  view->button_Done = done;
  engine::Button* skip = PillButton("Skip", &panel->transform(), At(Vec2(1, 1), Vec2(-150, -100), Vec2(240, 100)),
                                    Tr("Skip  >>"), Color(1, 1, 1, 0.85f), HudLook::kInk, 40.0f);
  skip->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->SkipGrowth();
  });
  view->button_Skip = skip;
  AddLabel(Node("Hint", &panel->transform(), At(Vec2(0.5f, 1.0f), Vec2(0, -215), Vec2(900, 60))),
           Tr("Drag to turn it, pinch to zoom"), 38.0f, Color(1, 1, 1, 0.8f));
  // The share card at the bottom: a picture, a time-lapse, and the time-lapse's progress.
  GameObject* card = Node("Share", &panel->transform(), Span(Vec2(0, 0), Vec2(1, 0), Vec2(0, 150), Vec2(-40, 250)));
  AddPanel(card, HudLook::kCardFace, 48, true);
  engine::Button* picture =
      PillButton("Save Picture", &card->transform(), At(Vec2(0.25f, 0.5f), Vec2(10, -10), Vec2(440, 130)),
                 Tr("Save picture"), HudLook::kGood, Color::White(), 46.0f);
  picture->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->SharePicture();
  });
  view->button_SharePicture = picture;
  engine::Button* video =
      PillButton("Time-lapse", &card->transform(), At(Vec2(0.75f, 0.5f), Vec2(-10, -10), Vec2(440, 130)), Tr("Time-lapse"),
                 HudLook::kAccent, Color::White(), 46.0f);
  video->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->ShareTimelapse();
  });
  view->button_ShareTimelapse = video;
  // The export's progress, above the card: what it is, its bar, and the button that stops it.
  GameObject* progress =
      Node("Export Progress", &card->transform(), Span(Vec2(0, 1), Vec2(1, 1), Vec2(0, 90), Vec2(-40, 140)));
  AddPanel(progress, HudLook::kCardFace, 40, true);
  engine::Text* status = AddLabel(
      Node("Status", &progress->transform(), Span(Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-110, 28), Vec2(-300, 50))), "",
      34.0f, HudLook::kInk);
  status->alignment = engine::TextAnchor::MiddleLeft;
  status->wrap = false;
  GameObject* bar =
      Node("Bar", &progress->transform(), Span(Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-110, -26), Vec2(-300, 32)));
  AddPanel(bar, Color(0, 0, 0, 0.18f), 16, false);
  // The fill keeps its rounded ends: it grows by its right anchor, which the view moves.
  GameObject* fillObject = Node("Fill", &bar->transform(), Span(Vec2(0), Vec2(0, 1), Vec2(0), Vec2(0)));
  fillObject->GetComponent<engine::RectTransform>()->SetPivot(Vec2(0.0f, 0.5f));
  engine::Image* fill = AddPanel(fillObject, HudLook::kGold, 16, false);
  engine::Button* cancel = PillButton("Cancel", &progress->transform(), At(Vec2(1, 0.5f), Vec2(-120, 0), Vec2(200, 76)),
                                      Tr("Cancel"), Color::White(), HudLook::kInk, 36.0f);
  cancel->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->CancelTimelapse();
  });
  view->button_CancelExport = cancel;
  view->panel_ExportProgress = progress;
  view->image_ExportProgress = fill;
  view->text_ExportProgress = status;
  view->panel_View = panel;

  GameObject* message = Node("Message", root, At(Vec2(0.5f, 1.0f), Vec2(0, -340), Vec2(980, 150)));
  AddPanel(message, Color(0.1f, 0.1f, 0.14f, 0.85f), 36, false);
  view->text_Message = AddLabel(Node("Text", &message->transform(), Span(Vec2(0), Vec2(1), Vec2(0), Vec2(-50, -24))),
                                "", 36.0f, Color::White());
  // Long file names and messages shrink to fit the panel rather than spill out of it.
  view->text_Message->bestFit = true;
  view->text_Message->minSize = 22.0f;
  view->text_Message->maxSize = 36.0f;
  view->panel_Message = message;
  return view;
}

}  // namespace facet
