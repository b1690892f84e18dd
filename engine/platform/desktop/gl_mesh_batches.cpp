// Cached mesh batches: a record per mesh renderer, kept up to date from the render world's change
// log and a transform feed; simple renderers grouped per (mesh, low-detail mesh, distance,
// material) into batches with instances in cells of a world grid, each batch in its own buffer.
#include "engine/platform/desktop/gl_render_state.h"

#include <cstring>

namespace engine {

using namespace gl;

namespace {

bool IsSimple(const MeshRenderer& r) {
  return r.materials().size() == 1 && r.materials()[0] && r.mesh()->subMeshCount() <= 1 &&
         (!r.lodMesh() || r.lodMesh()->subMeshCount() <= 1);
}
uint64_t CellKey(const Vec3& p, float size) {
  auto axis = [size](float v) {
    const float c = std::clamp(std::floor(v / size), -1048575.0f, 1048575.0f);
    return static_cast<uint64_t>(static_cast<int64_t>(c) + 1048576) & 0x1FFFFF;
  };
  return axis(p.x) | axis(p.y) << 21 | axis(p.z) << 42;
}

}  // namespace

void GlRenderer::State::ResetBatches() {
  for (Batch& b : batches) {
    if (b.buffer) glDeleteBuffers(1, &b.buffer);
    if (b.tex) glDeleteTextures(1, &b.tex);
  }
  batches.clear();
  freeBatches.clear();
  batchIndex.clear();
  records.clear();
  freeRecords.clear();
  byRenderer.clear();
  byTransform.clear();
  loose.clear();
}

void GlRenderer::State::SyncRenderers(RenderWorld& world) {
  if (&world != syncedWorld || !world.recordingMeshChanges()) {
    ++sceneEdits;
    ResetBatches();
    world.RecordMeshChanges(true);
    syncedWorld = &world;
    for (MeshRenderer* r : world.renderers()) AddRecord(r);
    moved.clear();
    feed.Take(moved);  // what moved before now is read already
    moved.clear();
    return;
  }
  changes.clear();
  world.TakeMeshChanges(changes);
  if (!changes.empty()) {
    ++sceneEdits;
    // The last entry for a renderer decides: gone, or (re)read from the live renderer.
    std::unordered_map<MeshRenderer*, MeshRendererChange::Kind> last;
    std::vector<MeshRenderer*> order;
    for (const MeshRendererChange& c : changes) {
      auto [it, added] = last.emplace(c.renderer, c.kind);
      if (added)
        order.push_back(c.renderer);
      else
        it->second = c.kind;
    }
    for (MeshRenderer* r : order) {
      auto it = byRenderer.find(r);
      if (it != byRenderer.end()) RemoveRecord(it->second);
      if (last[r] != MeshRendererChange::Kind::Left) AddRecord(r);
    }
  }
  moved.clear();
  feed.Take(moved);
  if (!moved.empty()) ++sceneEdits;
  for (const Ref<Transform>& ref : moved) {
    Transform* t = ref.Get();
    if (!t) continue;
    // Refreshing may re-register a record (leaving an emptied batch), which edits byTransform:
    // read the ids first.
    refreshIds.clear();
    auto [lo, hi] = byTransform.equal_range(t);
    for (auto it = lo; it != hi; ++it) refreshIds.push_back(it->second);
    for (uint32_t id : refreshIds)
      if (records[id].live && records[id].transform == t) RefreshInstance(id);
  }
  if (!feed.valid()) {
    // No feed slot left: compare every record's world revision instead.
    for (uint32_t id = 0; id < records.size(); ++id)
      if (records[id].live && records[id].worldRevision != records[id].transform->worldRevision()) {
        ++sceneEdits;
        RefreshInstance(id);
      }
  }
  // Edited meshes: bounds change, and a mesh that gained sub-meshes leaves its batch.
  resync.clear();
  for (Batch& b : batches) {
    if (!b.inUse) continue;
    const uint64_t lodRev = b.lod ? b.lod->revision() : 0;
    if (b.meshRevision == b.mesh->revision() && b.lodRevision == lodRev) continue;
    ++sceneEdits;
    b.meshRevision = b.mesh->revision();
    b.lodRevision = lodRev;
    for (Cell& c : b.cells) {
      c.boundsDirty = true;
      resync.insert(resync.end(), c.members.begin(), c.members.end());
    }
    b.boundsDirty = true;
  }
  for (uint32_t id : resync) {
    if (!records[id].live || IsSimple(*records[id].renderer)) continue;
    MeshRenderer* r = records[id].renderer;
    RemoveRecord(id);
    AddRecord(r);
  }
}

void GlRenderer::State::AddRecord(MeshRenderer* r) {
  uint32_t id;
  if (!freeRecords.empty()) {
    id = freeRecords.back();
    freeRecords.pop_back();
  } else {
    id = static_cast<uint32_t>(records.size());
    records.emplace_back();
  }
  Record& rec = records[id];
  rec = Record{};
  rec.renderer = r;
  rec.transform = &r->transform();
  rec.live = true;
  rec.worldRevision = rec.transform->worldRevision();
  byRenderer[r] = id;
  byTransform.emplace(rec.transform, id);
  feed.Watch(*rec.transform);
  if (!r->mesh() || r->materials().empty()) return;  // nothing to draw
  if (!IsSimple(*r)) {
    rec.loose = true;
    rec.slot = static_cast<uint32_t>(loose.size());
    loose.push_back(id);
    return;
  }
  BatchKey key;
  key.mesh = r->mesh()->id();
  key.lod = r->lodMesh() ? r->lodMesh()->id() : 0;
  key.material = r->materials()[0]->id();
  const float lodDistance = r->lodMesh() ? r->lodDistance() : 0.0f;
  std::memcpy(&key.lodBits, &lodDistance, sizeof(float));
  uint32_t bi;
  auto it = batchIndex.find(key);
  if (it != batchIndex.end()) {
    bi = it->second;
  } else {
    if (!freeBatches.empty()) {
      bi = freeBatches.back();
      freeBatches.pop_back();
    } else {
      bi = static_cast<uint32_t>(batches.size());
      batches.emplace_back();
    }
    Batch& b = batches[bi];
    b = Batch{};
    b.key = key;
    b.mesh = r->mesh();
    b.lod = r->lodMesh();
    b.material = r->materials()[0];
    b.lodDistance = lodDistance;
    b.meshRevision = b.mesh->revision();
    b.lodRevision = b.lod ? b.lod->revision() : 0;
    // Cells some eight objects across, measured in the world: a small mesh scaled up or a unit
    // mesh scaled down (a tile a tenth of a unit across) must still give cells that the view can
    // cull and give a detail level one by one. An object shrunk to nothing when the batch forms
    // falls back to its mesh's own size.
    Vec3 size = r->worldBounds().Size();
    if (std::max({size.x, size.y, size.z}) < 1e-4f) size = b.mesh->bounds().Size();
    b.cellSize = 8.0f * std::max({size.x, size.y, size.z, 1e-3f});
    b.inUse = true;
    batchIndex.emplace(key, bi);
  }
  InsertIntoCell(bi, id, InstanceOf(*r, *rec.transform));
}

void GlRenderer::State::InsertIntoCell(uint32_t bi, uint32_t id, const Instance& inst) {
  Batch& b = batches[bi];
  const uint64_t key = CellKey(Vec3(inst.model[3]), b.cellSize);
  auto [it, added] = b.cellIndex.emplace(key, static_cast<uint32_t>(b.cells.size()));
  if (added) {
    b.cells.emplace_back();
    b.cells.back().key = key;
  }
  Cell& c = b.cells[it->second];
  Record& rec = records[id];
  rec.batch = bi;
  rec.cell = it->second;
  rec.slot = static_cast<uint32_t>(c.members.size());
  c.members.push_back(id);
  c.instances.push_back(inst);
  c.boundsDirty = true;
  b.boundsDirty = b.layoutDirty = true;
  ++b.count;
}

void GlRenderer::State::RemoveFromCell(uint32_t id) {
  Record& rec = records[id];
  Batch& b = batches[rec.batch];
  Cell& c = b.cells[rec.cell];
  const uint32_t lastId = c.members.back();
  c.members[rec.slot] = lastId;
  c.instances[rec.slot] = c.instances.back();
  records[lastId].slot = rec.slot;
  c.members.pop_back();
  c.instances.pop_back();
  c.boundsDirty = true;
  b.boundsDirty = b.layoutDirty = true;
  --b.count;
  const uint32_t bi = rec.batch;
  rec.batch = kNone;
  if (b.count == 0) {
    batchIndex.erase(b.key);
    if (b.buffer) glDeleteBuffers(1, &b.buffer);
    if (b.tex) glDeleteTextures(1, &b.tex);
    b = Batch{};
    freeBatches.push_back(bi);
  }
}

void GlRenderer::State::RemoveRecord(uint32_t id) {
  Record& rec = records[id];
  if (rec.batch != kNone) RemoveFromCell(id);
  if (rec.loose) {
    const uint32_t lastId = loose.back();
    loose[rec.slot] = lastId;
    records[lastId].slot = rec.slot;
    loose.pop_back();
  }
  byRenderer.erase(rec.renderer);
  auto [lo, hi] = byTransform.equal_range(rec.transform);
  for (auto it = lo; it != hi; ++it)
    if (it->second == id) {
      byTransform.erase(it);
      break;
    }
  // The transform stays watched: it may be gone already, and a stray entry costs one lookup.
  rec = Record{};
  freeRecords.push_back(id);
}

void GlRenderer::State::RefreshInstance(uint32_t id) {
  Record& rec = records[id];
  rec.worldRevision = rec.transform->worldRevision();
  if (rec.batch == kNone) return;  // loose records are read every frame
  Batch& b = batches[rec.batch];
  const Instance inst = InstanceOf(*rec.renderer, *rec.transform);
  if (CellKey(Vec3(inst.model[3]), b.cellSize) != b.cells[rec.cell].key) {
    const uint32_t bi = rec.batch;
    RemoveFromCell(id);
    if (batches[bi].inUse) {
      InsertIntoCell(bi, id, inst);
    } else {
      // The batch emptied and was released: join again from scratch.
      MeshRenderer* r = rec.renderer;
      RemoveRecord(id);
      AddRecord(r);
    }
    return;
  }
  Cell& c = b.cells[rec.cell];
  c.instances[rec.slot] = inst;
  c.boundsDirty = true;
  b.boundsDirty = true;
  if (!b.layoutDirty) {
    const size_t at = c.first + rec.slot;
    b.packed[at] = inst;
    b.dirtyLo = std::min(b.dirtyLo, at);
    b.dirtyHi = std::max(b.dirtyHi, at + 1);
  }
}

void GlRenderer::State::PrepareBatch(Batch& b) {
  if (b.layoutDirty) {
    b.packed.clear();
    b.packed.reserve(b.count);
    for (Cell& c : b.cells) {
      c.first = static_cast<uint32_t>(b.packed.size());
      b.packed.insert(b.packed.end(), c.instances.begin(), c.instances.end());
    }
    b.layoutDirty = false;
    b.dirtyLo = 0;
    b.dirtyHi = b.packed.size();
  }
  if (b.boundsDirty) {
    Vec3 bmn(1e30f), bmx(-1e30f);
    for (Cell& c : b.cells) {
      if (c.members.empty()) continue;
      if (c.boundsDirty) {
        Vec3 mn(1e30f), mx(-1e30f);
        for (uint32_t id : c.members) {
          const Bounds wb = records[id].renderer->worldBounds();
          mn = glm::min(mn, wb.Min());
          mx = glm::max(mx, wb.Max());
        }
        c.bounds = BoundsOf(mn, mx);
        c.boundsDirty = false;
      }
      bmn = glm::min(bmn, c.bounds.Min());
      bmx = glm::max(bmx, c.bounds.Max());
    }
    b.bounds = BoundsOf(bmn, bmx);
    b.boundsDirty = false;
  }
}

void GlRenderer::State::UploadBatch(Batch& b) {
  if (!b.buffer) {
    glGenBuffers(1, &b.buffer);
    glGenTextures(1, &b.tex);
  }
  glBindBuffer(GL_TEXTURE_BUFFER, b.buffer);
  if (b.capacity < b.packed.size()) {
    size_t cap = std::max<size_t>(b.capacity, 64);
    while (cap < b.packed.size()) cap *= 2;
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(cap * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
    b.capacity = cap;
    b.dirtyLo = 0;
    b.dirtyHi = b.packed.size();
    glBindTexture(GL_TEXTURE_BUFFER, b.tex);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, b.buffer);
  }
  if (b.dirtyLo < b.dirtyHi) {
    glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(b.dirtyLo * sizeof(Instance)),
                    static_cast<GLsizeiptr>((b.dirtyHi - b.dirtyLo) * sizeof(Instance)), b.packed.data() + b.dirtyLo);
  }
  b.dirtyLo = SIZE_MAX;
  b.dirtyHi = 0;
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

}  // namespace engine
