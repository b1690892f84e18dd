/*
 * Assembles the gallery's sideways-scrolling tab bar and the "My works" section in the gallery's
 * list, and hands both to one GalleryTabs component. The bar is a masked scroll view whose pills
 * come from a callback stored on that component, so no pill is created here. The works section is
 * filled with its templates and its empty note, linked to the tabs and left inactive.
 */
#include "game/scenes/gallery_tabs_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/i18n/translate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "game/gallery/diamond_my_works.h"
#include "game/gallery/gallery_tabs.h"
#include "game/scenes/scene_ui.h"

namespace facet {

using engine::Vec2;
using namespace scene_ui;

namespace {
// Centred in the 110-high bar, a pill leaves 16 units free above and below.
constexpr float kPillHeight = 78.0f;
constexpr float kPillGap = 14.0f;
constexpr float kBarPadding = 30.0f;
// Width of a pill for its words: the label measured at the pill's type size (bold), and room at the ends.
float PillWidth(const std::string& label) { return engine::MeasureText(label, kPillHeight * 0.42f, true, 0.0f).x + 64.0f; }
}  // namespace

GalleryTabs* BuildGalleryTabs(engine::Transform* safe, float top, engine::ScrollRect* gallery, engine::Transform* host,
                              engine::Template section, engine::Template card) {
  // Both vertical offsets count down from the top edge of `safe`: with `top` at 200, the bar spans
  // 200 to 310 below it.
  engine::RectTransform* barView = Box("TabBar", safe, Vec2(0.0f, 1.0f), Vec2(1.0f, 1.0f),
                                       Vec2(0.0f, -top - kGalleryTabBarHeight), Vec2(0.0f, -top));
  // Drawn with the header, under the pop-ups, the blocker and the fade.
  if (engine::Transform* header = safe->Find("Header")) barView->transform().SetSiblingIndex(header->GetSiblingIndex() + 1);
  AddImage(barView, engine::Sprite{}, engine::Color(1.0f, 1.0f, 1.0f, 0.0f), true);
  barView->gameObject().AddComponent<engine::RectMask2D>();
  auto* barScroll = barView->gameObject().AddComponent<engine::ScrollRect>();
  barScroll->horizontal = true;
  barScroll->vertical = false;
  barScroll->movementType = engine::ScrollRect::MovementType::Elastic;
  engine::RectTransform* content = Box("Tabs", &barView->transform(), Vec2(0.0f), Vec2(0.0f, 1.0f));
  // With the pivot on the left edge, a change of width extends the strip to the right and the
  // first pill stays in place.
  content->SetPivot(Vec2(0.0f, 0.5f));
  barScroll->content = content;

  auto* tabs = barView->gameObject().AddComponent<GalleryTabs>();
  tabs->rect_TabBar = content;
  // This is the gallery's list, not the bar's own `barScroll`.
  tabs->scrollRect = gallery;
  tabs->transform_GalleryHost = host;
  // An `x` of exactly 0 marks the first pill, which alone gets the bar padding. `width` returns
  // the advance from `x`, not the pill's size: a 164-wide pill at 0 starts at 30 and reports 208,
  // and one at 208 reports 178.
  tabs->makeTab = [](const std::string& tab, engine::Transform* bar, float x, float* width) {
    const std::string label = GalleryTabs::TabLabel(tab);
    const float w = PillWidth(label);
    const float left = x == 0.0f ? kBarPadding : x;
    engine::Button* button = PillButton("Tab_" + tab, bar, Vec2(0.0f, 0.5f), Vec2(left + w * 0.5f, 0.0f),
                                        Vec2(w, kPillHeight), engine::Color::White(), label);
    *width = (left - x) + w + kPillGap;
    return button;
  };

  // "My works", last in the list, shown on its tab only.
  engine::RectTransform* works = Box("MyWorks", host, Vec2(0.0f), Vec2(1.0f));
  auto* column = works->gameObject().AddComponent<engine::VerticalLayoutGroup>();
  column->childControlWidth = true;
  column->childControlHeight = true;
  column->childForceExpandHeight = false;
  column->spacing = 20.0f;
  engine::RectTransform* empty = Box("Empty", &works->transform(), Vec2(0.0f), Vec2(1.0f));
  // The column controls its children's heights without expanding them, so the note states its
  // height here rather than through its anchors.
  empty->gameObject().AddComponent<engine::LayoutElement>()->preferredHeight = 160.0f;
  AddText(empty, Tr("Finished paintings are kept here, in the order you finish them."), 38.0f, kSubtle,
          engine::TextAnchor::MiddleCenter, false);
  auto* myWorks = works->gameObject().AddComponent<DiamondMyWorks>();
  myWorks->prefab_GallerySection = std::move(section);
  myWorks->prefab_LevelButton = std::move(card);
  myWorks->object_Empty = &empty->gameObject();
  tabs->section_MyWorks = &works->gameObject();
  // Hidden until its tab is chosen (it builds its cards then), so that it never moves the groups.
  works->gameObject().SetActive(false);
  return tabs;
}

}  // namespace facet
