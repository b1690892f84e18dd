/*
 * Runs one section of the picture: it counts tiles per colour, peels off the cover, drives
 * highlights and answers geometry queries for the camera and tile picking. Tiles are added first,
 * then Initialize measures them, places the section and sizes the cover. A tap or Choose goes
 * through PeelSection to Activate, whose coroutine lifts the cover after a delay and tells the
 * owning canvas that the section has started. FillSection skips that path and uncovers at once.
 * Progress is read from colorCount, which falls as colours are decremented, while maxColorCount
 * keeps the starting totals.
 */
#include "game/level/diamond_section.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/services/ground/debug_controls.h"
#include "game/services/ground/diamond_effect_manager.h"

namespace facet {
namespace {

std::string ColorText(const engine::Color& c) {
  return fmt::format("RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
}

}  // namespace

// --- OrderedColorCount ---------------------------------------------------------------------------

int* OrderedColorCount::Find(const engine::Color& c) {
  for (auto& e : entries_)
    if (e.first == c) return &e.second;
  return nullptr;
}

const int* OrderedColorCount::Find(const engine::Color& c) const {
  for (const auto& e : entries_)
    if (e.first == c) return &e.second;
  return nullptr;
}

// A missing colour is appended with count 0, so entries_ keeps the order in which colours were
// first seen, and GetPalette returns them in that order.
int& OrderedColorCount::operator[](const engine::Color& c) {
  if (int* v = Find(c)) return *v;
  entries_.emplace_back(c, 0);
  return entries_.back().second;
}

// --- construction --------------------------------------------------------------------------------

void DiamondSection::AddTile(DiamondTile* tile) {
  // Both counts rise together here; only colorCount is lowered later. Add all tiles before the
  // first GetDimensions call, because the bounds are cached and a later tile would not widen them.
  tiles.push_back(tile);
  tile->BindToSection(this);
  ++maxColorCount[tile->color];
  ++colorCount[tile->color];
}

void DiamondSection::Initialize(float scale, float yPos, int id) {
  // The overlay's alpha must be read before StopHighlight below, which fades the material back to
  // initAlpha.
  if (engine::MeshRenderer* overlay = highlight.Get(); overlay && overlay->material())
    initAlpha = overlay->material()->alpha();
  tileScale = scale;
  const engine::Bounds box = GetDimensions(scale);
  transform().SetPosition(box.center + engine::Vec3(0.0f, yPos, 0.0f));
  SetScale(box.extents.x, box.extents.z);
  StopHighlight();
  sectionID = id;
}

void DiamondSection::SetScale(float x, float z) {
  // Initialize passes half sizes (extents), so a section 4 units wide gives the cover an x scale
  // of scaleMagnitude * 2.
  if (engine::Transform* cover = transform_Cover.Get())
    cover->SetLocalScale(engine::Vec3(scaleMagnitude * x, 0.1f, scaleMagnitude * z));
}

DiamondEffectManager* DiamondSection::Effects() const {
  const DiamondTexture* owner = canvas.Get();
  return owner ? owner->effects.Get() : nullptr;
}

// Places a model on each tile with a scale varied by up to 15% and a turn of up to 10 degrees
// either way. The first tile without a usable model ends the loop, but the cover is still lifted.
void DiamondSection::FillSection() {
  DiamondTexture* owner = canvas.Get();
  for (DiamondTile* tile : tiles) {
    const engine::Template* model = owner ? &owner->DiamondFor(tile->color) : nullptr;
    if (!model || !*model) {
      engine::log::Error("No diamond model for the tiles of section " + std::to_string(sectionID));
      break;
    }
    engine::GameObject* clone = model->Instantiate();
    engine::Transform& t = clone->transform();
    t.SetLocalScale(t.localScale() * engine::Rand().Range(0.85f, 1.15f));
    t.SetRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.0f, engine::Rand().Range(-10.0f, 10.0f), 0.0f)));
    tile->SetGameObject(clone, true, true);
  }
  UncoverSection();
}

