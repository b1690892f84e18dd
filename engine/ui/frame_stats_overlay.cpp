/*
 * Toggles and refreshes a small panel of frame figures on a canvas that outlives scene changes.
 * The component sits on the canvas object itself, while the panel and its label are children built
 * on the first show and afterwards only switched on and off. Update handles the key first, then
 * lets a timer decide when Refresh formats the latest frame statistics into the label.
 */
#include "engine/ui/frame_stats_overlay.h"

#include <fmt/format.h>

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

// Above every other canvas, the publisher layer's overlays included.
constexpr int kOverlaySortOrder = 32700;
const Color kPanelColor{0.05f, 0.05f, 0.08f, 0.72f};
const Color kTextColor{0.75f, 1.0f, 0.8f, 1.0f};

}  // namespace

FrameStatsOverlay* FrameStatsOverlay::Create() {
  // An overlay that is already there is handed back, so repeated calls do not stack canvases.
  if (auto* existing = FindFirstObjectOfType<FrameStatsOverlay>(true)) return existing;
  CanvasOptions options;
  options.sortOrder = kOverlaySortOrder;
  Canvas* canvas = CreateCanvas("FrameStatsOverlay", options);
  if (Runtime* rt = Runtime::Current()) rt->scenes().DontDestroyOnLoad(&canvas->gameObject());
  return canvas->gameObject().AddComponent<FrameStatsOverlay>();
}

void FrameStatsOverlay::Build() {
  GameObject* panel = CreateUiObject("Panel", &transform());
  auto* rect = panel->GetComponent<RectTransform>();
  // Anchors and pivot share the top-left corner, so the position below is the offset between
  // parent and panel corners: 12 units right, 170 down.
  rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rect->SetPivot({0.0f, 1.0f});
  rect->SetSizeDelta({560.0f, 64.0f});
  rect->SetAnchoredPosition({12.0f, -170.0f});  // under the top bar of the game and the gallery
  Image* background = panel->AddComponent<Image>();
  background->SetColor(kPanelColor);
  background->raycastTarget = false;

  GameObject* label = CreateUiObject("Figures", &panel->transform());
  label->GetComponent<RectTransform>()->Stretch();
  Text* text = label->AddComponent<Text>();
  text->fontSize = 30.0f;
  text->alignment = TextAnchor::MiddleCenter;
  text->SetColor(kTextColor);
  text->raycastTarget = false;
  panel_ = panel;
  text_ = text;
}

void FrameStatsOverlay::SetShowing(bool on) {
  showing_ = on;
  if (on && !panel_) Build();
  // Only the child panel is deactivated. This component's own object is left active so that Update
  // can see the next key press.
  if (GameObject* panel = panel_.Get()) panel->SetActive(on);
  if (on) Refresh();
}

std::string FrameStatsOverlay::shownText() const {
  const Text* text = text_.Get();
  return showing_ && text ? text->text() : std::string();
}

void FrameStatsOverlay::Refresh() {
  sinceRefresh_ = 0.0f;
  Runtime* rt = Runtime::Current();
  Text* text = text_.Get();
  if (!rt || !text) return;
  const FrameStats& stats = rt->frameStats();
  const FrameFigures& last = stats.last();
  text->SetText(fmt::format("{} fps  {:.1f} ms  {} draws  {} tris", stats.framesPerSecond(), last.workMs,
                            last.drawCalls, last.triangles));
}

void FrameStatsOverlay::Update() {
  // Has to come before the early return, or a hidden overlay could not be shown again.
  if (GetInput().GetKeyDown(Key::F3)) SetShowing(!showing_);
  if (!showing_) return;
  // Unscaled time keeps the figures refreshing while game time is slowed or stopped.
  sinceRefresh_ += GetTime().unscaledDeltaTime;
  if (sinceRefresh_ >= kRefreshSeconds) Refresh();
}

}  // namespace engine
