/*
 * Builds the game's interface in code and hands the parts that change during play to DiamondUI and
 * its helper components. BuildGameHud makes the canvas, then a root node inside the safe area, and
 * calls one builder per panel. Bars and cards hang under that root, so the canvas group and the
 * banner manager reach them together, while the fade, the tap hint and the hint arrow hang on the
 * canvas itself. The top bar must exist before the hint, which finds the bar through the settings
 * button. Panels for special moments are filled first and switched off last. Shared measures in
 * HudLook tie the layout to SwatchCentre, which works out a swatch's place without asking the
 * layout.
 */
#include "game/hud/diamond_hud_builder.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/i18n/translate.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/hud_icons.h"
#include "game/hud/diamond_button.h"
#include "game/hud/diamond_hint.h"
#include "game/hud/diamond_hud_keys.h"
#include "game/hud/diamond_tool_selection.h"
#include "game/hud/diamond_ui.h"
#include "game/hud/hud_kit.h"
#include "game/services/diamond_banner_manager.h"
#include "game/services/diamond_debug.h"
#include "game/services/diamond_rv_indicator.h"
#include "game/services/ground/debug_controls.h"

namespace facet {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using namespace hud_kit;

/// A small "video" badge on a rewarded button: green while a video is ready, grey otherwise.
void AddVideoBadge(GameObject* button) {
  // Both discs fill the same spot at the button's top right corner; the indicator gets them in
  // separate lists so that it can tell the two states apart.
  GameObject* badge = Node("Video Badge", &button->transform(), At(Vec2(1.0f), Vec2(-10, -10), Vec2(64)));
  auto* indicator = badge->AddComponent<DiamondRVIndicator>();
  engine::Image* on = AddImage(Node("Available", &badge->transform(), Fill()), HudIcons::Disc(), HudLook::kGood);
  engine::Image* off = AddImage(Node("Unavailable", &badge->transform(), Fill()), HudIcons::Disc(),
                                Color(0.6f, 0.6f, 0.65f, 1.0f));
  // The sign is a child of the green disc, so it moves, scales and switches off with that node.
  Label("Play", &on->transform(), Fill(), ">", 40.0f, Color::White(), true);
  indicator->images_Available.emplace_back(on);
  indicator->images_AnimateAvailable.emplace_back(on);
  indicator->images_Unavailable.emplace_back(off);
}

// Makes one labelled line of the debug panel and returns its toggle for the caller to store. Lines
// hang from the panel's top, 110 apart and 90 high: row 0 starts 150 down and row 3 ends at 480 +
// 90 = 570, inside the panel's 640. A row 4 would end at 680, so the panel would have to grow
// first.
engine::Toggle* DebugSwitch(Transform* parent, const std::string& name, const std::string& text, int row) {
  GameObject* line = Node(name, parent, {Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -150.0f - row * 110.0f),
                                         Vec2(-80, 90)});
  Label("Label", &line->transform(), {Vec2(0), Vec2(0.7f, 1), Vec2(0.5f), Vec2(0), Vec2(0)}, text, 40.0f,
        HudLook::kInk, false, engine::TextAnchor::MiddleLeft);
  // Centred 70 from the right end and 140 wide, so the switch ends flush with its line; the label
  // stops at 70% of the width to leave it room.
  GameObject* box = Node("Switch", &line->transform(), At(Vec2(1, 0.5f), Vec2(-70, 0), Vec2(140, 76)));
  engine::Image* track = AddPanel(box, Color(0.85f, 0.85f, 0.88f, 1.0f), 38, true);
  GameObject* knobObject = Node("On", &box->transform(), Fill());
  engine::Image* knob = AddPanel(knobObject, HudLook::kGood, 38);
  Picture("Check", &knobObject->transform(), At(Vec2(0.5f), Vec2(0), Vec2(60)), HudIcons::Check(), Color::White());
  auto* toggle = box->AddComponent<engine::Toggle>();
  toggle->targetGraphic = track;
  toggle->graphic = knob;
  return toggle;
}

engine::ParticleBurst* Confetti(Transform* parent, const std::string& name, engine::Vec3 position, Color color) {
  // Made inactive and switched on once set up: a burst plays when it is enabled unless told not
  // to, and the confetti belong to the finished picture only.
  GameObject* o = GameObject::Create(name, parent);
  o->SetActive(false);
  o->transform().SetLocalPosition(position);
  o->transform().SetRotation(engine::QuatFromEulerDegrees(engine::Vec3(-90.0f, 0.0f, 0.0f)));
  auto* burst = o->AddComponent<engine::ParticleBurst>();
  burst->playOnAwake = false;
  burst->duration = 1.5f;
  burst->burstCount = 90;
  burst->shape = engine::ParticleShape::Cone;
  burst->coneAngle = 35.0f;
  burst->shapeRadius = 0.2f;
  burst->startSpeed = engine::FloatRange(2.5f, 5.0f);
  burst->startSize = engine::FloatRange(0.05f, 0.12f);
  burst->startLifetime = engine::FloatRange(1.2f, 2.2f);
  burst->startRotation = engine::FloatRange(0.0f, 360.0f);
  burst->gravityModifier = 0.35f;
  burst->startColor = color;
  // White up to 70% of a particle's life, then the alpha runs down to 0: one that lives 2 s starts
  // to fade at 1.4 s.
  burst->colorOverLifetime = engine::ColorGradient({{0.0f, Color::White()}, {0.7f, Color::White()},
                                                    {1.0f, Color(1, 1, 1, 0)}});
  o->SetActive(true);
  return burst;
}

