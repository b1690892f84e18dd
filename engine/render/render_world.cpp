/*
 * Keeps the lists of what is drawn and stepped, and implements the small components that join
 * them. A component looks up its world in OnEnable and remembers it, so OnDisable leaves the same
 * world even if the current runtime has changed. Mesh renderers additionally feed an optional
 * change log: joins, leaves and edits are appended in order until TakeMeshChanges empties it.
 * Labels only bump their own revision when edited, so their readers have to compare numbers.
 */
#include "engine/render/render_world.h"

#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/text_label.h"

namespace engine {

namespace {
// Runs `fn` on every entry present when the loop starts; entries may join or leave meanwhile
// (joiners wait for the next frame, leavers are skipped).
template <class T, class Fn>
void ForEachLive(detail::RenderList<T>& list, Fn fn) {
  ++list.iterating;
  const size_t n = list.RawSize();
  // The size is read again on each turn in case the list has shrunk below n; an empty slot reads
  // as null and is passed over.
  for (size_t i = 0; i < n && i < list.RawSize(); ++i)
    if (T* item = list.RawAt(i)) fn(*item);
  --list.iterating;
}
}  // namespace

RenderWorld::RenderWorld(Runtime&) {}
RenderWorld::RenderWorld() = default;
RenderWorld::~RenderWorld() = default;

const std::vector<MeshRenderer*>& RenderWorld::renderers() { return renderers_.Items(); }
const std::vector<TextLabel*>& RenderWorld::labels() { return labels_.Items(); }
const std::vector<LineRenderer*>& RenderWorld::lines() { return lines_.Items(); }
const std::vector<ParticleBurst*>& RenderWorld::particleSystems() { return particles_.Items(); }
const std::vector<Light*>& RenderWorld::lights() { return lights_.Items(); }
const std::vector<Animator*>& RenderWorld::animators() { return animators_.Items(); }

uint64_t RenderWorld::renderersRevision() const { return renderers_.revision(); }
uint64_t RenderWorld::labelsRevision() const { return labels_.revision(); }
uint64_t RenderWorld::linesRevision() const { return lines_.revision(); }
uint64_t RenderWorld::particleSystemsRevision() const { return particles_.revision(); }
uint64_t RenderWorld::lightsRevision() const { return lights_.revision(); }

void RenderWorld::Add(MeshRenderer* c) {
  // The revision tells whether the list really changed, so an Add without effect leaves no Joined
  // entry.
  const uint64_t before = renderers_.revision();
  renderers_.Add(c);
  if (recordMeshChanges_ && renderers_.revision() != before) meshChanges_.push_back({c, MeshRendererChange::Kind::Joined});
}
void RenderWorld::Remove(MeshRenderer* c) {
  const uint64_t before = renderers_.revision();
  renderers_.Remove(c);
  // The log holds bare pointers and keeps no renderer alive, so a Left entry can outlast its
  // object.
  if (recordMeshChanges_ && renderers_.revision() != before) meshChanges_.push_back({c, MeshRendererChange::Kind::Left});
}
// Switching either way empties the log. Renderers that joined earlier are not reported, so a new
// reader must start from renderers().
void RenderWorld::RecordMeshChanges(bool on) {
  recordMeshChanges_ = on;
  meshChanges_.clear();
}
// Appends to what the caller already has in `out`, then empties the log, so a change is handed
// over once.
void RenderWorld::TakeMeshChanges(std::vector<MeshRendererChange>& out) {
  out.insert(out.end(), meshChanges_.begin(), meshChanges_.end());
  meshChanges_.clear();
}
// Entries are not merged: SetMesh followed by SetTint logs the same renderer twice.
void RenderWorld::NoteChanged(MeshRenderer* c) {
  if (recordMeshChanges_) meshChanges_.push_back({c, MeshRendererChange::Kind::Changed});
}
void RenderWorld::Add(TextLabel* c) { labels_.Add(c); }
void RenderWorld::Remove(TextLabel* c) { labels_.Remove(c); }
void RenderWorld::Add(LineRenderer* c) { lines_.Add(c); }
void RenderWorld::Remove(LineRenderer* c) { lines_.Remove(c); }
void RenderWorld::Add(ParticleBurst* c) { particles_.Add(c); }
void RenderWorld::Remove(ParticleBurst* c) { particles_.Remove(c); }
void RenderWorld::Add(Light* c) { lights_.Add(c); }
void RenderWorld::Remove(Light* c) { lights_.Remove(c); }
void RenderWorld::Add(Animator* c) { animators_.Add(c); }
void RenderWorld::Remove(Animator* c) { animators_.Remove(c); }

// With several directional lights the first in list order wins; with none the result is null.
Light* RenderWorld::MainLight() {
  for (Light* l : lights())
    if (l->type == LightType::Directional) return l;
  return nullptr;
}

void RenderWorld::Advance(float deltaTime, float /*unscaledDeltaTime*/) {
  // Animators go first, so particles emitted in this call start from the transforms as the
  // animators left them.
  ForEachLive(animators_, [deltaTime](Animator& a) { a.Step(deltaTime); });
  ForEachLive(particles_, [deltaTime](ParticleBurst& p) { p.Simulate(deltaTime); });
}

RenderWorld& Render() {
  if (Runtime* rt = Runtime::Current()) return rt->Get<RenderWorld>();
  // Without a current runtime, callers share this one world for the rest of the process.
  static RenderWorld fallback;
  return fallback;
}

RenderWorld* FindRenderWorld() {
  if (Runtime* rt = Runtime::Current()) return rt->Find<RenderWorld>();
  // With no runtime current, this gives the same fallback world as Render().
  return &Render();
}

// --- simple components ----------------------------------------------------------------------

MeshRenderer::MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh_(std::move(m)) {
  // A null material leaves the list empty, whereas SetMaterial(nullptr) makes a list of one null
  // entry.
  if (mat) {
    material_ = std::move(mat);
    oneMaterial_ = true;
  }
}

void MeshRenderer::SetMesh(MeshPtr m) {
  mesh_ = std::move(m);
  Touch();
}

const MaterialPtr& MeshRenderer::material() const {
  // The method returns a reference, so the null for an empty list needs an object that outlives
  // the call.
  static const MaterialPtr none;
  if (moreMaterials_) return moreMaterials_->empty() ? none : moreMaterials_->front();
  return material_;
}

// The span points into this component's own storage; fetch it again after SetMaterial or
// SetMaterials.
std::span<const MaterialPtr> MeshRenderer::materials() const {
  if (moreMaterials_) return *moreMaterials_;
  return oneMaterial_ ? std::span<const MaterialPtr>(&material_, 1) : std::span<const MaterialPtr>();
}

void MeshRenderer::SetMaterial(MaterialPtr m) {
  // Only the first entry changes: {A, B} with C set becomes {C, B}. An empty heap list is dropped
  // in favour of the in-place slot, since the getters look at moreMaterials_ first.
  if (moreMaterials_ && !moreMaterials_->empty()) {
    moreMaterials_->front() = std::move(m);
  } else {
    moreMaterials_.reset();
    material_ = std::move(m);
    oneMaterial_ = true;
  }
  Touch();
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> list) {
  if (list.size() == 1) {
    moreMaterials_.reset();
    material_ = std::move(list.front());
    oneMaterial_ = true;
  } else {
    // Lists of no or several entries land here. The in-place slot is cleared so that it does not
    // keep an old material alive.
    material_.reset();
    oneMaterial_ = false;
    moreMaterials_ = std::make_unique<std::vector<MaterialPtr>>(std::move(list));
  }
  Touch();
}

void MeshRenderer::SetTint(const Color& c) {
  tint_ = c;
  Touch();
}

void MeshRenderer::ClearTint() {
  tint_.reset();
  Touch();
}

void MeshRenderer::SetLod(MeshPtr low, float distance) {
  lodMesh_ = std::move(low);
  lodDistance_ = distance;
  Touch();
}

const MeshPtr& MeshRenderer::MeshForDistance(float distance) const {
  // The comparison is strict: with lodDistance 10, a camera at exactly 10 still gets the full mesh
  // and one at 10.1 the low one.
  if (lodMesh_ && lodDistance_ > 0.0f && distance > lodDistance_) return lodMesh_;
  return mesh_;
}

Bounds MeshRenderer::worldBounds() const {
  const Transform& t = transform();
  return mesh_ ? TransformBounds(mesh_->bounds(), t.localToWorldMatrix()) : Bounds{t.position(), Vec3(0.0f)};
}

// The revision counts edits made while disabled too, but the world hears of them only while the
// renderer is enabled; enabling it later logs a Joined entry instead.
void MeshRenderer::Touch() {
  ++revision_;
  if (world_) world_->NoteChanged(this);
}

void MeshRenderer::OnEnable() {
  world_ = &Render();
  world_->Add(this);
}
void MeshRenderer::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

void TextLabel::SetText(std::string t) {
  // Setting the same text every frame leaves the revision alone, so readers see no change. The
  // colour, size, alignment and bold setters bump it even for an equal value.
  if (t == text_) return;
  text_ = std::move(t);
  ++revision_;
}
void TextLabel::SetColor(const Color& c) {
  color_ = c;
  ++revision_;
}
void TextLabel::SetFontSize(float s) {
  fontSize_ = s;
  ++revision_;
}
void TextLabel::SetAlignment(TextAlign h, TextVerticalAlign v) {
  align_ = h;
  valign_ = v;
  ++revision_;
}
void TextLabel::SetBold(bool b) {
  bold_ = b;
  ++revision_;
}
// A hidden label stays in labels(); only its flag and revision change, so readers must check the
// flag.
void TextLabel::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  ++revision_;
}
void TextLabel::OnEnable() {
  world_ = &Render();
  world_->Add(this);
}
void TextLabel::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

Vec3 Light::direction() const { return transform().forward(); }
void Light::OnEnable() {
  world_ = &Render();
  world_->Add(this);
}
void Light::OnDisable() {
  if (world_) world_->Remove(this);
  // Once cleared, a repeated OnDisable does nothing.
  world_ = nullptr;
}

}  // namespace engine