// Returns how many tiles of the colour remain after this one. An unknown colour also gives 0, with
// a warning, so 0 alone does not prove that a colour was just finished.
int DiamondSection::DecrementColorCount(const engine::Color& c) {
  if (int* count = colorCount.Find(c)) return --*count;
  engine::log::Warning("No color in section dictionary! " + std::to_string(sectionID) + " " + ColorText(c));
  return 0;
}

// --- game controller -----------------------------------------------------------------------------

void DiamondSection::StartHighlight() {
  engine::MeshRenderer* overlay = highlight.Get();
  if (!overlay || !overlay->material()) return;
  overlay->SetEnabled(true);
  // The previous tween may still be restoring the alpha; it has to end before the looping fade
  // takes over the same material. The random delay keeps sections started together from pulsing in
  // step.
  highlightTween_.Kill();
  const engine::MaterialPtr& m = overlay->material();
  highlightTween_ = engine::Tweens()
                        .TweenAlpha(m, [](engine::Material& mat) { return mat.color(); },
                                    [](engine::Material& mat, engine::Color c) { mat.SetAlpha(c.a); }, 0.0f, 1.0f)
                        .SetDelay(engine::Rand().Range(0.0f, 0.2f))
                        .SetEase(engine::EaseType::InOutQuad)
                        .SetLoops(-1, engine::LoopType::Yoyo);
}

void DiamondSection::StopHighlight() {
  engine::MeshRenderer* overlay = highlight.Get();
  if (!overlay) return;
  // The looping fade ends here too, so that it does not fight the return to initAlpha.
  highlightTween_.Kill();
  // The overlay disappears at once; the short tween only resets the hidden material, so that the
  // next StartHighlight fades from initAlpha.
  overlay->SetEnabled(false);
  if (const engine::MaterialPtr& m = overlay->material()) {
    highlightTween_ = engine::Tweens().TweenAlpha(
        m, [](engine::Material& mat) { return mat.color(); },
        [](engine::Material& mat, engine::Color c) { mat.SetAlpha(c.a); }, initAlpha, 0.01f);
  }
}

void DiamondSection::Activate(bool automated, bool playAudio) {
  if (engine::Animator* animator = peelAnimator.Get()) animator->SetTrigger("Peel");
  if (playAudio)
    if (DiamondEffectManager* effects = Effects()) effects->PlayEffect(DiamondEffectType::PaperPeel);
  StartRoutine(WaitToActivate(automated, playAudio));
  // Tile texts are shown right away, while hit testing waits for UncoverSection at the end of the
  // coroutine.
  for (DiamondTile* tile : tiles) tile->ShowText();
}

// The wait is 2 seconds with sound and half a second without, whatever `automated` says.
// `automated` only suppresses the section-started event.
engine::Routine DiamondSection::WaitToActivate(bool automated, bool playAudio) {
  co_await engine::WaitForSeconds(playAudio ? 2.0f : 0.5f);
  UncoverSection();
  if (!automated)
    if (DiamondTexture* owner = canvas.Get()) owner->RaiseSectionStarted(this);
}

void DiamondSection::UncoverSection() {
  if (engine::Transform* cover = transform_Cover.Get()) cover->gameObject().SetActive(false);
  for (DiamondTile* tile : tiles) tile->EnableHitTest();
}

// A section without a cover counts as uncovered. One being peeled still counts as covered until
// the delay in WaitToActivate has passed.
bool DiamondSection::IsCovered() const {
  const engine::Transform* cover = transform_Cover.Get();
  return cover && cover->gameObject().activeSelf();
}

void DiamondSection::SetHighlight(engine::Color c) {
  // Alpha is forced to 1 before both the repeat check and the tile comparison, so two requests
  // that differ only in alpha are the same highlight.
  c.a = 1.0f;
  if (c == currentHighlight) return;
  currentHighlight = c;
  if (DiamondEffectManager* effects = Effects()) effects->BeginHighlight(c);
  for (DiamondTile* tile : tiles) tile->SetHighlight(tile->color == c);
}