// Fills the empty root of one colour button; ColorButtonTemplate passes this function to the
// template. The parts are stacked in the order they are made, from the shadow at the bottom to the
// badge on top.
void BuildColorButton(GameObject& root) {
  auto* rect = root.AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(Vec2(HudLook::kColorButtonWidth, HudLook::kColorButtonHeight));
  // The row's layout group and size fitter work from preferred sizes, so the width and height are
  // given here as well as on the rectangle. The two have to agree.
  auto* layout = root.AddComponent<engine::LayoutElement>();
  layout->preferredWidth = HudLook::kColorButtonWidth;
  layout->preferredHeight = HudLook::kColorButtonHeight;
  Transform* t = &root.transform();
  // A fully transparent picture over the whole button takes the taps, so the count and the gaps
  // around the disc react as well as the disc.
  engine::Image* hit = AddImage(&root, nullptr, Color(1, 1, 1, 0), true);
  // The disc, its ring, the symbol and the badge all hang on this one anchor, a fraction of the
  // button's height. SwatchCentre uses the same constant, so moving the swatch by an offset here
  // instead would make its answer wrong.
  const Vec2 swatch(0.5f, HudLook::kSwatchHeight);
  const Vec2 base(HudLook::kSwatchSize);
  const Vec2 disc(HudLook::kSwatchColorSize);
  Picture("Shadow", t, At(swatch, Vec2(0, -6), base), HudIcons::Disc(), HudLook::kShadow);
  Picture("Base", t, At(swatch, Vec2(0), base), HudIcons::Disc(), Color::White());
  engine::Image* progress = Picture("Progress", t, At(swatch, Vec2(0), base), HudIcons::Ring(128, 0.2f), HudLook::kGood);
  // The ring fills clockwise or not by the image's own default; what is fixed here is that it is
  // radial, starts at the top and begins empty.
  progress->type = engine::Image::Type::Filled;
  progress->fillMethod = engine::Image::FillMethod::Radial360;
  progress->fillOrigin = static_cast<int>(engine::Image::RadialOrigin::Top);
  progress->SetFillAmount(0.0f);
  engine::Image* icon = Picture("Icon", t, At(swatch, Vec2(0), disc), HudIcons::Disc(), Color::White());
  engine::Text* symbol = Label("Symbol", t, At(swatch, Vec2(0), disc), "", 48.0f, HudLook::kInk, true);
  engine::Image* selected =
      Picture("Selected", t, At(swatch, Vec2(0), Vec2(HudLook::kColorButtonWidth)), HudIcons::Ring(128, 0.1f), HudLook::kInk);
  engine::Text* count = Label("Count", t, At(Vec2(0.5f, 0.0f), Vec2(0, 14), Vec2(HudLook::kColorButtonWidth, 44), Vec2(0.5f, 0.0f)),
                              "", 34.0f, HudLook::kInk, true);
  // The disc sits on the badge's own node and the tick is its child, so DiamondButton can show,
  // hide and scale both through this one object.
  GameObject* badge = Node("Completed", t, At(swatch, Vec2(42, 42), Vec2(54)));
  AddImage(badge, HudIcons::Disc(), HudLook::kGood);
  Picture("Check", &badge->transform(), Fill(), HudIcons::Check(), Color::White());

  auto* button = root.AddComponent<engine::Button>();
  button->targetGraphic = hit;
  // DiamondButton does not search for its parts by name. A part not assigned here stays null, and
  // the calls that would use it are skipped.
  auto* diamond = root.AddComponent<DiamondButton>();
  diamond->button = button;
  diamond->icon = icon;
  diamond->selected = selected;
  diamond->colorCount = count;
  diamond->symbol = symbol;
  diamond->completed = badge;
  diamond->image_Progress = progress;
}

/// The place of the selection bar at the bottom of the HUD, shown or hidden below it.
Box SelectionBarBox(bool hidden) {
  // The bar stretches with its parent. Its size is added to the parent's width, so minus twice the
  // side margin, with the pivot in the middle, leaves one margin at each end. The hidden place
  // differs only in y, which makes the slide purely vertical.
  Box box{Vec2(0, 0), Vec2(1, 0), Vec2(0.5f, 0), Vec2(0, HudLook::kSelectionBarBottom),
          Vec2(-2 * HudLook::kSelectionBarSide, HudLook::kSelectionBarHeight)};
  if (hidden) box.position.y -= HudLook::kSelectionBarHideDrop;
  return box;
}

/// The top bar: back and restart at the left (restart away from the gear, and it asks first),
/// progress, settings at the right; the debug and skip buttons below it.
void BuildTopBar(DiamondUI* hud, Transform* root) {
  // Hangs from the top edge by its own top, so the gap is negative and the bar keeps its height on
  // any screen.
  GameObject* top = Node("Top Bar", root,
                         {Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -HudLook::kTopBarGap), Vec2(0, HudLook::kTopBarHeight)});
  Transform* topT = &top->transform();
  // Back covers 35 to 155 from the left and restart 170 to 280, which leaves 15 between the two.
  hud->button_Back = RoundButton("Back", topT, At(Vec2(0, 0.5f), Vec2(95, 0), Vec2(120)), HudIcons::BackArrow());
  hud->button_Restart = RoundButton("Restart", topT, At(Vec2(0, 0.5f), Vec2(225, 0), Vec2(110)), HudIcons::Restart());
  // Centred 10 left of the middle. In a bar 1080 wide it covers 310 to 750, which leaves 30 to the
  // restart button and 50 to the hint button. Below a width of 1020 it would run into restart.
  GameObject* progress = Node("Progress", topT, At(Vec2(0.5f), Vec2(-10, 0), Vec2(440, 48)));
  AddPanel(progress, Color(0, 0, 0, 0.28f), 24);
  // 12 smaller than the track both ways, so a rim of 6 shows all round. At 36 high it takes a
  // panel of 18, just as the 48 high track takes 24.
  GameObject* fillObject = Node("Fill", &progress->transform(), {Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(-12)});
  engine::Image* fill = AddImage(fillObject, nullptr, HudLook::kGold);
  fill->SetSprite(HudIcons::RoundedPanel(18));
  // Filled cuts the picture off at the given share and leaves its shape alone; resizing the node
  // instead would squeeze the rounded ends.
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->SetFillAmount(0.0f);
  hud->image_Progress = fill;
  hud->text_Progress = Label("Percent", &progress->transform(), Fill(), "0%", 34.0f, Color::White(), true);
  // The distance from one colour button to the next. It must stay equal to the button width plus
  // the row's spacing as BuildSelectionBar sets it.
  hud->colorRowPitch = HudLook::kColorButtonWidth + HudLook::kColorButtonSpacing;
  hud->button_Settings = RoundButton("Settings", topT, At(Vec2(1, 0.5f), Vec2(-90, 0), Vec2(110)), HudIcons::Gear());
  // Without debug controls the button is never made and this reference stays unset, so code that
  // uses it has to allow for null.
  if (DebugControls::Enabled())
    hud->button_Debug = PillButton("Debug", root,
                                   At(Vec2(0, 1), Vec2(130, -HudLook::kTopButtonsDrop), Vec2(200, HudLook::kTopButtonsHeight)),
                                   "Debug",
                                   Color(1, 1, 1, 0.85f), HudLook::kInk, 38.0f);
  hud->button_Skip = PillButton("Skip", root,
                                At(Vec2(1, 1), Vec2(-130, -HudLook::kTopButtonsDrop), Vec2(200, HudLook::kTopButtonsHeight)),
                                Tr("Skip  >>"),
                                Color(1, 1, 1, 0.85f), HudLook::kInk, 38.0f);
}

