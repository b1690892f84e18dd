// The mesh pass of a camera: loose renderers and batches culled against the view and given their
// detail level, the frame's instances uploaded, opaque items ordered by queue front to back and
// transparent instances back to front; MeshDrawer (gl_mesh_draw.h) binds and draws them.
#include "engine/platform/desktop/gl_render_state.h"
#include "engine/platform/desktop/gl_mesh_draw.h"
#include "engine/render/camera.h"

#include <chrono>

#include "engine/core/transform.h"

namespace engine {

using namespace gl;

// Finds the group of this mesh, material and sub-mesh, or makes one. The map is keyed by hash
// alone, so the ids are compared and a collision moves on to the next hash value. Groups are only
// ever dropped all together, which keeps these probe chains unbroken. The returned index holds
// until BeginFrameGroups clears the groups.
uint32_t GlRenderer::State::GroupFor(const Mesh& mesh, const Material& mat, int sub) {
  uint64_t h = mesh.id() * 0x9E3779B97F4A7C15ull ^ (mat.id() + 0x632BE59BD9B4E019ull) * 0xBF58476D1CE4E5B9ull;
  h ^= static_cast<uint64_t>(sub) * 0x94D049BB133111EBull;
  for (;; ++h) {
    auto it = groupIndex.find(h);
    if (it == groupIndex.end()) break;
    Group& g = groups[it->second];
    if (g.meshId == mesh.id() && g.materialId == mat.id() && g.subMesh == sub) return it->second;
  }
  Group g;
  g.meshId = mesh.id();
  g.materialId = mat.id();
  g.subMesh = sub;
  groups.push_back(std::move(g));
  groupIndex.emplace(h, static_cast<uint32_t>(groups.size() - 1));
  return static_cast<uint32_t>(groups.size() - 1);
}

void GlRenderer::State::DrawMeshes(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world,
                                   const std::function<void()>& beforeTransparent) {
  const auto t0 = std::chrono::steady_clock::now();
  Frustum frustum;
  frustum.From(viewProj);
  BeginFrameGroups();
  GatherLoose(frustum, eye);
  CullBatches(frustum, eye);
  stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  const size_t total = UploadFrameInstances();
  // Groups join opaqueItems only in OrderMeshItems, so at this point the list holds just batch
  // items and both tests are needed. The callback still runs when there are no meshes, since its
  // drawing does not depend on them.
  if (total == 0 && opaqueItems.empty()) {
    if (beforeTransparent) beforeTransparent();
    return;
  }
  OrderMeshItems();

  MeshDrawer drawer(*this, cam, viewProj, eye, world);
  drawer.DrawOpaque(opaqueItems);
  if (beforeTransparent) {
    // The callback may change programs and bindings behind the drawer's cache, hence the Resume
    // before the transparent meshes.
    beforeTransparent();
    drawer.Resume();
  }
  drawer.DrawTransparent(transparentItems);
}

void GlRenderer::State::BeginFrameGroups() {
  // AddToGroup takes an empty instance list as the sign of a group's first use in a pass, so every
  // active group must be emptied here. Clearing keeps the vectors' memory for the next pass.
  for (uint32_t gi : activeGroups) {
    groups[gi].instances.clear();
    groups[gi].depths.clear();
  }
  activeGroups.clear();
  // Groups are kept between frames; when many have gone unused, start again.
  if (groups.size() > 4096 && groups.size() > 4 * (loose.size() + batches.size()) + 64) {
    groups.clear();
    groupIndex.clear();
    ++cacheEpoch;
  }
  opaqueItems.clear();
  transparentItems.clear();
  ranges.clear();
}

void GlRenderer::State::AddToGroup(uint32_t gi, const Mesh* m, const Material* mat, const Instance& inst, float dist) {
  Group& g = groups[gi];
  // Registers the group once, on its first instance. The pointers below are set anew each time
  // because a kept group is matched by ids and may hold pointers from an earlier frame.
  if (g.instances.empty()) activeGroups.push_back(gi);
  g.mesh = m;
  g.material = mat;
  g.instances.push_back(inst);
  g.depths.push_back(dist);
}

void GlRenderer::State::GatherLoose(const Frustum& frustum, const Vec3& eye) {
  // Loose renderers: several materials or sub-meshes, gathered every frame.
  for (uint32_t id : loose) {
    const MeshRenderer& r = *records[id].renderer;
    // Tested before culling, so renderers that belong wholly to another layer do not enter the
    // culled count.
    if (meshLayer != MeshLayer::All &&
        std::none_of(r.materials().begin(), r.materials().end(), [&](const MaterialPtr& m) { return m && InLayer(*m); }))
      continue;
    const Bounds b = r.worldBounds();
    if (!frustum.Visible(b.center, b.extents)) {
      ++stats.culled;
      continue;
    }
    const float dist = glm::length(b.center - eye);
    const MeshPtr& meshPtr = r.MeshForDistance(dist);
    if (!meshPtr) continue;
    if (meshPtr != r.mesh()) ++stats.lowDetail;
    ++stats.instances;
    const Instance inst = InstanceOf(r, r.transform());
    const int subs = std::max(1, meshPtr->subMeshCount());
    for (size_t m = 0; m < r.materials().size(); ++m) {
      const Material* mat = r.materials()[m].get();
      if (!mat || !InLayer(*mat)) continue;
      // Materials beyond the last sub-mesh draw that sub-mesh again: three materials on two
      // sub-meshes use 0, 1 and 1.
      const int sub = std::min(static_cast<int>(m), subs - 1);
      AddToGroup(GroupFor(*meshPtr, *mat, sub), meshPtr.get(), mat, inst, dist);
    }
  }
}

void GlRenderer::State::CullBatches(const Frustum& frustum, const Vec3& eye) {
  for (uint32_t bi = 0; bi < batches.size(); ++bi) {
    Batch& b = batches[bi];
    if (!b.inUse || b.count == 0 || !InLayer(*b.material)) continue;
    PrepareBatch(b);
    if (!frustum.Visible(b.bounds.center, b.bounds.extents)) {
      stats.culled += static_cast<int>(b.count);
      continue;
    }
    // When the whole batch is inside the view, its cells skip their own visibility tests.
    const bool inside = frustum.Inside(b.bounds.center, b.bounds.extents);
    const Material& mat = *b.material;
    if (mat.IsTransparent() || !mat.enableInstancing())
      GatherBatchMembers(b, inside, frustum, eye);
    else
      CullInstancedBatch(bi, inside, frustum, eye);
  }
}

void GlRenderer::State::GatherBatchMembers(const Batch& b, bool inside, const Frustum& frustum, const Vec3& eye) {
  // Sorted or drawn one by one: through the per-frame groups, each object at its distance.
  const bool hasLod = b.lod && b.lodDistance > 0.0f;
  const Material& mat = *b.material;
  for (const Cell& c : b.cells) {
    if (c.members.empty()) continue;
    if (!inside && !frustum.Visible(c.bounds.center, c.bounds.extents)) {
      stats.culled += static_cast<int>(c.members.size());
      continue;
    }
    for (size_t k = 0; k < c.members.size(); ++k) {
      const MeshRenderer& r = *records[c.members[k]].renderer;
      const float dist = glm::length(r.worldBounds().center - eye);
      // Detail is chosen per object here, unlike in CullInstancedBatch, where a whole cell shares
      // one level.
      const bool low = hasLod && dist > b.lodDistance;
      const Mesh& m = low ? *b.lod : *b.mesh;
      if (low) ++stats.lowDetail;
      ++stats.instances;
      AddToGroup(GroupFor(m, mat, 0), &m, &mat, c.instances[k], dist);
    }
  }
}

void GlRenderer::State::CullInstancedBatch(uint32_t bi, bool inside, const Frustum& frustum, const Vec3& eye) {
  const Batch& b = batches[bi];
  const bool hasLod = b.lod && b.lodDistance > 0.0f;
  // Nearest and farthest points of the bounds settle the level for the whole batch if they can.
  // With a detail distance of 50, a box from 60 to 80 away is all low and one from 20 to 45 all
  // high; one from 40 to 70 is neither and is decided per cell.
  const bool allLow = hasLod && NearestDistance(b.bounds, eye) > b.lodDistance;
  const bool allHigh = !hasLod || FarthestDistance(b.bounds, eye) <= b.lodDistance;
  // `ranges` is shared by all batches of the pass. This mark is where the current batch starts,
  // and it keeps push from joining onto the previous batch's last range.
  const uint32_t hiBegin = static_cast<uint32_t>(ranges.size());
  lowRanges.clear();
  // Neighbouring cells lie one after another in the batch's buffer: their ranges join.
  auto push = [](std::vector<Range>& list, size_t begin, uint32_t first, uint32_t count) {
    // {0, 10} followed by a cell at 10 with 5 members becomes {0, 15}. A culled cell, or one of
    // the other detail level, leaves a gap and starts a new range.
    if (list.size() > begin && list.back().first + list.back().count == first)
      list.back().count += count;
    else
      list.push_back({first, count});
  };
  size_t lowCount = 0, drawn = 0;
  // Wholly visible at one level: a single range covers the batch without visiting its cells.
  if (inside && (allLow || allHigh)) {
    if (allLow)
      lowRanges.push_back({0, static_cast<uint32_t>(b.count)});
    else
      ranges.push_back({0, static_cast<uint32_t>(b.count)});
    drawn = b.count;
    lowCount = allLow ? b.count : 0;
  } else {
    for (const Cell& c : b.cells) {
      if (c.members.empty()) continue;
      const uint32_t n = static_cast<uint32_t>(c.members.size());
      if (!inside && !frustum.Visible(c.bounds.center, c.bounds.extents)) {
        stats.culled += static_cast<int>(n);
        continue;
      }
      const bool low = allLow || (!allHigh && glm::length(c.bounds.center - eye) > b.lodDistance);
      if (low) {
        push(lowRanges, 0, c.first, n);
        lowCount += n;
      } else {
        push(ranges, hiBegin, c.first, n);
      }
      drawn += n;
    }
  }
  stats.instances += static_cast<int>(drawn);
  stats.lowDetail += static_cast<int>(lowCount);
  const int queue = b.material->renderQueue();
  const float near = NearestDistance(b.bounds, eye);
  if (ranges.size() > hiBegin)
    opaqueItems.push_back({queue, near, bi, true, false, hiBegin, static_cast<uint32_t>(ranges.size())});
  if (!lowRanges.empty()) {
    // Low ranges are gathered apart and appended after the high ones, since each item needs one
    // unbroken span of `ranges`. Items store indices, not pointers, because the vector may still
    // grow.
    const uint32_t lowBegin = static_cast<uint32_t>(ranges.size());
    ranges.insert(ranges.end(), lowRanges.begin(), lowRanges.end());
    opaqueItems.push_back({queue, near, bi, true, true, lowBegin, static_cast<uint32_t>(ranges.size())});
  }
}

size_t GlRenderer::State::UploadFrameInstances() {
  // Batches upload only what changed, when they are drawn.
  size_t total = 0;
  for (uint32_t gi : activeGroups) {
    // Offsets count instances, not bytes: groups of 3, 5 and 2 start at 0, 3 and 8, for a total of
    // 10.
    groups[gi].offset = total;
    total += groups[gi].instances.size();
  }
  if (total == 0) return 0;
  glBindBuffer(GL_TEXTURE_BUFFER, instanceVbo);
  // Passing null asks for new storage, so the driver need not wait for draws that still read the
  // old contents.
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  for (uint32_t gi : activeGroups) {
    const Group& g = groups[gi];
    glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(g.offset * sizeof(Instance)),
                    static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance)), g.instances.data());
  }
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  return total;
}

void GlRenderer::State::OrderMeshItems() {
  for (uint32_t gi : activeGroups) {
    const Group& g = groups[gi];
    if (g.material->IsTransparent()) {
      for (size_t k = 0; k < g.instances.size(); ++k)
        transparentItems.push_back({g.depths[k], gi, static_cast<uint32_t>(k)});
    } else {
      // A group is placed by its nearest instance, though its other instances may lie behind later
      // items.
      float near = 1e30f;
      for (float d : g.depths) near = std::min(near, d);
      opaqueItems.push_back({g.material->renderQueue(), near, gi, false, false, 0, 0});
    }
  }
  std::stable_sort(opaqueItems.begin(), opaqueItems.end(), [](const MeshItem& a, const MeshItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
  });
  // The queue outranks distance: queue 3000 at depth 5 draws before queue 3100 at depth 50. At
  // equal depth the stable sort keeps a group's instances in ascending order, which lets
  // DrawTransparent join them into runs.
  std::stable_sort(transparentItems.begin(), transparentItems.end(), [&](const FarInstance& a, const FarInstance& b) {
    const int qa = groups[a.group].material->renderQueue(), qb = groups[b.group].material->renderQueue();
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });
}

}  // namespace engine