void DiamondSection::StopTileHighlight() {
  // Resetting to nullColor lets SetHighlight accept the same colour again instead of returning
  // early.
  currentHighlight = nullColor;
  if (DiamondEffectManager* effects = Effects()) effects->EndHighlight();
  for (DiamondTile* tile : tiles) tile->SetHighlight(false);
}

// --- queries -------------------------------------------------------------------------------------

int DiamondSection::GetColorCount(const engine::Color& color) const {
  const int* count = colorCount.Find(color);
  return count ? *count : 0;
}

int DiamondSection::GetMaxColorCount(const engine::Color& color) const {
  const int* count = maxColorCount.Find(color);
  // Unlike GetColorCount, which quietly gives 0, asking here for a colour the section never had is
  // logged as an error.
  if (!count) {
    engine::log::Error("Section " + std::to_string(sectionID) + " has no tile of colour " + ColorText(color));
    return 0;
  }
  return *count;
}

// With 20 tiles and 5 still to place this gives 1 - 5/20 = 0.75. An empty section gives 0, which
// avoids dividing by zero, although IsCompleted returns true for it.
float DiamondSection::GetCompletion() const {
  if (tiles.empty()) return 0.0f;
  int left = 0;
  for (const auto& e : colorCount.entries()) left += e.second;
  return 1.0f - static_cast<float>(left) / static_cast<float>(tiles.size());
}

bool DiamondSection::IsCompleted() const {
  for (const auto& e : colorCount.entries())
    if (e.second > 0) return false;
  return true;
}

// Finished colours stay in the palette, since their entries remain at count 0.
std::vector<engine::Color> DiamondSection::GetPalette() const {
  std::vector<engine::Color> palette;
  palette.reserve(colorCount.size());
  for (const auto& e : colorCount.entries()) palette.push_back(e.first);
  return palette;
}