/// The selection bar at the bottom: the colour indicator, the colour row and the rainbow button,
/// with the bar's shown and hidden places.
void BuildSelectionBar(DiamondUI* hud, Transform* root) {
  const Box barBox = SelectionBarBox(false);
  const Box hideBox = SelectionBarBox(true);
  // Two empty nodes mark the places the bar moves between. They are siblings of the bar with the
  // same anchors and pivot, so a position taken from either fits the bar directly.
  hud->transform_SelectionBarShow = &Node("Selection Bar Show", root, barBox)->transform();
  hud->transform_SelectionBarHide = &Node("Selection Bar Hide", root, hideBox)->transform();
  GameObject* bar = Node("Selection Bar", root, barBox);
  AddCard(bar, HudLook::kCardFace, 48, true);
  hud->transform_SelectionBar = &bar->transform();
  Transform* barT = &bar->transform();

  GameObject* indicatorObject = Node("Color Indicator", barT, At(Vec2(0, 0.5f), Vec2(125, 0), Vec2(190)));
  auto* indicator = indicatorObject->AddComponent<DiamondColorIndicator>();
  Transform* indT = &indicatorObject->transform();
  // The grey track and the progress ring have the same size and thickness, so the track shows
  // exactly where the progress has not yet come.
  Picture("Track", indT, Fill(), HudIcons::Ring(128, 0.18f), Color(0.9f, 0.9f, 0.92f, 1.0f));
  engine::Image* indProgress = Picture("Progress", indT, Fill(), HudIcons::Ring(128, 0.18f), HudLook::kGood);
  indProgress->type = engine::Image::Type::Filled;
  indProgress->fillMethod = engine::Image::FillMethod::Radial360;
  indProgress->fillOrigin = static_cast<int>(engine::Image::RadialOrigin::Top);
  indProgress->SetFillAmount(0.0f);
  indicator->image_Color = Picture("Color", indT, At(Vec2(0.5f), Vec2(0), Vec2(140)), HudIcons::Disc(), Color::White());
  indicator->text_Symbol = Label("Symbol", indT, At(Vec2(0.5f), Vec2(0), Vec2(140)), "", 66.0f, HudLook::kInk, true);
  indicator->image_Progress = indProgress;
  hud->colorIndicator = indicator;
  // Dividers part the colour row from the indicator's and the rainbow button's slots.
  const Color divider(0.82f, 0.8f, 0.9f, 1.0f);
  // Stands 12 before the row's left edge and runs from 15% to 85% of the bar's height, so it
  // follows the bar if its height changes.
  Picture("Divider", barT, {Vec2(0, 0.15f), Vec2(0, 0.85f), Vec2(0.5f), Vec2(HudLook::kColorsLeft - 12, 0), Vec2(4, 0)},
          nullptr, divider);
  Picture("Divider Right", barT,
          {Vec2(1, 0.15f), Vec2(1, 0.85f), Vec2(0.5f), Vec2(-(HudLook::kColorsRight - 10), 0), Vec2(4, 0)}, nullptr, divider);

  GameObject* scrollObject = Node("Colors", barT, {Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0)});
  auto* scrollRectT = scrollObject->GetComponent<engine::RectTransform>();
  // Insets from the bar's lower left and upper right corners. The row therefore grows with the bar
  // on wide screens, while its left edge stays at kColorsLeft, as SwatchCentre expects.
  scrollRectT->SetOffsetMin(Vec2(HudLook::kColorsLeft, HudLook::kColorsInset));
  scrollRectT->SetOffsetMax(Vec2(-HudLook::kColorsRight, -HudLook::kColorsInset));
  AddImage(scrollObject, nullptr, Color(1, 1, 1, 0), true);  // drag target between buttons
  // Cuts off the buttons scrolled past the row's ends, which would otherwise lie over the
  // indicator and the rainbow button.
  scrollObject->AddComponent<engine::RectMask2D>();
  // Starts with no width, fixed to the left edge by its pivot. The size fitter below widens it to
  // the right as buttons are added, so the first button keeps its place.
  GameObject* content = Node("Content", &scrollObject->transform(),
                             {Vec2(0, 0), Vec2(0, 1), Vec2(0, 0.5f), Vec2(0), Vec2(0)});
  auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = HudLook::kColorButtonSpacing;
  row->padding.left = HudLook::kColorRowPadding;
  row->padding.right = HudLook::kColorRowPadding;
  row->childAlignment = engine::TextAnchor::MiddleLeft;
  // Expansion is off so that a picture with few colours keeps its buttons packed at the left.
  // Spread out, they would no longer stand where SwatchCentre puts them.
  row->childForceExpandWidth = false;
  row->childForceExpandHeight = false;
  content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = scrollObject->AddComponent<engine::ScrollRect>();
  scroll->content = content->GetComponent<engine::RectTransform>();
  scroll->horizontal = true;
  scroll->vertical = false;
  scroll->movementType = engine::ScrollRect::MovementType::Elastic;
  hud->scrollRect = scroll;
  // This is the content, not the scrolling node around it: only children of the content are set in
  // the row and scrolled.
  hud->transform_Scrollview = &content->transform();

  // Covers 31 to 181 from the bar's right end. kColorsRight has to stay larger than that to keep
  // the colour row clear of the button.
  engine::Button* rainbow = RoundButton("Rainbow", barT, At(Vec2(1, 0.5f), Vec2(-106, 0), Vec2(150)),
                                        HudIcons::ToolIcon(DiamondToolMode::RV_Rainbow), Color::White(), Color::White());
  AddVideoBadge(&rainbow->gameObject());
  hud->button_RainbowMode = rainbow;
}

