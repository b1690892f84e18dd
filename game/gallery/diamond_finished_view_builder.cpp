/*
 * Builds the object tree of the finished-painting view in code: a canvas of its own, the View
 * button, and a panel with Done, Skip, the hint and the share card with its export progress. The
 * helpers build on one another: Node places a rectangle, At and Fill narrow it to a point or a
 * full stretch, Panel and Label add graphics, and Pill joins them into a button. BuildFinishedView
 * then stores the widgets in the view's fields and routes clicks to the view's methods. It
 * switches no object on or off, which is left to the view.
 */
#include "game/gallery/diamond_finished_view_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/hud_icons.h"
#include "game/gallery/diamond_finished_view.h"
#include "game/hud/diamond_hud_builder.h"
#include "game/hud/diamond_ui.h"
#include "game/services/diamond_banner_manager.h"

namespace facet {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;

/// Draws above the HUD (10) and below the publisher layer's overlays.
constexpr int kSortOrder = 11;

// The size is a size delta, so its meaning depends on the anchors. With both anchors on one point
// it is the real size; with stretched anchors it is added to the span, so -40 across a full-width
// span leaves 20 units free on each side. The pivot is centred, so the position moves the middle
// of the rectangle.
GameObject* Node(const std::string& name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
  GameObject* o = engine::CreateUiObject(name, parent);
  auto* rect = o->GetComponent<engine::RectTransform>();
  rect->SetAnchors(anchorMin, anchorMax);
  rect->SetPivot(Vec2(0.5f));
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return o;
}
// Both anchors share one point, so the size is absolute and does not follow the parent's.
GameObject* At(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size) {
  return Node(name, parent, anchor, anchor, position, size);
}
// Anchors on opposite corners with no size delta make the child follow the parent's rectangle
// through later resizes.
GameObject* Fill(const std::string& name, Transform* parent) {
  return Node(name, parent, Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f));
}

// Sliced drawing keeps the rounded corners at their radius while the middle stretches, so one
// sprite per radius serves panels of different sizes. The raycast flag decides whether the panel
// stops touches or lets them through to what lies behind.
engine::Image* Panel(GameObject* o, Color color, int radius, bool raycast) {
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite(HudIcons::RoundedPanel(radius));
  image->type = engine::Image::Type::Sliced;
  image->SetColor(color);
  image->raycastTarget = raycast;
  return image;
}

// The text is not a raycast target, so a press on a button's caption reaches the face under it.
// Wrapping and centring are defaults that a caller can change on the returned label, as the export
// status does.
engine::Text* Label(GameObject* o, const std::string& text, float size, Color color) {
  auto* label = o->AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = size;
  label->bold = true;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->wrap = true;
  label->SetColor(color);
  label->raycastTarget = false;
  return label;
}

/// A pill button: shadow, face (the hit target) and label, as the HUD's.
engine::Button* Pill(const std::string& name, Transform* parent, Vec2 anchor, Vec2 position, Vec2 size,
                     const std::string& text, Color face, Color ink, float fontSize) {
  // Siblings draw in the order they are made, so the shadow has to come first and the label last.
  // The shadow has the button's size and sits 8 units lower, which leaves a strip of it showing
  // under the face.
  GameObject* o = At(name, parent, anchor, position, size);
  Panel(Node("Shadow", &o->transform(), Vec2(0), Vec2(1), Vec2(0, -8), Vec2(0)), HudLook::kShadow, 40, false);
  engine::Image* faceImage = Panel(Fill("Face", &o->transform()), face, 40, true);
  Label(Fill("Label", &o->transform()), text, fontSize, ink);
  // The Button sits on the outer object, which has no graphic of its own. The face is the one
  // child that takes raycasts, and naming it as the target graphic makes the button's visual
  // states act on it.
  auto* button = o->AddComponent<engine::Button>();
  button->targetGraphic = faceImage;
  return button;
}

}  // namespace

