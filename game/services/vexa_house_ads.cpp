#include "game/services/vexa_house_ads.h"

#include "engine/i18n/translate.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace facet {
namespace {

using engine::Color;

constexpr int kArtSize = 24;

/// A kArtSize square picture whose pixel (x, y from the top) is fn(x, y).
engine::PicturePtr Draw(const char* name, const std::function<Color(int, int)>& fn) {
  auto picture = std::make_shared<engine::Picture>(kArtSize, kArtSize);
  picture->name = name;
  picture->filterMode = engine::FilterMode::Point;
  picture->wrapMode = engine::WrapMode::Clamp;
  for (int y = 0; y < kArtSize; ++y)
    for (int x = 0; x < kArtSize; ++x) picture->SetPixel(x, kArtSize - 1 - y, fn(x, y));
  return picture;
}

float Distance(float x, float y, float cx, float cy) { return std::hypot(x - cx, y - cy); }

/// A photo turned painting: a sunset over hills, in a few flat colours.
Color Sunset(int x, int y) {
  if (Distance(x + 0.5f, y + 0.5f, 16.0f, 9.0f) < 4.2f) return Color(1.0f, 0.85f, 0.35f);
  const float hill = 15.0f + 2.5f * std::sin(x * 0.45f) + (x > 12 ? -2.0f : 0.0f);
  if (y > hill + 4) return Color(0.2f, 0.45f, 0.3f);
  if (y > hill) return Color(0.3f, 0.62f, 0.38f);
  if (y < 5) return Color(0.45f, 0.35f, 0.75f);
  if (y < 10) return Color(0.85f, 0.45f, 0.6f);
  return Color(0.98f, 0.62f, 0.45f);
}

/// The wax mini-game: a jar of warm wax with a spatula.
Color WaxJar(int x, int y) {
  const Color background(0.99f, 0.93f, 0.88f);
  // Spatula: a stick leaning out of the jar.
  if (x >= 14 && x <= 16 && y >= 2 && y <= 12 && std::abs((x - 15) - (12 - y) / 6) <= 1) return Color(0.82f, 0.66f, 0.45f);
  if (y >= 9 && y <= 21 && x >= 5 && x <= 18) {
    if (y == 9 || y == 21 || x == 5 || x == 18) return Color(0.55f, 0.4f, 0.55f);
    if (y <= 12) return Color(0.98f, 0.78f, 0.3f);  // wax surface
    return Color(0.95f, 0.62f, 0.2f);
  }
  // A drip down the side.
  if (x == 18 && y >= 12 && y <= 15) return Color(0.95f, 0.62f, 0.2f);
  return background;
}

/// The power-ups: a bomb with a spark, and a rainbow diamond.
Color PowerUps(int x, int y) {
  const Color background(0.94f, 0.93f, 0.99f);
  if (Distance(x + 0.5f, y + 0.5f, 7.5f, 15.0f) < 5.5f) {
    return Distance(x + 0.5f, y + 0.5f, 6.0f, 13.5f) < 1.6f ? Color(0.55f, 0.55f, 0.65f) : Color(0.2f, 0.2f, 0.27f);
  }
  if (x >= 10 && x <= 11 && y >= 7 && y <= 9) return Color(0.5f, 0.4f, 0.3f);  // fuse
  if (Distance(x + 0.5f, y + 0.5f, 12.5f, 6.0f) < 1.5f) return Color(1.0f, 0.8f, 0.2f);  // spark
  const int dx = std::abs(x - 17);
  const int top = 8;
  if (y >= top && y <= top + 12 && dx <= std::min(y - top + 1, (top + 12 - y) / 2 + 1) && dx <= 5) {
    const Color bands[] = {Color(0.95f, 0.3f, 0.35f), Color(1.0f, 0.65f, 0.2f), Color(0.98f, 0.9f, 0.3f),
                           Color(0.35f, 0.8f, 0.45f), Color(0.3f, 0.55f, 0.95f), Color(0.6f, 0.4f, 0.9f)};
    return bands[std::clamp((y - top) / 2, 0, 5)];
  }
  return background;
}

}  // namespace

const std::vector<VexaHouseAd>& VexaHouseAds() {
  static const std::vector<VexaHouseAd> ads = {
      {TrNoop("Your photo as a painting"), TrNoop("Take a picture and turn it into diamonds of its own colours."),
       Color(0.93f, 0.36f, 0.52f), Draw("house_ad_photo", Sunset), kFeaturePhoto},
      {TrNoop("Try the wax mini-game"), TrNoop("Warm wax, a steady hand and one satisfying pull."), Color(0.95f, 0.6f, 0.2f),
       Draw("house_ad_wax", WaxJar), kFeatureWax},
      {TrNoop("Power up your painting"), TrNoop("A bomb fills a whole patch; a rainbow diamond paints every colour."),
       Color(0.45f, 0.4f, 0.9f), Draw("house_ad_powerups", PowerUps), kFeaturePowerUps},
  };
  return ads;
}

}  // namespace facet