/// The panel that takes the selection bar's place while the rainbow runs: its strokes left.
void BuildRainbowPanel(DiamondUI* hud, Transform* root) {
  // Starts in the hidden place. Since it shares the selection bar's box, it covers the same area
  // once it has moved up.
  GameObject* rainbowPanel = Node("Rainbow Panel", root, SelectionBarBox(true));
  AddCard(rainbowPanel, HudLook::kCardFace, 48);
  Transform* rpT = &rainbowPanel->transform();
  Picture("Icon", rpT, At(Vec2(0, 0.5f), Vec2(120, 0), Vec2(150)), HudIcons::ToolIcon(DiamondToolMode::RV_Rainbow),
          Color::White());
  // Shifted by 110 and 260 narrower than the panel, the title runs from 240 at the left to 20
  // before the right end, clear of the icon that ends at 195. The track below follows the same
  // idea, from 260 to 40 before the end.
  Label("Title", rpT, {Vec2(0, 0.55f), Vec2(1, 0.95f), Vec2(0.5f), Vec2(110, 0), Vec2(-260, 0)}, Tr("Rainbow diamond!"),
        46.0f, HudLook::kInk, true);
  GameObject* rainbowTrack = Node("Track", rpT, {Vec2(0, 0.2f), Vec2(1, 0.45f), Vec2(0.5f), Vec2(110, 0), Vec2(-300, 0)});
  AddPanel(rainbowTrack, Color(0.9f, 0.9f, 0.92f, 1.0f), 24);
  engine::Image* rainbowFill = AddImage(Node("Fill", &rainbowTrack->transform(), Fill()), nullptr, HudLook::kAccent);
  rainbowFill->SetSprite(HudIcons::RoundedPanel(24));
  rainbowFill->type = engine::Image::Type::Filled;
  rainbowFill->SetFillAmount(0.0f);
  // The strokes left, written over the bar.
  hud->text_RainbowCount = Label("Strokes Left", &rainbowTrack->transform(), Fill(), "", 32.0f, HudLook::kInk, true);
  hud->panel_RainbowMode = rpT;
  hud->image_RainbowFill = rainbowFill;
}

/// The tool bar: the toggle with the selected tool's icon, and a hub of tool buttons that slides.
void BuildToolBar(DiamondUI* hud, Transform* root) {
  // The node itself is only as large as the round toggle; the hub reaches out of it to the right.
  // Both have their pivot at the lower left, so the hub covers 200 to 1070 from the root's left
  // edge.
  GameObject* toolBarObject = Node("Tool Bar", root, At(Vec2(0, 0), Vec2(30, HudLook::kToolBarBottom), Vec2(HudLook::kToolBarHeight), Vec2(0, 0)));
  auto* tools = toolBarObject->AddComponent<DiamondToolSelection>();
  Transform* toolBarT = &toolBarObject->transform();
  const Box hubBox = At(Vec2(0, 0), Vec2(170, 0), Vec2(870, 150), Vec2(0, 0));
  // The hidden place is the same box moved left, so the hub slides sideways without changing size.
  Box hubHidden = hubBox;
  hubHidden.position.x -= HudLook::kToolHubHideShift;
  tools->transform_Show = &Node("Hub Show", toolBarT, hubBox)->transform();
  tools->transform_Hide = &Node("Hub Hide", toolBarT, hubHidden)->transform();
  GameObject* hub = Node("Hub", toolBarT, hubBox);
  AddCard(hub, HudLook::kCardFace, 48, true);
  auto* hubRow = hub->AddComponent<engine::HorizontalLayoutGroup>();
  // Six buttons of 128, five gaps of 12 and 24 of padding take 852 of the hub's 870, and 128 + 22
  // fills its height of 150. A seventh tool would need 992, so the hub would have to be widened.
  hubRow->padding = {12, 12, 11, 11};
  hubRow->spacing = 12.0f;
  hubRow->childAlignment = engine::TextAnchor::MiddleLeft;
  hubRow->childForceExpandWidth = false;
  hubRow->childForceExpandHeight = false;
  tools->transform_Hub = &hub->transform();

  // Made without an icon of its own, since the loop below lays one for each tool on it. Coming
  // after the hub, it stays on top while the hub slides past.
  engine::Button* toggle = RoundButton("Toggle", toolBarT, Fill(), nullptr, HudLook::kAccent);
  tools->button_Toggle = toggle;
  // The order here is the order of the buttons in the hub and in the HUD's list. The rainbow is
  // left out because it has its own button in the selection bar.
  const DiamondToolMode modes[] = {DiamondToolMode::Single, DiamondToolMode::Vertical, DiamondToolMode::Horizontal,
                                   DiamondToolMode::Tri_Vertical, DiamondToolMode::Tri_Horizontal,
                                   DiamondToolMode::RV_Bomb};
  for (DiamondToolMode mode : modes) {
    // The icons of all tools lie on the same spot of the toggle. The mapping pairs each with its
    // mode, so that the selected tool's icon can be picked out.
    engine::Image* icon = Picture("Mode " + std::to_string(static_cast<int>(mode)), &toggle->transform(),
                                  {Vec2(0.22f), Vec2(0.78f), Vec2(0.5f), Vec2(0), Vec2(0)}, HudIcons::ToolIcon(mode),
                                  Color::White());
    tools->toolMappings.push_back({mode, engine::Ref<GameObject>(&icon->gameObject())});

    GameObject* b = Node("Tool " + std::to_string(static_cast<int>(mode)), &hub->transform(), At(Vec2(0), Vec2(0), Vec2(128)));
    auto* layout = b->AddComponent<engine::LayoutElement>();
    layout->preferredWidth = 128.0f;
    layout->preferredHeight = 128.0f;
    engine::Image* face = AddImage(b, HudIcons::Disc(), Color(0.95f, 0.94f, 0.97f, 1.0f), true);
    engine::Image* highlight = Picture("Highlight", &b->transform(), Fill(), HudIcons::Disc(), HudLook::kAccent);
    const Color iconColor = mode == DiamondToolMode::RV_Bomb ? Color(0.25f, 0.25f, 0.3f, 1.0f) : HudLook::kInk;
    // A white icon for the selected look and a dark one for the other, in the same place. They are
    // handed over as whole objects, apart from the highlight behind them.
    engine::Image* on = Picture("Selected Icon", &b->transform(), {Vec2(0.2f), Vec2(0.8f), Vec2(0.5f), Vec2(0), Vec2(0)},
                                HudIcons::ToolIcon(mode), Color::White());
    engine::Image* off = Picture("Icon", &b->transform(), {Vec2(0.2f), Vec2(0.8f), Vec2(0.5f), Vec2(0), Vec2(0)},
                                 HudIcons::ToolIcon(mode), iconColor);
    auto* select = b->AddComponent<engine::Button>();
    select->targetGraphic = face;
    auto* toolButton = b->AddComponent<DiamondToolButton>();
    toolButton->button_Select = select;
    toolButton->image_Highlight = highlight;
    toolButton->selectedIcons = &on->gameObject();
    toolButton->unselectedIcons = &off->gameObject();
    toolButton->toolMode = mode;
    // Comes after the highlight and both icons are assigned, so that the button starts in its
    // unselected look.
    toolButton->SetDeselected();
    if (mode == DiamondToolMode::RV_Bomb) {
      AddVideoBadge(b);
      // At the top left, because the video badge already takes the top right. Only the image is
      // disabled, so its node stays active.
      engine::Image* marker = Picture("Bomb Available", &b->transform(), At(Vec2(0, 1), Vec2(18, -18), Vec2(36)),
                                      HudIcons::Disc(), HudLook::kGold);
      marker->SetEnabled(false);
      tools->image_BombAvailable = marker;
    }
    hud->toolButtons.emplace_back(toolButton);
  }
  hud->panel_ToolSelection = tools;
}