engine::Bounds DiamondSection::GetDimensions(float scale) {
  // The first successful measurement is final: later calls ignore `scale` and any tile movement. A
  // call without tiles leaves `initialized` false, so measuring is tried again next time.
  if (initialized) return cachedBound;
  if (tiles.empty()) {
    engine::log::Error("Section " + std::to_string(sectionID) + " has no tiles to measure");
    return cachedBound;
  }
  engine::Vec3 lo = tiles.front()->transform().position();
  engine::Vec3 hi = lo;
  for (DiamondTile* tile : tiles) {
    const engine::Vec3 p = tile->transform().position();
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Positions are tile centres, so half a tile is added on each side. Tiles at x = 0 to 3 with
  // scale 1 span -0.5 to 3.5, giving centre 1.5 and extent 2.
  const engine::Vec3 pad(scale / 2.0f, 0.0f, scale / 2.0f);
  lo -= pad;
  hi += pad;
  cachedBound.center = (lo + hi) * 0.5f;
  cachedBound.extents = (hi - lo) * 0.5f;
  initialized = true;
  return cachedBound;
}

void DiamondSection::GetCameraBinds(engine::Vec3& left, engine::Vec3& right, engine::Vec3& center,
                                    engine::Vec3& top, engine::Vec3& bottom) {
  const engine::Bounds b = GetDimensions(tileScale);
  const float s = tileScale;
  const engine::Vec3 lo = b.Min();
  const engine::Vec3 hi = b.Max();
  // The centre is shifted towards +z by 36% of the half depth. Note that `left` lies beyond the
  // largest x and `right` beyond the smallest: for x from -0.5 to 3.5 and tileScale 1, they are at
  // 7.5 and -4.5.
  center = b.center + engine::Vec3(0.0f, 0.0f, 0.36f * b.extents.z);
  left = engine::Vec3(hi.x + 4.0f * s, lo.y, hi.z);
  right = engine::Vec3(lo.x - 4.0f * s, lo.y, hi.z);
  top = engine::Vec3(center.x, hi.y, hi.z + 0.3f * b.extents.z);
  bottom = engine::Vec3(center.x, lo.y, lo.z - 0.3f * b.extents.z);
}

// Returns tiles that hold no diamond yet, nearest first, with the radius inclusive. `tile` itself
// leads at distance 0 if it belongs here and is still empty. The stable sort keeps equally distant
// tiles in section order.
std::vector<DiamondTile*> DiamondSection::GetTilesInRadius(DiamondTile* tile, float radius) const {
  std::vector<std::pair<float, DiamondTile*>> found;
  if (!tile) return {};
  const engine::Vec3 p = tile->transform().position();
  for (DiamondTile* t : tiles) {
    if (t->diamond) continue;
    const float d = glm::distance(t->transform().position(), p);
    if (d <= radius) found.emplace_back(d, t);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<DiamondTile*> out;
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

DiamondTile* DiamondSection::GetCenterTile() {
  if (tiles.empty()) return nullptr;
  const engine::Vec3 c = GetDimensions(tileScale).center;
  DiamondTile* best = nullptr;
  float bestDistance = 0.0f;
  for (DiamondTile* t : tiles) {
    const float d = glm::distance(t->transform().position(), c);
    // The strict comparison lets the earlier tile win a tie: in a row at x = 0 to 3 the centre is
    // 1.5, and whichever of tiles 1 and 2 is listed first is returned.
    if (!best || d < bestDistance) {
      best = t;
      bestDistance = d;
    }
  }
  return best;
}

// --- tap to choose -------------------------------------------------------------------------------

DiamondSection* DiamondSection::SectionUnderPointerThisFrame() {
  // Every section asks in the same frame; the first one casts the ray and the rest reuse it.
  static int64_t frame = -1;
  // The runtime is part of the cache key because a new runtime could reach the same frame number
  // and would otherwise receive the old hit.
  static const void* runtime = nullptr;
  static engine::Ref<DiamondSection> hit;
  const int64_t now = engine::GetTime().frameCount;
  if (frame == now && runtime == engine::Runtime::Current()) return hit.Get();
  // The key is stored and the hit cleared before the early returns, so a miss or a pointer over
  // the UI is also remembered as null for the rest of the frame.
  frame = now;
  runtime = engine::Runtime::Current();
  hit.Reset();
  const engine::Vec2 pointer = engine::GetInput().pointerPosition();
  if (engine::Ui().IsPointerOverUi(pointer)) return nullptr;
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return nullptr;
  if (auto result = engine::Physics().Raycast(camera->ScreenPointToRay(pointer)))
    hit = result->gameObject().GetComponentInParent<DiamondSection>();
  return hit.Get();
}

void DiamondSection::Update() {
  engine::Input& input = engine::GetInput();
  // The debug key peels without RaiseSectionChosen and without asking whether choosing is open.
  if (DebugControls::Enabled() && input.GetKeyDown(engine::Key::Z)) Activate(false, true);
  if (!input.GetPointerDown()) return;
  const DiamondTexture* owner = canvas.Get();
  if (!owner || !owner->SectionChoiceOpen()) return;
  if (SectionUnderPointerThisFrame() == this) PeelSection();
}

// Lets code choose a section without a tap; false means nothing was changed.
bool DiamondSection::Choose() {
  const DiamondTexture* owner = canvas.Get();
  if (!owner || !owner->SectionChoiceOpen() || !IsCovered()) return false;
  PeelSection();
  return true;
}

void DiamondSection::PeelSection() {
  DiamondTexture* owner = canvas.Get();
  if (!owner) return;
  // The canvas hears of the choice before the peel begins; the section-started event follows about
  // 2 seconds later, from WaitToActivate.
  owner->RaiseSectionChosen(this);
  Activate(false, true);
}

}  // namespace facet
