// The interface objects of the publisher layer: the full-screen ad overlays, the rating and
// privacy panels and the banner strip. They live on root canvases of their own that survive scene
// loads and draw above the game's canvases.
#include <cmath>
#include <string>

#include "engine/i18n/translate.h"
#include "engine/core/color.h"
#include "engine/core/log.h"
#include "engine/image/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "game/content/hud_icons.h"
#include "game/services/vexa.h"
#include "game/services/vexa_house_ads.h"

namespace facet {
namespace {

// Builds the overlays' objects from nested anchored rects and leaves handles to the root, close
// button and status text in the Overlay, through which later updates and the teardown reach them.
// Ad and panel roots share one canvas, made by OverlayParent when first needed, and DestroyView
// removes a root but not that canvas. Button listeners carry the overlay's id and end in
// CloseOverlay. The banner has a canvas of its own, built once and laid out again from
// bannerHeight_.
constexpr int kOverlaySortOrder = 32000;
// Lower than the overlays' order, so that an open ad or panel covers the banner.
constexpr int kBannerSortOrder = 31000;
const engine::Color kAdBackground{0.07f, 0.08f, 0.12f, 1.0f};
const engine::Color kPanelBackdrop{0.0f, 0.0f, 0.0f, 0.6f};
const engine::Color kPanelColor{0.98f, 0.97f, 0.95f, 1.0f};
const engine::Color kAccent{0.93f, 0.36f, 0.52f, 1.0f};
const engine::Color kDarkText{0.15f, 0.15f, 0.2f, 1.0f};

engine::RectTransform* Rect(engine::GameObject* o) { return o->GetComponent<engine::RectTransform>(); }

/// A child rect between two anchor corners (fractions of the parent), no offsets.
engine::GameObject* Area(const std::string& name, engine::Transform* parent, engine::Vec2 min, engine::Vec2 max) {
  engine::GameObject* o = engine::CreateUiObject(name, parent);
  engine::RectTransform* r = Rect(o);
  r->SetAnchors(min, max);
  // With zero offsets the rect coincides with its anchors. Where both corners are the same point
  // it has no size yet, and the caller must set the pivot, size and position, as for the close
  // button of an ad.
  r->SetOffsetMin(engine::Vec2(0.0f));
  r->SetOffsetMax(engine::Vec2(0.0f));
  return o;
}

engine::Text* AddText(engine::GameObject* o, const std::string& text, float size, engine::Color color,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false) {
  engine::Text* t = o->AddComponent<engine::Text>();
  t->SetText(text);
  t->fontSize = size;
  t->SetColor(color);
  t->alignment = alignment;
  t->bold = bold;
  // Labels let taps through to the button or card they lie on.
  t->raycastTarget = false;
  return t;
}

engine::Button* AddButton(engine::GameObject* o, const std::string& label, float fontSize, engine::Color fill,
                          engine::Color labelColor) {
  engine::Image* background = o->AddComponent<engine::Image>();
  background->SetColor(fill);
  engine::Button* button = o->AddComponent<engine::Button>();
  // The button shows its state on the background, which is also the part that takes the tap, as
  // the label does not.
  button->targetGraphic = background;
  engine::GameObject* text = Area("Label", &o->transform(), engine::Vec2(0.0f), engine::Vec2(1.0f));
  AddText(text, label, fontSize, labelColor, engine::TextAnchor::MiddleCenter, true);
  return button;
}

/// A small horizontal gradient for the banner's picture.
engine::PicturePtr BannerPicture() {
  auto picture = std::make_shared<engine::Picture>(64, 4);
  picture->name = "VexaHouseBanner";
  for (int x = 0; x < 64; ++x) {
    // Dividing by 63, the last column, makes t run from exactly 0 at x = 0 to exactly 1 at x = 63,
    // so the right edge reaches the full accent colour.
    const float t = static_cast<float>(x) / 63.0f;
    const engine::Color c = engine::Color::Lerp(engine::Color(0.98f, 0.55f, 0.35f), kAccent, t);
    for (int y = 0; y < 4; ++y) picture->SetPixel(x, y, c);
  }
  return picture;
}

}  // namespace

engine::Transform* VexaManager::OverlayParent() {
  // The handle reads as empty once the canvas is gone, in which case a new one is made below.
  if (engine::GameObject* canvas = overlayCanvas_.Get()) return &canvas->transform();
  engine::CanvasOptions options;
  options.sortOrder = kOverlaySortOrder;
  engine::Canvas* canvas = engine::CreateCanvas(kOverlayCanvasName, options);
  runtime_.scenes().DontDestroyOnLoad(&canvas->gameObject());
  overlayCanvas_ = &canvas->gameObject();
  return &canvas->transform();
}

void VexaManager::BuildAdView(Overlay& overlay) {
  const bool rewarded = overlay.kind == OverlayKind::Rewarded;
  const std::vector<VexaHouseAd>& ads = VexaHouseAds();
  // Interstitials and rewarded videos draw from one running counter, so the cards take turns
  // across both: with three cards, counts 0, 1, 2, 3 give cards 0, 1, 2, 0.
  const VexaHouseAd& ad = ads[nextHouseAd_++ % ads.size()];
  // This is the title as marked in the list of ads, before translation; the text on the card goes
  // through TrMarked further down.
  overlay.card = ad.title;
  engine::GameObject* root =
      Area(rewarded ? "RewardedVideo" : "Interstitial", OverlayParent(), engine::Vec2(0.0f), engine::Vec2(1.0f));
  // The backing takes every tap, so nothing under the ad reacts while it is up.
  root->AddComponent<engine::Image>()->SetColor(kAdBackground);
  overlay.root = root;
  AddText(Area("Tag", &root->transform(), {0.05f, 0.9f}, {0.6f, 0.97f}), rewarded ? Tr("Rewarded video") : Tr("Advertisement"),
          36.0f, engine::Color(0.75f, 0.75f, 0.8f), engine::TextAnchor::MiddleLeft);

  // The card: the feature's artwork, its name and a line about it, and the countdown.
  engine::GameObject* card = Area("Card", &root->transform(), {0.07f, 0.14f}, {0.93f, 0.87f});
  engine::Image* face = card->AddComponent<engine::Image>();
  face->SetSprite(HudIcons::RoundedPanel(48));
  face->type = engine::Image::Type::Sliced;
  face->SetColor(kPanelColor);
  face->raycastTarget = false;
  // On a rewarded video the card is not a button, so a tap on it neither closes the ad nor leads
  // anywhere.
  if (!rewarded) {
    // The card leads to what it promotes.
    face->raycastTarget = true;
    engine::Button* open = card->AddComponent<engine::Button>();
    open->targetGraphic = face;
    // The listener holds the id and its own copy of the feature instead of a reference to the
    // overlay, which is gone from the stack once closed.
    const uint64_t cardId = overlay.id;
    const std::string feature = ad.feature;
    open->onClick.AddListener([this, cardId, feature] {
      // Closing comes first, so the interstitial's onContinue has run before onHouseAdChosen is
      // raised. CloseOverlay does not look at closable, so a tap on the card also works during the
      // countdown.
      CloseOverlay(cardId);
      engine::log::Info("Vexa: house ad for " + feature + " tapped");
      onHouseAdChosen.Raise(feature);
    });
  }
  // The artwork hangs from the top of the card's upper part and shrinks to stay in it where the
  // card is short (a wide window), clear of the title below.
  engine::GameObject* slot = Area("Artwork Slot", &card->transform(), {0.0f, 0.4f}, {1.0f, 1.0f});
  engine::GameObject* frame = Area("Artwork Frame", &slot->transform(), {0.5f, 1.0f}, {0.5f, 1.0f});
  Rect(frame)->SetPivot({0.5f, 1.0f});
  Rect(frame)->SetSizeDelta({620.0f, 620.0f});
  // Anchors and pivot both sit at the slot's top centre, so the square reaches from 70 to 690
  // units below the slot's top edge before ScaleToFitParent acts on it.
  Rect(frame)->SetAnchoredPosition({0.0f, -70.0f});
  frame->AddComponent<engine::ScaleToFitParent>()->margin = 35.0f;
  engine::Image* frameImage = frame->AddComponent<engine::Image>();
  frameImage->SetColor(ad.accent);
  frameImage->raycastTarget = false;
  engine::GameObject* art = Area("Artwork", &frame->transform(), engine::Vec2(0.0f), engine::Vec2(1.0f));
  // The inset of 14 units on each side lets the accent colour show as a border: of the frame's 620
  // units the picture takes 592.
  Rect(art)->SetOffsetMin(engine::Vec2(14.0f));
  Rect(art)->SetOffsetMax(engine::Vec2(-14.0f));
  engine::Image* artwork = art->AddComponent<engine::Image>();
  artwork->SetPicture(ad.artwork);
  artwork->raycastTarget = false;
  AddText(Area("Title", &card->transform(), {0.06f, 0.27f}, {0.94f, 0.38f}), TrMarked(ad.title.c_str()), 64.0f, ad.accent,
          engine::TextAnchor::MiddleCenter, true);
  AddText(Area("Body", &card->transform(), {0.08f, 0.15f}, {0.92f, 0.27f}), TrMarked(ad.body.c_str()), 40.0f, kDarkText);
  // Empty until UpdateAdView writes the countdown into it.
  overlay.status = AddText(Area("Status", &card->transform(), {0.08f, 0.03f}, {0.92f, 0.13f}), "", 44.0f, kAccent);

  // A round white close button in the top corner, shown when the ad may be closed.
  engine::GameObject* close = Area("Close", &root->transform(), {1.0f, 1.0f}, {1.0f, 1.0f});
  Rect(close)->SetPivot({1.0f, 1.0f});
  Rect(close)->SetSizeDelta({130.0f, 130.0f});
  // With the pivot in the same corner as the anchors, the button covers the span from 40 to 170
  // units in from the top and right edges.
  Rect(close)->SetAnchoredPosition({-40.0f, -40.0f});
  engine::Image* disc = close->AddComponent<engine::Image>();
  disc->SetPicture(HudIcons::Disc());
  disc->SetColor(engine::Color::White());
  engine::Button* button = close->AddComponent<engine::Button>();
  button->targetGraphic = disc;
  AddText(Area("Label", &close->transform(), engine::Vec2(0.0f), engine::Vec2(1.0f)), "X", 64.0f, kDarkText,
          engine::TextAnchor::MiddleCenter, true);
  const uint64_t id = overlay.id;
  // The listener does not check closable. What holds the ad open against this button is that
  // UpdateAdView keeps it inactive until the flag is set.
  button->onClick.AddListener([this, id] { CloseOverlay(id); });
  overlay.closeButton = close;
}

// AdvanceOverlay calls this after moving the timer on and setting the flags, so the text and
// button match the current state. Either handle may be empty, and the part it stands for is then
// skipped.
void VexaManager::UpdateAdView(Overlay& overlay) {
  engine::Text* status = overlay.status.Get();
  engine::GameObject* close = overlay.closeButton.Get();
  if (close && close->activeSelf() != overlay.closable) close->SetActive(overlay.closable);
  if (!status) return;
  std::string text;
  if (overlay.kind == OverlayKind::Interstitial) {
    // Rounding up keeps the count from showing 0 early: with a delay of 5 and 3.2 elapsed, the
    // remaining 1.8 reads as 2. Once the delay has passed, closable is set and the text is empty
    // instead.
    const int left = static_cast<int>(std::ceil(config_.interstitialCloseDelay - overlay.elapsed));
    text = overlay.closable ? "" : TrN("You can close this ad in %d second", "You can close this ad in %d seconds", left);
  } else {
    // The same rounding as above; after the reward is earned this number may be zero or negative,
    // but it is no longer shown.
    const int left = static_cast<int>(std::ceil(config_.rewardedDuration - overlay.elapsed));
    text = overlay.rewardEarned ? Tr("Reward earned! Close to collect it.") : TrN("Reward in %d second", "Reward in %d seconds", left);
  }
  // The count changes about once a second while this runs on each advance, so the text is set only
  // when it differs.
  if (status->text() != text) status->SetText(text);
}

// Takes texts that are already translated. The backdrop fills the screen behind the box, and the
// close button is there from the start, since a panel has no countdown and no status text to
// update.
void VexaManager::BuildPanelView(Overlay& overlay, const std::string& title, const std::string& body) {
  engine::GameObject* root = Area("VexaPanel", OverlayParent(), engine::Vec2(0.0f), engine::Vec2(1.0f));
  root->AddComponent<engine::Image>()->SetColor(kPanelBackdrop);
  overlay.root = root;
  engine::GameObject* box = Area("Box", &root->transform(), {0.08f, 0.3f}, {0.92f, 0.7f});
  box->AddComponent<engine::Image>()->SetColor(kPanelColor);
  AddText(Area("Title", &box->transform(), {0.06f, 0.75f}, {0.94f, 0.95f}), title, 60.0f, kDarkText,
          engine::TextAnchor::MiddleCenter, true);
  AddText(Area("Body", &box->transform(), {0.08f, 0.3f}, {0.92f, 0.75f}), body, 40.0f, kDarkText,
          engine::TextAnchor::UpperCenter);
  engine::GameObject* close = Area("Close", &box->transform(), {0.3f, 0.06f}, {0.7f, 0.24f});
  const uint64_t id = overlay.id;
  AddButton(close, Tr("Close"), 44.0f, kAccent, engine::Color::White())->onClick.AddListener([this, id] {
    CloseOverlay(id);
  });
  overlay.closeButton = close;
}

// The rest of the view hangs below the root and goes with it. An empty handle, as when no view was
// built, is fine.
void VexaManager::DestroyView(Overlay& overlay) {
  if (engine::GameObject* root = overlay.root.Get()) engine::GameObject::Destroy(root);
  overlay.root.Reset();
}

void VexaManager::BuildBannerView() {
  // The canvas and strip are made on the first call; later calls go straight to the layout, so
  // this may be called again whenever the banner is shown.
  if (!bannerCanvas_) {
    engine::CanvasOptions options;
    options.sortOrder = kBannerSortOrder;
    engine::Canvas* canvas = engine::CreateCanvas(kBannerCanvasName, options);
    // One canvas unit is one screen pixel, as the banner height is given in pixels.
    canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    canvas->SetScaleFactor(1.0f);
    runtime_.scenes().DontDestroyOnLoad(&canvas->gameObject());
    bannerCanvas_ = &canvas->gameObject();

    engine::GameObject* strip = engine::CreateUiObject("Banner", &canvas->transform());
    engine::Image* image = strip->AddComponent<engine::Image>();
    image->SetPicture(BannerPicture());
    engine::GameObject* label = Area("Label", &strip->transform(), engine::Vec2(0.0f), engine::Vec2(1.0f));
    label->AddComponent<engine::Text>()->SetText(Tr("New pictures every week"));
    bannerStrip_ = Rect(strip);
  }
  LayoutBannerView();
}

void VexaManager::LayoutBannerView() {
  engine::RectTransform* strip = bannerStrip_.Get();
  if (!strip) return;
  strip->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
  strip->SetPivot({0.5f, 0.0f});
  strip->SetAnchoredPosition(engine::Vec2(0.0f));
  // The anchors span the bottom edge, so a width delta of 0 means the full width, while the height
  // is the banner's own. A height of 0 hides the strip below.
  strip->SetSizeDelta({0.0f, static_cast<float>(bannerHeight_)});
  strip->gameObject().SetActive(bannerHeight_ > 0);
  if (engine::Text* label = strip->gameObject().GetComponentInChildren<engine::Text>(true)) {
    // The text takes about a third of the strip: a height of 100 gives 32. Below a height of 25
    // the floor of 8 applies.
    label->fontSize = std::max(8.0f, static_cast<float>(bannerHeight_) * 0.32f);
    label->wrap = false;
    label->fitFloor = 0.7f;  // longer words of other languages shrink to stay on the strip
    label->alignment = engine::TextAnchor::MiddleCenter;
    label->SetColor(engine::Color::White());
    label->bold = true;
    label->raycastTarget = false;
  }
}

}  // namespace facet