// Builds the card around its centre at (540, 420): it covers 30 to 1050 across and 300 to 540 up
// from the root's lower left. DiamondUI gets the hand, the tiles, the cursor and the text
// separately to animate them.
void BuildTutorial(DiamondUI* hud, Transform* root) {
  // The tutorial takes the tool hub's place above the colour bar (the hub slides out while it is
  // up), clear of the section being painted, and pops from its middle.
  // It shows the rhythm of painting: a hand glides slowly across a pad while a pink cursor goes
  // over a row of tiles one at a time and taps a diamond onto each.
  GameObject* tutorial = Node("Tutorial", root, At(Vec2(0, 0), Vec2(540, 420), Vec2(1020, 240)));
  AddCard(tutorial, HudLook::kCardFace, 40);
  Transform* tutT = &tutorial->transform();
  GameObject* pad = Node("Pad", tutT, At(Vec2(0, 0.5f), Vec2(130, 0), Vec2(220, 200)));
  AddPanel(pad, Color(0.88f, 0.86f, 0.94f, 1.0f), 28);
  // The pivot makes the spot at (0.42, 0.88) of the hand picture the point that is positioned, not
  // its middle. The tap hint in BuildOverlays uses the same spot.
  hud->transform_TutorialHand =
      &Picture("Hand", &pad->transform(), At(Vec2(0.5f), Vec2(0, 42), Vec2(110), Vec2(0.42f, 0.88f)), HudIcons::Hand(),
               HudLook::kAccent)->transform();
  GameObject* tiles = Node("Tiles", tutT, At(Vec2(0, 0.5f), Vec2(420, 0), Vec2(300, 70)));
  hud->tutorialTileFilled = HudLook::kAccent;
  // Tile i is centred at 30 plus i pitches, so the first covers 3 to 57. With more tiles or a
  // wider pitch, the last centre plus 27 should still fit the row's 300.
  for (int i = 0; i < DiamondUI::kTutorialTiles; ++i)
    hud->image_TutorialTiles.emplace_back(
        AddPanel(Node("Tile " + std::to_string(i), &tiles->transform(),
                      At(Vec2(0, 0.5f), Vec2(30 + DiamondUI::kTutorialTilePitch * i, 0), Vec2(54))),
                 hud->tutorialTileEmpty, 8));
  // A hollow frame of four bars, each 8 thick and centred 4 inside the edge of a 64 square. The
  // hole is 48 wide, so the frame overlaps a 54 wide tile by 3 on each side. Made after the tiles,
  // it lies over them.
  GameObject* cursor = Node("Cursor", &tiles->transform(), At(Vec2(0.5f), Vec2(0), Vec2(64)));
  const Color frameInk(1.0f, 0.36f, 0.6f, 1.0f);
  for (const Box& bar : {At(Vec2(0.5f, 1), Vec2(0, -4), Vec2(64, 8)), At(Vec2(0.5f, 0), Vec2(0, 4), Vec2(64, 8)),
                         At(Vec2(0, 0.5f), Vec2(4, 0), Vec2(8, 64)), At(Vec2(1, 0.5f), Vec2(-4, 0), Vec2(8, 64))})
    AddImage(Node("Bar", &cursor->transform(), bar), nullptr, frameInk);
  hud->transform_TutorialCursor = &cursor->transform();
  hud->text_Tutorial = Label("Text", tutT, {Vec2(0.55f, 0), Vec2(1, 1), Vec2(0.5f), Vec2(0), Vec2(-40, -24)},
                             "", 36.0f, HudLook::kInk, true);
  // Switched off only after everything is in it, so that the HUD can show it later with a single
  // call.
  tutorial->SetActive(false);
  hud->panel_Tutorial = tutorial;
}

