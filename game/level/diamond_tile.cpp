/*
 * Takes one canvas cell from unfilled to filled. SetColor fixes its colour, symbol and grid
 * position; while the cell is unfilled, label, marker and hit box are made on demand from the
 * shared parts record. SetGameObject then attaches the gem, counts the tile down on its canvas and
 * destroys those parts. The canvas, found through the bound section or else the scene, also
 * supplies the particle pool, the sparkle and the effect manager. SetColor has to run before
 * SetGameObject, which uses the tile's colour for the gem's material and for the count change it
 * raises.
 */
#include "game/level/diamond_tile.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween.h"
#include "game/level/canvas_palette.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/gem_sparkle.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/ground/particle_asset_pool.h"

namespace facet {
namespace {

DiamondTexture* SceneCanvas() {
  // The canvas exists once per scene; the lookup is cached per runtime frame of objects.
  static engine::Ref<DiamondTexture> cached;
  // The search runs only while the reference is empty, so a scene without a canvas is searched
  // again at each call.
  if (!cached) cached = engine::FindFirstObjectOfType<DiamondTexture>();
  return cached.Get();
}

}  // namespace

namespace {

/// Dark symbols on light colours, light ones on dark colours (the background shows the pixel).
engine::Color SymbolColorOn(const engine::Color& c) {
  // A grey value of exactly 0.5 counts as dark and gets the light symbol.
  return c.Grayscale() > 0.5f ? engine::Color(0.08f, 0.08f, 0.12f, 1.0f) : engine::Color(0.98f, 0.98f, 0.98f, 1.0f);
}

}  // namespace

void DiamondTile::SetColor(const engine::Color& c, int x, int y) {
  // Alpha is dropped before the lookup, so the incoming alpha can't influence the symbol or,
  // later, the material.
  color = engine::Color(c.r, c.g, c.b, 1.0f);
  symbol_ = GetCharFromColor(color).front();
  // Only an existing label is refreshed; one made later picks up symbol and colour in Label().
  if (engine::TextLabel* label = text.Get()) {
    label->SetText(std::string(1, symbol_));
    label->SetColor(SymbolColorOn(color));
  }
  x_ = x;
  y_ = y;
  SetHighlight(false);
}

engine::TextLabel& DiamondTile::Label() {
  if (engine::TextLabel* label = text.Get()) return *label;
  // A tile without a parts record falls back on the struct's defaults: bold, size 0.06.
  static const DiamondTileParts kDefaultParts;
  const DiamondTileParts& look = parts ? *parts : kDefaultParts;
  auto* label = gameObject().AddComponent<engine::TextLabel>(std::string(1, symbol_));
  label->SetFontSize(look.labelFontSize);
  label->SetBold(look.labelBold);
  label->SetAlignment(engine::TextAlign::Center, engine::TextVerticalAlign::Middle);
  label->SetColor(SymbolColorOn(color));
  label->SetVisible(false);
  text = label;
  return *label;
}

void DiamondTile::ShowText() {
  // Without a label or a symbol there is nothing to show, and Label() would otherwise be made with
  // a zero character.
  if (diamond || (!text && !symbol_)) return;
  Label().SetVisible(true);
}

void DiamondTile::HideText() {
  if (engine::TextLabel* label = text.Get()) label->SetVisible(false);
}

void DiamondTile::SetHighlight(bool enabled) {
  const bool show = enabled && !diamond;
  // Hiding never makes a marker, so SetColor can call this on every tile without creating objects.
  if (show && !highlight && parts && parts->prefab_Highlight)
    highlight = parts->prefab_Highlight.Instantiate(&transform());
  if (engine::GameObject* marker = highlight.Get()) marker->SetActive(show);
}

void DiamondTile::EnableHitTest() {
  if (diamond) return;
  // A shape found here is reused, which keeps repeated calls from stacking boxes on the tile.
  if (auto* shape = gameObject().GetComponentInChildren<engine::Collider>(true)) {
    shape->SetEnabled(true);
  } else if (parts && parts->hitBoxSize != engine::Vec3(0.0f)) {
    gameObject().AddComponent<engine::BoxCollider>(parts->hitBoxSize);
  }
}

void DiamondTile::ReleaseEmptyParts() {
  if (engine::TextLabel* label = text.Get()) engine::GameObject::Destroy(label);
  if (engine::GameObject* marker = highlight.Get()) engine::GameObject::Destroy(marker);
  // This looks on the tile's own object, whereas SetGameObject also turns off a shape found on a
  // child.
  if (auto* shape = gameObject().GetComponent<engine::Collider>()) engine::GameObject::Destroy(shape);
}

void DiamondTile::BindToSection(DiamondSection* section) { section_ = section; }

void DiamondTile::SetGameObject(engine::GameObject* o, bool finalize, bool isAutofilling) {
  if (!o) {
    engine::log::Warning("Tile " + gameObject().name + " was given no diamond");
    return;
  }
  // Set early because ShowText, SetHighlight and EnableHitTest all test it: from here on none of
  // them makes a new part.
  diamond = o;
  o->transform().SetParent(&transform(), true);
  o->transform().SetLocalPosition(engine::Vec3(0.0f));
  if (auto* renderer = o->GetComponentInChildren<engine::MeshRenderer>(true)) {
    // The gem's current material serves as the base if this colour has no shared material yet.
    renderer->SetMaterial(GetMaterialForColor(color, renderer->material()));
    renderer->receiveShadows = true;
  }
  finalized_ = true;
  if (auto* shape = gameObject().GetComponentInChildren<engine::Collider>(true)) shape->SetEnabled(false);
  int remaining = 0;
  DiamondTexture* canvas = Canvas();
  // The count drops even when `finalize` is false; only the notification below is held back.
  if (canvas) remaining = canvas->DecrementColorCount(this);
  // Read after parenting, since the scale is relative to the tile. ShowDiamond returns to this
  // value.
  diamondScale = o->transform().localScale();
  SetHighlight(false);
  // Autofilling still raises the count change but skips burst and sparkle; without `finalize` all
  // three are skipped.
  if (finalize) {
    if (canvas) canvas->RaiseColorCountChanged(color, remaining, this);
    if (!isAutofilling && parts) PlayBurst(parts->prefab_particleDiamondAdded, transform().position(), color);
    if (!isAutofilling && canvas)
      if (GemSparkle* sparkle = canvas->sparkle.Get()) sparkle->Play(*o);
  }
  HideText();
  ReleaseEmptyParts();
}

void DiamondTile::HideDiamond() {
  engine::GameObject* d = diamond.Get();
  if (!d) return;
  // The random delay keeps neighbouring gems from shrinking in step. With a delay of 0.4 s the gem
  // is gone at 0.65 s; the latest end is 1.25 s.
  engine::Tweens()
      .Scale(&d->transform(), engine::Vec3(0.0f), 0.25f)
      .SetDelay(engine::Rand().Range(0.0f, 1.0f))
      .SetEase(engine::EaseType::InOutBounce);
}

void DiamondTile::ShowDiamond() {
  engine::GameObject* d = diamond.Get();
  if (!d) return;
  // HideDiamond leaves the scale at zero, so the size to grow back to has to come from the saved
  // diamondScale.
  engine::Tweens().Scale(&d->transform(), diamondScale, 0.2f).SetEase(engine::EaseType::InOutBounce);
}

void DiamondTile::PlayCompletion() {
  if (parts) PlayBurst(parts->prefab_particleCompleted, transform().position(), color);
  if (DiamondTexture* canvas = Canvas())
    if (DiamondEffectManager* effects = canvas->effects.Get()) effects->PlayEffect(DiamondEffectType::Tile_Celebration);
}

// The result can be null when neither the section nor the scene has a canvas, so callers test it.
DiamondTexture* DiamondTile::Canvas() const {
  if (section_)
    if (DiamondTexture* canvas = section_->canvas.Get()) return canvas;
  return SceneCanvas();
}

void DiamondTile::PlayBurst(const engine::Template& prefab, const engine::Vec3& position, const engine::Color& color) {
  if (!prefab) return;
  DiamondTexture* canvas = Canvas();
  ParticleAssetPool* pool = canvas ? canvas->particlePool.Get() : nullptr;
  engine::GameObject* effect = pool ? pool->InstantiateObject(prefab) : prefab.Instantiate();
  if (!effect) return;
  // Every burst in the effect is tinted before Play, so that the first particles already have the
  // tile's colour.
  for (engine::ParticleBurst* burst : effect->GetComponentsInChildren<engine::ParticleBurst>(true))
    burst->startColor = color;
  effect->transform().SetPosition(position);
  if (auto* burst = effect->GetComponent<engine::ParticleBurst>()) burst->Play(true);
}

void DiamondTile::InitSymbols() { CanvasPalette::ResetSymbols(); }

std::string DiamondTile::GetCharFromColor(const engine::Color& c) { return std::string(1, CanvasPalette::SymbolOf(c)); }

engine::MaterialPtr DiamondTile::GetMaterialForColor(const engine::Color& c, const engine::MaterialPtr& baseMat) {
  return CanvasPalette::MaterialFor(c, baseMat);
}

void DiamondTile::ClearMaterials() { CanvasPalette::ClearMaterials(); }

size_t DiamondTile::MaterialCount() { return CanvasPalette::MaterialCount(); }

}  // namespace facet
