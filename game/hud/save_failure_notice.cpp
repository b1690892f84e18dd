#include "game/hud/save_failure_notice.h"

#include "engine/core/color.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"
#include "engine/i18n/translate.h"
#include "engine/storage/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/hud/diamond_hud_builder.h"

namespace facet {
namespace {

// Above the game's canvases and the banner, below the full-screen ad overlays.
constexpr int kNoticeSortOrder = 31500;
const engine::Color kStripColor{0.55f, 0.12f, 0.18f, 0.92f};
const engine::Color kTextColor{1.0f, 0.97f, 0.95f, 1.0f};
constexpr float kFontSize = 34.0f;
// The strip, in the game interface's units (the same reference size and scaling): under the
// HUD's top bar and the skip button below it, so that the back button, the progress bar and the
// skip button stay in sight.
constexpr float kStripTop = HudLook::kTopButtonsDrop + HudLook::kTopButtonsHeight / 2 + 12.0f;
constexpr float kStripHeight = 76.0f;

}  // namespace

SaveFailureNotice* SaveFailureNotice::Create() {
  if (SaveFailureNotice* existing = engine::FindFirstObjectOfType<SaveFailureNotice>(true)) return existing;
  // The notice lives on a root canvas of its own that survives scene loads; it stays empty
  // until the first failed save.
  engine::CanvasOptions options;
  options.referenceResolution = engine::Vec2(HudLook::kReferenceWidth, HudLook::kReferenceHeight);
  options.sortOrder = kNoticeSortOrder;
  engine::Canvas* canvas = engine::CreateCanvas("SaveFailureNotice", options);
  if (engine::Runtime* rt = engine::Runtime::Current()) rt->scenes().DontDestroyOnLoad(&canvas->gameObject());
  return canvas->gameObject().AddComponent<SaveFailureNotice>();
}

bool SaveFailureNotice::Showing() const {
  const engine::GameObject* strip = strip_.Get();
  return strip && strip->activeInHierarchy();
}

void SaveFailureNotice::Build() {
  engine::GameObject* safe = engine::CreateUiObject("SafeArea", &transform());
  safe->AddComponent<engine::SafeArea>();

  engine::GameObject* strip = engine::CreateUiObject("Strip", &safe->transform());
  auto* rect = strip->GetComponent<engine::RectTransform>();
  rect->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
  rect->SetOffsetMin(engine::Vec2(0.0f, -kStripTop - kStripHeight));
  rect->SetOffsetMax(engine::Vec2(0.0f, -kStripTop));
  engine::Image* background = strip->AddComponent<engine::Image>();
  background->SetColor(kStripColor);
  background->raycastTarget = false;  // the game under it goes on taking taps

  engine::GameObject* label = engine::CreateUiObject("Label", &strip->transform());
  label->GetComponent<engine::RectTransform>()->Stretch();
  engine::Text* text = label->AddComponent<engine::Text>();
  text->SetText(TrMarked(kText));
  text->fontSize = kFontSize;
  text->bold = true;
  text->alignment = engine::TextAnchor::MiddleCenter;
  text->SetColor(kTextColor);
  text->raycastTarget = false;
  strip_ = strip;
}

void SaveFailureNotice::Update() {
  const bool failing = engine::Prefs().FlushFailing();
  engine::GameObject* strip = strip_.Get();
  if (failing == (strip && strip->activeSelf())) return;
  if (failing) {
    if (!strip) {
      Build();
      strip = strip_.Get();
    }
    strip->SetActive(true);
    engine::log::Error("Progress can't be saved: " + engine::Prefs().FlushError() +
                       "; playing on, and saving again at the next save");
  } else {
    strip->SetActive(false);
    engine::log::Info("Progress is saved again");
  }
}

}  // namespace facet