void BuildNextLevelButton(DiamondUI* hud, Transform* root) {
  // Above the colour bar, which stays after a skip, clear of the tool hub's row.
  engine::Button* next = PillButton("Next Level", root, At(Vec2(0.5f, 0), Vec2(0, HudLook::kNextLevelButtonY), Vec2(600, 160)), Tr("Next level"),
                                    HudLook::kGood, Color::White(), 62.0f);
  hud->button_NextLevel = next;

  // The finished picture's words, under the top bar, over the picture's sky.
  GameObject* words = Node("Finished", root, At(Vec2(0.5f, 1), Vec2(0, -300), Vec2(860, 230)));
  // The card covers 185 to 415 below the root's top edge. The title takes its upper 55% and the
  // picture's name the rest; the name is left empty here for the HUD to set.
  AddCard(words, HudLook::kCardFace, 48);
  Label("Title", &words->transform(), Span(Vec2(0, 0.45f), Vec2(1, 1), Vec2(0, -6), Vec2(-60, -12)), Tr("Finished!"), 84.0f,
        HudLook::kAccent, true);
  hud->text_FinishedName = Label("Name", &words->transform(), Span(Vec2(0, 0), Vec2(1, 0.45f), Vec2(0, 14), Vec2(-60, -10)),
                                 "", 48.0f, HudLook::kInk, false);
  words->SetActive(false);
  hud->panel_Finished = words;
}

void BuildBombButton(DiamondUI* hud, Transform* root) {
  // The detonate button pops up over the canvas, below the bomb hovering at the section's centre.
  engine::Button* bomb = RoundButton("Bomb", root, At(Vec2(0.5f, 0), Vec2(0, 470), Vec2(250)),
                                     HudIcons::ToolIcon(DiamondToolMode::RV_Bomb), Color(0.95f, 0.3f, 0.3f, 1.0f),
                                     Color::White());
  // Hangs below the button as its child, so it moves and scales with it. The button covers 345 to
  // 595 above the bottom and the label 241 to 325, with 20 between them.
  GameObject* bombLabel = Node("Label", &bomb->transform(), At(Vec2(0.5f, 0), Vec2(0, -62), Vec2(360, 84)));
  AddPanel(bombLabel, HudLook::kInk, 40);
  Label("Text", &bombLabel->transform(), Fill(), Tr("Tap to blast!"), 44.0f, Color::White(), true);
  hud->button_Bomb = bomb;
}

void BuildPowerUpOffer(DiamondUI* hud, Transform* root) {
  // The card that offers a power-up for a video; its question and icon are set per power-up.
  GameObject* offer = Node("Power-up Offer", root, At(Vec2(0.5f), Vec2(0, 60), Vec2(880, 720)));
  AddCard(offer, HudLook::kCardFace, 48, true);
  Transform* offerT = &offer->transform();
  // Both icons are made in the same place, each stored with its mode, so that the card can serve
  // either power-up by showing the one that matches.
  for (DiamondToolMode mode : {DiamondToolMode::RV_Bomb, DiamondToolMode::RV_Rainbow}) {
    GameObject* iconBack = Node(mode == DiamondToolMode::RV_Bomb ? "Bomb Icon" : "Rainbow Icon", offerT,
                                At(Vec2(0.5f, 1), Vec2(0, -122), Vec2(170)));
    AddImage(iconBack, HudIcons::Disc(), mode == DiamondToolMode::RV_Bomb ? Color(0.95f, 0.3f, 0.3f, 1.0f) : HudLook::kInk);
    Picture("Icon", &iconBack->transform(), {Vec2(0.18f), Vec2(0.82f), Vec2(0.5f), Vec2(0), Vec2(0)},
            HudIcons::ToolIcon(mode), Color::White());
    hud->powerUpOfferIcons.emplace_back(mode, engine::Ref<GameObject>(iconBack));
  }
  hud->text_PowerUpOffer = Label("Question", offerT, {Vec2(0, 0.52f), Vec2(1, 0.72f), Vec2(0.5f), Vec2(0), Vec2(-90, 0)},
                                 "", 50.0f, HudLook::kInk, true);
  hud->text_PowerUpOfferDetail = Label("Detail", offerT, {Vec2(0, 0.37f), Vec2(1, 0.51f), Vec2(0.5f), Vec2(0), Vec2(-110, 0)},
                                       "", 36.0f, HudLook::kInk);
  // Covers 125 to 255 above the card's lower edge. The detail text starts at 37% of 720, about
  // 266, and the text button below ends at 102, so neither is touched.
  engine::Button* watch = PillButton("Watch", offerT, At(Vec2(0.5f, 0), Vec2(0, 190), Vec2(440, 130)), Tr("Watch"),
                                     HudLook::kGood, Color::White(), 58.0f);
  AddVideoBadge(&watch->gameObject());
  hud->button_WatchVideo = watch;
  // A plain text button under it.
  GameObject* decline = Node("No Thanks", offerT, At(Vec2(0.5f, 0), Vec2(0, 62), Vec2(320, 80)));
  // Transparent, but it makes the whole 320 x 80 area take the tap and not just the letters.
  engine::Image* declineHit = AddImage(decline, nullptr, Color(1, 1, 1, 0), true);
  Label("Label", &decline->transform(), Fill(), Tr("No thanks"), 38.0f, Color(0.45f, 0.42f, 0.55f, 1.0f), true);
  auto* declineButton = decline->AddComponent<engine::Button>();
  declineButton->targetGraphic = declineHit;
  hud->button_DeclineVideo = declineButton;
  offer->SetActive(false);
  hud->panel_PowerUpOffer = offer;
}

