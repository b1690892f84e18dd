#pragma once
// The render world: the lists of everything the renderer draws, kept up to date by the
// components themselves so that a frame never scans every scene object.
//
// - MeshRenderer, TextLabel, LineRenderer, ParticleBurst, Light and Animator join their list when
//   they become enabled and active in the hierarchy (OnEnable) and leave it when they stop being
//   so (OnDisable, which also runs before destruction). Lists keep the order in which the
//   components joined; nothing in a list is ever a dangling pointer.
// - Advance (frame step 5): animators first (they may move objects), then particle simulation.
//   Particle stop notices are sent from here.
// - The renderer reads the lists once per frame after the frame's logic (driver Present). Each
//   list has a revision that changes whenever something joins or leaves (batch caches key on it).
//
//   auto& world = engine::Render();
//   for (engine::MeshRenderer* r : world.renderers()) { ... }
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"

namespace engine {

class MeshRenderer;
class TextLabel;
class LineRenderer;
class ParticleBurst;
class Light;
class Animator;

/// A mesh renderer joining or leaving the list, or changing its revision (see
/// RenderWorld::RecordMeshChanges).
struct MeshRendererChange {
  enum class Kind : uint8_t { Joined, Left, Changed };
  /// A renderer that left may have been destroyed since: use the pointer only as a key unless a
  /// later Joined or Changed entry names it again.
  MeshRenderer* renderer = nullptr;
  Kind kind = Kind::Joined;
};

/// Scene-wide lighting settings.
struct RenderSettings {
  /// Light added to every lit surface regardless of direction.
  /// Linear light from the sky, added to every lit surface (a faint blue).
  Color ambientColor = Color(0.24f, 0.25f, 0.28f, 1.0f);
  float ambientIntensity = 1.0f;
};

namespace detail {
/// Position of a component in its render list (internal).
struct RenderSlot {
  size_t renderSlot = std::numeric_limits<size_t>::max();
};

/// An ordered list with O(1) removal: a leaving entry leaves a hole, and holes are squeezed out
/// (order kept) the next time the list is read while nobody iterates it. A list nobody reads
/// (the animators; the mesh renderers once the renderer follows their change log; every list
/// when nothing draws) is squeezed too as soon as holes make up half of it, so that entries
/// joining and leaving scene after scene do not pile up holes.
template <class T>
class RenderList {
 public:
  void Add(T* item);
  void Remove(T* item);
  /// The live entries, in joining order (compacted).
  const std::vector<T*>& Items();
  /// Entries including holes (null); safe while entries join or leave during the loop.
  size_t RawSize() const { return items_.size(); }
  T* RawAt(size_t i) const { return items_[i]; }
  size_t Count() const { return items_.size() - holes_; }
  uint64_t revision() const { return revision_; }
  int iterating = 0;

 private:
  /// Squeezes the holes out when they are half of the list or more and nobody iterates it.
  void SqueezeIfSparse() {
    if (iterating == 0 && holes_ > 0 && holes_ * 2 >= items_.size()) Squeeze();
  }
  void Squeeze();

  std::vector<T*> items_;
  std::vector<T*> snapshot_;  ///< compacted copy handed out while the list is being iterated
  size_t holes_ = 0;
  uint64_t revision_ = 0;
};
}  // namespace detail

class RenderWorld : public RuntimeService {
 public:
  explicit RenderWorld(Runtime& runtime);
  /// A world outside any runtime (the fallback of Render()).
  RenderWorld();
  ~RenderWorld() override;

  RenderSettings settings;

  /// Live lists in joining order.
  const std::vector<MeshRenderer*>& renderers();
  const std::vector<TextLabel*>& labels();
  const std::vector<LineRenderer*>& lines();
  const std::vector<ParticleBurst*>& particleSystems();
  const std::vector<Light*>& lights();
  const std::vector<Animator*>& animators();

  /// Change counters of the lists (bumped whenever an entry joins or leaves).
  uint64_t renderersRevision() const;
  uint64_t labelsRevision() const;
  uint64_t linesRevision() const;
  uint64_t particleSystemsRevision() const;
  uint64_t lightsRevision() const;

  /// Change log of the mesh renderers for one consumer (the renderer's cached batches): while on,
  /// every join, leave and revision bump is appended in order; off (the default) logs nothing.
  /// Switching it on starts an empty log (the consumer reads renderers() once to begin with).
  void RecordMeshChanges(bool on);
  bool recordingMeshChanges() const { return recordMeshChanges_; }
  /// Appends the logged changes to `out` and empties the log.
  void TakeMeshChanges(std::vector<MeshRendererChange>& out);
  /// Logs a revision bump of `c` (called by MeshRenderer while it is in the list).
  void NoteChanged(MeshRenderer* c);

  /// The first directional light in the list, or null (the renderer then uses ambient only).
  Light* MainLight();

  /// Advances animators, then particle systems, by `deltaTime` (game time).
  void Advance(float deltaTime, float unscaledDeltaTime) override;

  // Joining and leaving (called by the components).
  void Add(MeshRenderer* c);
  void Remove(MeshRenderer* c);
  void Add(TextLabel* c);
  void Remove(TextLabel* c);
  void Add(LineRenderer* c);
  void Remove(LineRenderer* c);
  void Add(ParticleBurst* c);
  void Remove(ParticleBurst* c);
  void Add(Light* c);
  void Remove(Light* c);
  void Add(Animator* c);
  void Remove(Animator* c);

 private:
  detail::RenderList<MeshRenderer> renderers_;
  detail::RenderList<TextLabel> labels_;
  detail::RenderList<LineRenderer> lines_;
  detail::RenderList<ParticleBurst> particles_;
  detail::RenderList<Light> lights_;
  detail::RenderList<Animator> animators_;
  std::vector<MeshRendererChange> meshChanges_;
  bool recordMeshChanges_ = false;
};

/// The current runtime's render world (made on first use). Without a runtime: a process-wide
/// fallback that nothing advances.
RenderWorld& Render();
/// The current runtime's render world if it exists already, else null (components leaving
/// their lists use this so that shutting down never creates one).
RenderWorld* FindRenderWorld();

// --- RenderList (instantiated in render_world.cpp, where the entry types are complete) ---------------------------------------------------------------------------------
template <class T>
void detail::RenderList<T>::Add(T* item) {
  RenderSlot& slot = *item;
  if (slot.renderSlot < items_.size() && items_[slot.renderSlot] == item) return;
  SqueezeIfSparse();
  slot.renderSlot = items_.size();
  items_.push_back(item);
  ++revision_;
}

template <class T>
void detail::RenderList<T>::Remove(T* item) {
  RenderSlot& slot = *item;
  if (slot.renderSlot >= items_.size() || items_[slot.renderSlot] != item) return;
  items_[slot.renderSlot] = nullptr;
  slot.renderSlot = std::numeric_limits<size_t>::max();
  ++holes_;
  ++revision_;
  SqueezeIfSparse();
}

template <class T>
const std::vector<T*>& detail::RenderList<T>::Items() {
  if (holes_ > 0 && iterating > 0) {
    snapshot_.clear();
    for (T* item : items_)
      if (item) snapshot_.push_back(item);
    return snapshot_;
  }
  if (holes_ > 0) Squeeze();
  return items_;
}

template <class T>
void detail::RenderList<T>::Squeeze() {
  size_t out = 0;
  for (size_t i = 0; i < items_.size(); ++i) {
    T* item = items_[i];
    if (!item) continue;
    static_cast<RenderSlot&>(*item).renderSlot = out;
    items_[out++] = item;
  }
  items_.resize(out);
  holes_ = 0;
}

}  // namespace engine