// A null hud is allowed: the banner layout and the HUD group are then left unset and the rest is
// built as usual.
DiamondFinishedView* BuildFinishedView(DiamondUI* hud) {
  engine::CanvasOptions options;
  options.referenceResolution = Vec2(HudLook::kReferenceWidth, HudLook::kReferenceHeight);
  options.sortOrder = kSortOrder;
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("Finished View", options);
  auto* view = canvas->gameObject().AddComponent<DiamondFinishedView>();
  // The SafeArea child is found by name and is expected to exist because options.safeArea was set
  // above; turning that option off would leave this root without its parent.
  GameObject* rootObject = Fill("Finished View Root", canvas->transform().Find("SafeArea"));
  Transform* root = &rootObject->transform();
  if (hud) {
    // The buttons keep clear of the banner as the HUD's do.
    if (auto* banner = hud->gameObject().GetComponent<DiamondBannerManager>())
      banner->canvas_Panels.emplace_back(rootObject->GetComponent<engine::RectTransform>());
    // The true argument includes inactive children, so the group is found even if the HUD is
    // hidden at this moment.
    view->group_Hud = hud->gameObject().GetComponentInChildren<engine::CanvasGroup>(true);
  }
  // The click handlers hold this reference instead of the raw pointer, so a click that arrives
  // after the view is destroyed gets null and does nothing.
  engine::Ref<DiamondFinishedView> self(view);

  // Below the next-level button (whose pop and shrink it follows), where the colour bar was: it
  // only comes after a finished picture, when that bar has gone, and so covers none of the canvas.
  engine::Button* open = Pill("View", root, Vec2(0.5f, 0.0f), Vec2(0, HudLook::kNextLevelButtonY - 175.0f), Vec2(440, 130), "View painting",
                              HudLook::kPanel, HudLook::kInk, 50.0f);
  open->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->Open(false);
  });
  view->button_View = open;

  // Done, Skip, the hint and the share card hang under this one object, so the view can switch
  // them together. The View button and the message are children of the root and stay independent
  // of it.
  GameObject* panel = Fill("View Controls", root);
  engine::Button* done = Pill("Done", &panel->transform(), Vec2(0, 1), Vec2(150, -100), Vec2(240, 110), "Done",
                              HudLook::kAccent, Color::White(), 50.0f);
  done->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->Close();
  });
  view->button_Done = done;
  engine::Button* skip = Pill("Skip", &panel->transform(), Vec2(1, 1), Vec2(-150, -100), Vec2(240, 100), "Skip  >>",
                              Color(1, 1, 1, 0.85f), HudLook::kInk, 40.0f);
  skip->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->SkipGrowth();
  });
  view->button_Skip = skip;
  // Done reaches down to 155 units below the top edge (centre 100, half height 55) and the hint
  // begins at 185, so 30 units stay free between them.
  Label(At("Hint", &panel->transform(), Vec2(0.5f, 1.0f), Vec2(0, -215), Vec2(900, 60)),
        "Drag to turn it, pinch to zoom", 38.0f, Color(1, 1, 1, 0.8f));
  // The share card at the bottom: a picture, a time-lapse, and the time-lapse's progress.
  GameObject* card = Node("Share", &panel->transform(), Vec2(0, 0), Vec2(1, 0), Vec2(0, 150), Vec2(-40, 250));
  // The card takes raycasts so that a touch between its buttons stops here and does not reach what
  // is behind.
  Panel(card, HudLook::kCardFace, 48, true);
  // The two buttons are anchored at a quarter and three quarters of the card's width, each moved
  // 10 units towards the middle.
  engine::Button* picture = Pill("Save Picture", &card->transform(), Vec2(0.25f, 0.5f), Vec2(10, -10), Vec2(440, 130),
                                 "Save picture", HudLook::kGood, Color::White(), 46.0f);
  picture->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->SharePicture();
  });
  view->button_SharePicture = picture;
  engine::Button* video = Pill("Time-lapse", &card->transform(), Vec2(0.75f, 0.5f), Vec2(-10, -10), Vec2(440, 130),
                               "Time-lapse", HudLook::kAccent, Color::White(), 46.0f);
  video->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->ShareTimelapse();
  });
  view->button_ShareTimelapse = video;
  // The export's progress, above the card: what it is, its bar, and the button that stops it.
  GameObject* progress = Node("Export Progress", &card->transform(), Vec2(0, 1), Vec2(1, 1), Vec2(0, 90), Vec2(-40, 140));
  Panel(progress, HudLook::kCardFace, 40, true);
  // Being 300 narrower than the panel and shifted 110 to the left, the text starts 40 units from
  // the left edge and ends 260 from the right. Cancel occupies 20 to 220 from the right, so the
  // two never overlap.
  engine::Text* status = Label(Node("Status", &progress->transform(), Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-110, 28), Vec2(-300, 50)),
                               "", 34.0f, HudLook::kInk);
  // Left-aligned and on one line, the text keeps its starting point while its content changes.
  status->alignment = engine::TextAnchor::MiddleLeft;
  status->wrap = false;
  GameObject* bar = Node("Bar", &progress->transform(), Vec2(0, 0.5f), Vec2(1, 0.5f), Vec2(-110, -26), Vec2(-300, 32));
  Panel(bar, Color(0, 0, 0, 0.18f), 16, false);
  // The fill keeps its rounded ends: it grows by its right anchor, which the view moves.
  GameObject* fillObject = Node("Fill", &bar->transform(), Vec2(0), Vec2(0, 1), Vec2(0), Vec2(0));
  // Both anchors start at the left edge and the size delta is zero, so the width is the right
  // anchor's share of the bar: nothing at 0, half of it at 0.5.
  fillObject->GetComponent<engine::RectTransform>()->SetPivot(Vec2(0.0f, 0.5f));
  engine::Image* fill = Panel(fillObject, HudLook::kGold, 16, false);
  engine::Button* cancel = Pill("Cancel", &progress->transform(), Vec2(1, 0.5f), Vec2(-120, 0), Vec2(200, 76), "Cancel",
                                Color::White(), HudLook::kInk, 36.0f);
  cancel->onClick.AddListener([self] {
    if (DiamondFinishedView* v = self.Get()) v->CancelTimelapse();
  });
  view->button_CancelExport = cancel;
  view->panel_ExportProgress = progress;
  view->image_ExportProgress = fill;
  view->text_ExportProgress = status;
  view->panel_View = panel;

  // The message starts 265 units below the top, 20 under the hint, and can be shown while the
  // controls panel is hidden.
  GameObject* message = At("Message", root, Vec2(0.5f, 1.0f), Vec2(0, -340), Vec2(980, 150));
  // No raycasts here, so touches on the message pass through to whatever is under it.
  Panel(message, Color(0.1f, 0.1f, 0.14f, 0.85f), 36, false);
  view->text_Message = Label(Node("Text", &message->transform(), Vec2(0), Vec2(1), Vec2(0), Vec2(-50, -24)), "", 36.0f,
                             Color::White());
  // Long file names and messages shrink to fit the panel rather than spill out of it.
  view->text_Message->bestFit = true;
  // The fitted size stays between 22 and 36; the upper bound equals the size given to Label, so a
  // short message is not enlarged.
  view->text_Message->minSize = 22.0f;
  view->text_Message->maxSize = 36.0f;
  view->panel_Message = message;
  return view;
}

}  // namespace facet