/// The notice that no video is ready, with its OK button.
void BuildNoVideoPanel(DiamondUI* hud, Transform* root) {
  GameObject* noVideo = Node("No Video", root, At(Vec2(0.5f), Vec2(0), Vec2(820, 420)));
  AddPanel(noVideo, HudLook::kPanel, 48, true);
  Label("Title", &noVideo->transform(), {Vec2(0, 0.62f), Vec2(1, 0.92f), Vec2(0.5f), Vec2(0), Vec2(-60, 0)},
        Tr("No video right now"), 54.0f, HudLook::kInk, true);
  Label("Text", &noVideo->transform(), {Vec2(0, 0.36f), Vec2(1, 0.62f), Vec2(0.5f), Vec2(0), Vec2(-80, 0)},
        Tr("Please try again in a little while."), 40.0f, HudLook::kInk);
  engine::Button* close = PillButton("Close", &noVideo->transform(), At(Vec2(0.5f, 0), Vec2(0, 90), Vec2(300, 110)), Tr("OK"),
                                     HudLook::kAccent, Color::White(), 48.0f);
  // The listener keeps a Ref instead of the plain pointer and looks the panel up at each tap.
  // Closing needs nothing from the HUD, so it is wired here.
  engine::Ref<GameObject> noVideoRef(noVideo);
  close->onClick.AddListener([noVideoRef] {
    if (GameObject* o = noVideoRef.Get()) o->SetActive(false);
  });
  noVideo->SetActive(false);
  hud->panel_NoVideoAd = noVideo;
}

/// The hint for the last tiles: its button in the top bar, and the arrow it shows at the
/// screen's edge (on the overlay, over everything).
void BuildHint(DiamondUI* hud, Transform* root, Transform* overlay) {
  // This node must stay active, because the hint's Update runs on it. What appears and disappears
  // is the separate arrow.
  GameObject* host = Node("Hint", root, Fill());
  auto* hint = host->AddComponent<DiamondHint>();
  // In the top bar, between the progress and the gear: never over the board.
  Transform* topBar = hud->button_Settings ? hud->button_Settings->transform().parent() : root;
  // Covers 170 to 280 from the right, beside the gear's 35 to 145. Without a settings button it
  // would go on the root instead.
  hint->button = RoundButton("Hint Button", topBar, At(Vec2(1, 0.5f), Vec2(-225, 0), Vec2(110)), HudIcons::Magnifier());
  hud->button_Hint = hint->button.Get();
  // Placed on the overlay because DiamondHint moves it by screen position, up to the screen's
  // edge, which the safe area may not reach.
  GameObject* arrow = Node("Hint Arrow", overlay, At(Vec2(0.5f), Vec2(0), Vec2(110)));
  // 16 larger than the arrow over it, so a white rim of 8 shows all round.
  Picture("Rim", &arrow->transform(), Span(Vec2(0), Vec2(1), Vec2(0), Vec2(16)), HudIcons::Pointer(), Color::White());
  Picture("Arrow", &arrow->transform(), Fill(), HudIcons::Pointer(), HudLook::kAccent);
  hint->arrow = arrow->GetComponent<engine::RectTransform>();
  // DiamondHint switches it on when it is needed and runs a layout pass before it sets the
  // position.
  arrow->SetActive(false);
}

/// The question before a restart: a dimmed screen that takes every tap, with a card and its two
/// answers. Restarting throws away what the last save does not hold.
void BuildRestartQuestion(DiamondUI* hud, Transform* root) {
  // Made after the bars and the other cards under the root, so the dimmed screen lies over them.
  GameObject* question = Node("Restart Question", root, Fill());
  AddImage(question, nullptr, Color(0.08f, 0.06f, 0.12f, 0.45f), true);
  GameObject* card = Node("Card", &question->transform(), At(Vec2(0.5f), Vec2(0), Vec2(860, 560)));
  AddPanel(card, HudLook::kPanel, 48, true);
  Transform* cardT = &card->transform();
  Label("Title", cardT, {Vec2(0, 0.7f), Vec2(1, 0.94f), Vec2(0.5f), Vec2(0), Vec2(-60, 0)},
        Tr("Start this section again?"), 54.0f, HudLook::kInk, true);
  Label("Text", cardT, {Vec2(0, 0.42f), Vec2(1, 0.7f), Vec2(0.5f), Vec2(0), Vec2(-90, 0)},
        Tr("The diamonds placed in it since the last save are lost."), 40.0f, HudLook::kInk);
  // The two answers are 340 wide and centred 190 either side of the middle, which leaves 40
  // between them. The accent colour goes to the answer that loses nothing, the pale one to the
  // restart.
  hud->button_RestartCancel = PillButton("Keep Painting", cardT, At(Vec2(0.5f, 0), Vec2(-190, 110), Vec2(340, 110)),
                                         Tr("Keep painting"), HudLook::kAccent, Color::White(), 44.0f);
  hud->button_RestartConfirm = PillButton("Start Again", cardT, At(Vec2(0.5f, 0), Vec2(190, 110), Vec2(340, 110)),
                                          Tr("Start again"), Color(0.93f, 0.92f, 0.95f, 1.0f), HudLook::kInk, 44.0f);
  question->SetActive(false);
  hud->panel_RestartConfirm = question;
}

/// The developer's panel, only in runs started with --debug: display variants to try.
void BuildDebugPanel(DiamondUI* hud, Transform* root, engine::CanvasGroup* group) {
  // In a normal run nothing is made and panel_Debug stays unset, so its users have to check for
  // null.
  if (!DebugControls::Enabled()) return;
  GameObject* debugObject = Node("Debug Panel", root, At(Vec2(0.5f), Vec2(0, 100), Vec2(780, 640)));
  AddPanel(debugObject, HudLook::kPanel, 48, true);
  // The debug panel's words are not passed through Tr, unlike those meant for players, so they
  // stay out of the translations.
  Label("Title", &debugObject->transform(), {Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0, -30), Vec2(0, 80)},
        "Debug", 54.0f, HudLook::kInk, true);
  auto* debug = debugObject->AddComponent<DiamondDebug>();
  debug->toggle_Texture = DebugSwitch(&debugObject->transform(), "Texture", "Background picture", 0);
  debug->toggle_Camera = DebugSwitch(&debugObject->transform(), "Camera", "Alternate camera", 1);
  debug->toggle_Greyscale = DebugSwitch(&debugObject->transform(), "Greyscale", "Greyscale", 2);
  debug->toggle_UI = DebugSwitch(&debugObject->transform(), "Interface", "Interface", 3);
  // The group sits on the HUD root, which is also this panel's parent, so whatever is done to the
  // group reaches the panel as well.
  debug->canvasGroups.emplace_back(group);
  hud->panel_Debug = debug;
}

/// Over everything, in screen space: the tap hint and the fade.
void BuildOverlays(DiamondUI* hud, Transform* overlay) {
  // An accent hand with a white rim over a dark glow: it shows on white paper and on the dark
  // background alike.
  GameObject* tap = Node("Tap Hint", overlay, At(Vec2(0.5f), Vec2(0), Vec2(200), Vec2(0.42f, 0.88f)));
  // The glow is centred on the hand's pivot, the spot that marks the place to tap, and not on the
  // middle of the picture.
  Picture("Glow", &tap->transform(), At(Vec2(0.42f, 0.88f), Vec2(0), Vec2(170)), HudIcons::Glow(), Color(0.16f, 0.12f, 0.3f, 0.45f));
  Picture("Rim", &tap->transform(), {Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(18)}, HudIcons::Hand(), Color::White());
  Picture("Hand", &tap->transform(), Fill(), HudIcons::Hand(), HudLook::kAccent);
  tap->SetActive(false);
  hud->panel_TapTutorial = tap;

  // Made after the tap hint, so the fade covers it too.
  GameObject* fade = Node("Fade", overlay, Fill());
  hud->panel_Fade = AddImage(fade, nullptr, HudLook::kFade);
}

/// The celebration particles above the canvas.
void BuildCelebration(DiamondUI* hud) {
  // Has no parent: the particles stand in the world with the painting, not on the canvas, and
  // neither the HUD's layout nor its canvas group touches them.
  GameObject* celebration = GameObject::Create("Celebration");
  const Color colors[] = {HudLook::kAccent, HudLook::kGold, Color(0.35f, 0.75f, 1.0f, 1.0f)};
  // Positions and colours are read by the same index, so another burst needs an entry in both
  // lists and a higher loop limit.
  const float xs[] = {-1.2f, 0.0f, 1.2f};
  for (int i = 0; i < 3; ++i)
    hud->particle_Celebration.emplace_back(
        Confetti(&celebration->transform(), "Confetti " + std::to_string(i), engine::Vec3(xs[i], 0.5f, 1.5f), colors[i]));
}

}  // namespace

// Adds up the same margins the layout uses, from the screen-side margin to half a button: index 2
// lies two pitches right of index 0. The result is in reference units from the root's lower left,
// and holds while the bar is in its shown place and the row is not scrolled. The index is not
// checked against the number of colours.
engine::Vec2 HudLook::SwatchCentre(int index) {
  const float x = kSelectionBarSide + kColorsLeft + kColorRowPadding + index * (kColorButtonWidth + kColorButtonSpacing) +
                  kColorButtonWidth / 2.0f;
  // The buttons stand in the middle of the row's height.
  const float buttonBottom = kSelectionBarBottom + kSelectionBarHeight / 2.0f - kColorButtonHeight / 2.0f;
  // kSwatchHeight is a fraction of the button's height, the same anchor BuildColorButton hangs the
  // disc on.
  return Vec2(x, buttonBottom + kColorButtonHeight * kSwatchHeight);
}

engine::Template HudLook::ColorButtonTemplate() {
  // Made on the first call and kept, so later calls hand out the same template instead of defining
  // another.
  static const engine::Template tpl("Color Button", BuildColorButton);
  return tpl;
}

// Each call makes a new canvas and a new celebration object without looking for earlier ones. The
// returned component belongs to the canvas object and goes with it.
DiamondUI* BuildGameHud() {
  engine::CanvasOptions options;
  // The sizes and positions given throughout the builders are in units of this reference size, not
  // in screen pixels.
  options.referenceResolution = Vec2(HudLook::kReferenceWidth, HudLook::kReferenceHeight);
  options.sortOrder = 10;
  // Goes with the lookup of the "SafeArea" child below, under which the whole root is built.
  options.safeArea = true;
  engine::Canvas* canvas = engine::CreateCanvas("HUD", options);
  GameObject& canvasObject = canvas->gameObject();
  auto* hud = canvasObject.AddComponent<DiamondUI>();
  canvasObject.AddComponent<DiamondHudKeys>();
  hud->prefab_Button = HudLook::ColorButtonTemplate();
  Transform* safe = canvas->transform().Find("SafeArea");

  // Everything the debug switch hides, above the banner.
  GameObject* rootObject = Node("HUD Root", safe, Fill());
  auto* group = rootObject->AddComponent<engine::CanvasGroup>();
  Transform* root = &rootObject->transform();
  auto* banner = canvasObject.AddComponent<DiamondBannerManager>();
  // The banner manager gets only the root's rectangle. What is anchored to the root's lower edge
  // follows when that rectangle changes, while the overlays on the canvas do not.
  banner->canvas_Panels.emplace_back(rootObject->GetComponent<engine::RectTransform>());

  BuildTopBar(hud, root);
  BuildSelectionBar(hud, root);
  BuildRainbowPanel(hud, root);
  BuildToolBar(hud, root);
  BuildTutorial(hud, root);
  BuildNextLevelButton(hud, root);
  BuildBombButton(hud, root);
  BuildPowerUpOffer(hud, root);
  BuildNoVideoPanel(hud, root);
  BuildRestartQuestion(hud, root);
  BuildDebugPanel(hud, root, group);
  // Gets the canvas's transform, not the root's, so that the fade also covers the parts of the
  // screen outside the safe area.
  BuildOverlays(hud, &canvas->transform());
  BuildHint(hud, root, &canvas->transform());
  BuildCelebration(hud);
  return hud;
}


}  // namespace facet
