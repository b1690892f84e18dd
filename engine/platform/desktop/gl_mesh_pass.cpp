// The mesh pass of a camera: loose renderers and batches culled against the view and given their
// detail level, opaque items by queue front to back, then transparent instances back to front.
#include "engine/platform/desktop/gl_render_state.h"
#include "engine/render/camera.h"

#include <chrono>

#include "engine/core/transform.h"

namespace engine {

using namespace gl;

// Finds or creates the group of a mesh, material and sub-mesh. The hash is only a starting point:
// ids are compared, and a collision moves on to h + 1 until a match or a free key. Groups are not
// erased singly, so these chains have no holes. Callers keep the index, because push_back may move
// the groups themselves.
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

// Collects visible instances into per-frame groups and batch ranges, uploads the groups, sorts
// everything, then draws. It reads the records, loose list and batches that SyncRenderers
// maintains, so these must already match the world.
void GlRenderer::State::DrawMeshes(const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world) {
  const auto t0 = std::chrono::steady_clock::now();
  Frustum frustum;
  frustum.From(viewProj);
  // Only groups used by the previous pass hold instances. Clearing them keeps their vectors'
  // capacity, and it has to come before the reset below, which would leave these indices dangling.
  for (uint32_t gi : activeGroups) {
    groups[gi].instances.clear();
    groups[gi].depths.clear();
  }
  activeGroups.clear();
  // Groups are kept between frames; when many have gone unused, start again.
  if (groups.size() > 4096 && groups.size() > 4 * (loose.size() + batches.size()) + 64) {
    // For example, 5000 groups against 1000 loose records and batches exceed 4 * 1000 + 64 = 4064.
    // The index holds positions in groups, so both are cleared together.
    groups.clear();
    groupIndex.clear();
    ++cacheEpoch;
  }
  // The emptiness test comes before the push, so a group enters activeGroups once, with its first
  // instance. Instances and depths stay parallel: entry k of both describes the same object.
  auto add = [&](uint32_t gi, const Mesh* m, const Material* mat, const Instance& inst, float dist) {
    Group& g = groups[gi];
    if (g.instances.empty()) activeGroups.push_back(gi);
    g.mesh = m;
    g.material = mat;
    g.instances.push_back(inst);
    g.depths.push_back(dist);
  };
  // Loose renderers: several materials or sub-meshes, gathered every frame.
  for (uint32_t id : loose) {
    const MeshRenderer& r = *records[id].renderer;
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
      if (!mat) continue;
      // Surplus materials draw the last sub-mesh again: three materials over two sub-meshes use 0,
      // 1 and 1.
      const int sub = std::min(static_cast<int>(m), subs - 1);
      add(GroupFor(*meshPtr, *mat, sub), meshPtr.get(), mat, inst, dist);
    }
  }

  // Batches: culled and given a detail level as a whole where they lie wholly on one side, else
  // per cell (a cell's level follows the distance to its centre).
  struct Item {
    int queue;
    float distance;  // nearest point: opaque items go out front to back
    // Indexes groups or batches, depending on `batch`.
    uint32_t index;  // group, or batch
    bool batch, low;
    // Half-open span in `ranges`, read for batches only; group items leave it at 0.
    uint32_t rangeBegin, rangeEnd;
  };
  std::vector<Item> opaque;
  ranges.clear();
  for (uint32_t bi = 0; bi < batches.size(); ++bi) {
    Batch& b = batches[bi];
    if (!b.inUse || b.count == 0) continue;
    // Cell offsets and bounds may be stale after renderers moved, and all the tests and ranges
    // below rely on them.
    PrepareBatch(b);
    if (!frustum.Visible(b.bounds.center, b.bounds.extents)) {
      stats.culled += static_cast<int>(b.count);
      continue;
    }
    const bool inside = frustum.Inside(b.bounds.center, b.bounds.extents);
    const bool hasLod = b.lod && b.lodDistance > 0.0f;
    // Take bounds reaching from 10 to 30 units from the eye: a switch distance of 8 makes the
    // batch all low, 40 all high, and 20 neither, which leaves the choice to the cells. Without a
    // low-detail mesh allHigh is true.
    const bool allLow = hasLod && NearestDistance(b.bounds, eye) > b.lodDistance;
    const bool allHigh = !hasLod || FarthestDistance(b.bounds, eye) <= b.lodDistance;
    const Material& mat = *b.material;
    if (mat.IsTransparent() || !mat.enableInstancing()) {
      // Sorted or drawn one by one: through the per-frame groups, each object at its distance.
      for (const Cell& c : b.cells) {
        if (c.members.empty()) continue;
        if (!inside && !frustum.Visible(c.bounds.center, c.bounds.extents)) {
          stats.culled += static_cast<int>(c.members.size());
          continue;
        }
        // Members and instances of a cell are parallel, so k selects the renderer and its stored
        // instance data alike.
        for (size_t k = 0; k < c.members.size(); ++k) {
          const MeshRenderer& r = *records[c.members[k]].renderer;
          const float dist = glm::length(r.worldBounds().center - eye);
          const bool low = hasLod && dist > b.lodDistance;
          const Mesh& m = low ? *b.lod : *b.mesh;
          if (low) ++stats.lowDetail;
          ++stats.instances;
          // Sub-mesh 0 is enough, since only renderers whose meshes have at most one sub-mesh
          // enter a batch.
          add(GroupFor(m, mat, 0), &m, &mat, c.instances[k], dist);
        }
      }
      continue;
    }
    // Full-detail ranges go straight into the shared list. Low-detail ones wait in lowRanges,
    // because each item needs one unbroken span of `ranges`.
    const uint32_t hiBegin = static_cast<uint32_t>(ranges.size());
    std::vector<Range> lowRanges;
    // Cells are packed back to back, so adjacent visible ones merge: {0, 5} followed by first 5,
    // count 3 becomes {0, 8}. `begin` stops a merge with the previous batch's ranges, which refer
    // to another buffer.
    auto push = [](std::vector<Range>& list, size_t begin, uint32_t first, uint32_t count) {
      if (list.size() > begin && list.back().first + list.back().count == first)
        list.back().count += count;
      else
        list.push_back({first, count});
    };
    size_t lowCount = 0, drawn = 0;
    // Wholly visible at a single level, the batch is one range and its cells need no tests.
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
    const float near = NearestDistance(b.bounds, eye);
    if (ranges.size() > hiBegin)
      opaque.push_back({mat.renderQueue(), near, bi, true, false, hiBegin, static_cast<uint32_t>(ranges.size())});
    // A batch that straddles the switch distance yields two items, since each level draws a
    // different mesh.
    if (!lowRanges.empty()) {
      const uint32_t lowBegin = static_cast<uint32_t>(ranges.size());
      ranges.insert(ranges.end(), lowRanges.begin(), lowRanges.end());
      opaque.push_back({mat.renderQueue(), near, bi, true, true, lowBegin, static_cast<uint32_t>(ranges.size())});
    }
  }

  // Covers the CPU collection only; uploads, sorting and drawing come after it.
  stats.cpuCullMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  // One upload of the frame's per-frame instances; batches upload only what changed.
  size_t total = 0;
  // Gives each group its place in the shared buffer: groups of 3, 2 and 4 instances start at 0, 3
  // and 5, for a total of 9.
  for (uint32_t gi : activeGroups) {
    groups[gi].offset = total;
    total += groups[gi].instances.size();
  }
  if (total > 0) {
    glBindBuffer(GL_TEXTURE_BUFFER, instanceVbo);
    // Passing no data asks for fresh storage, so the driver need not wait for earlier draws that
    // still read the old contents.
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
    for (uint32_t gi : activeGroups) {
      const Group& g = groups[gi];
      glBufferSubData(GL_TEXTURE_BUFFER, static_cast<GLintptr>(g.offset * sizeof(Instance)),
                      static_cast<GLsizeiptr>(g.instances.size() * sizeof(Instance)), g.instances.data());
    }
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
  }
  if (total == 0 && opaque.empty()) return;

  // Opaque items by queue (front to back within one), then transparent instances back to front.
  struct Far {
    float depth;
    uint32_t group;
    // Position within the group's instances, not within the uploaded buffer; drawRange adds the
    // group's offset.
    uint32_t index;
  };
  std::vector<Far> transparent;
  for (uint32_t gi : activeGroups) {
    const Group& g = groups[gi];
    if (g.material->IsTransparent()) {
      for (size_t k = 0; k < g.instances.size(); ++k) transparent.push_back({g.depths[k], gi, static_cast<uint32_t>(k)});
    } else {
      float near = 1e30f;
      // The group's depths are distances to object centres, so the nearest centre decides where
      // the whole group sorts.
      for (float d : g.depths) near = std::min(near, d);
      opaque.push_back({g.material->renderQueue(), near, gi, false, false, 0, 0});
    }
  }
  // Front to back lets the depth test reject hidden pixels early. The stable sort keeps ties in
  // collection order, so equal items do not swap at random.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance < b.distance;
  });
  // Stability keeps instances of one group at equal depth in index order, which the run merging at
  // the end depends on.
  std::stable_sort(transparent.begin(), transparent.end(), [&](const Far& a, const Far& b) {
    const int qa = groups[a.group].material->renderQueue(), qb = groups[b.group].material->renderQueue();
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });

  // The frame's uniforms go to each variant's program the first time this pass uses it.
  const Vec3 forward = cam.transform().forward();
  const Color amb = world.settings.ambientColor * world.settings.ambientIntensity;
  // Without a main light the colour stays black, so this direction is just a valid unit vector for
  // the shader.
  Vec3 lightDir(0, -1, 0);
  Color lightColor = Color::Black();
  if (Light* l = world.MainLight()) {
    lightDir = l->direction();
    lightColor = l->color * l->intensity;
  }
  // Takes the first four point lights in the world's order, matching the four uniform slots named
  // below.
  std::vector<const Light*> points;
  for (Light* l : world.lights())
    if (l->type == LightType::Point && points.size() < 4) points.push_back(l);
  // Uniform values belong to their program and survive a switch to another, so once per variant
  // and pass is enough.
  bool frameSet[kMeshVariants] = {};
  Program* prog = nullptr;
  auto useVariant = [&](MeshVariant v) {
    Program* p = MeshProgram(v, !points.empty());
    if (!p) return false;
    if (p == prog) return true;
    prog = p;
    glUseProgram(p->id);
    if (frameSet[v]) return true;
    frameSet[v] = true;
    glUniformMatrix4fv(p->U("uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniform3f(p->U("uCameraPos"), eye.x, eye.y, eye.z);
    // An orthographic view looks along one direction everywhere.
    glUniform4f(p->U("uViewAlong"), forward.x, forward.y, forward.z, cam.orthographic ? 1.0f : 0.0f);
    glUniform3f(p->U("uAmbient"), amb.r, amb.g, amb.b);
    glUniform3f(p->U("uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    glUniform3f(p->U("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    for (size_t i = 0; i < points.size(); ++i) {
      const Vec3 at = points[i]->transform().position();
      static const char* const kPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
      static const char* const kCol[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
      glUniform4f(p->U(kPos[i]), at.x, at.y, at.z, points[i]->range);
      const Color c = points[i]->color * points[i]->intensity;
      glUniform3f(p->U(kCol[i]), c.r, c.g, c.b);
    }
    glUniform1i(p->U("uPointCount"), static_cast<GLint>(points.size()));
    // Texture units used throughout the pass: 0 for the main texture, 1 for the mask, 2 for the
    // instance data.
    glUniform1i(p->U("uTex"), 0);
    glUniform1i(p->U("uMask"), 1);
    glUniform1i(p->U("uInstances"), 2);
    return true;
  };
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_BUFFER, instanceTex);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // Equality has to pass so that a second material drawn over the same sub-mesh can show at the
  // same depth.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // front faces wind clockwise in this left-handed world

  const Material* bound = nullptr;
  const Program* boundProgram = nullptr;
  uint64_t boundRevision = 0;
  // Binds the material's variant and its uniforms; false when that variant cannot draw.
  auto bindMaterial = [&](const Material& m) {
    const int mode = ShadeMode(m.shader());
    const bool textured = m.mainTexture() && !m.mainTexture()->Empty();
    // The shade mode decides first; having a texture matters only below mode 1, where it separates
    // the two lit variants.
    const MeshVariant v = mode >= 2 ? kPicture : mode == 1 ? kUnlit : textured ? kLitTextured : kLitPlain;
    if (!useVariant(v)) return false;
    // The program is compared as well, because another variant's program does not hold this
    // material's uniforms. The revision catches an edited material behind an unchanged pointer.
    if (bound == &m && boundRevision == m.revision() && boundProgram == prog) return true;
    bound = &m;
    boundRevision = m.revision();
    boundProgram = prog;
    glUniform1i(prog->U("uMode"), mode);
    const Color& c = m.color();
    glUniform4f(prog->U("uColor"), c.r, c.g, c.b, c.a);
    const Vec2 sc = m.mainTextureScale(), off = m.mainTextureOffset();
    glUniform4f(prog->U("uTexST"), sc.x, sc.y, off.x, off.y);
    // The emission is an sRGB colour; the shader adds it in linear light.
    const Color e = m.GetColor("_EmissionColor", Color::Black());
    glUniform3f(prog->U("uEmission"), SrgbToLinear(e.r), SrgbToLinear(e.g), SrgbToLinear(e.b));
    glUniform1f(prog->U("uGloss"), m.GetFloat("_Glossiness", 0.5f));
    glUniform1f(prog->U("uSpecular"), m.GetFloat("_SpecularStrength", 0.5f));
    glUniform1f(prog->U("uCellGutter"), m.GetFloat("_CellGutter", 0.0f));
    glUniform1i(prog->U("uDoubleSided"), m.doubleSided() ? 1 : 0);
    if (m.doubleSided())
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE1);
    // Without a mask the white texture keeps unit 1 filled, while uHasMask tells the shader that
    // there is none.
    glBindTexture(GL_TEXTURE_2D, m.maskTexture() ? Texture(m.maskTexture()) : whiteTex);
    glUniform1i(prog->U("uHasMask"), m.maskTexture() ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, Texture(m.mainTexture()));
    return true;
  };
  std::vector<GLsizei> counts;
  std::vector<const void*> offsets;
  // Draws `count` instances from instance `base` on, in pieces of at most the mesh's copies in its
  // buffers; the index range [start, start + countIdx) of each copy.
  auto drawInPieces = [&](const MeshEntry& e, size_t base, size_t count, uint32_t start, uint32_t countIdx) {
    const bool whole = start == 0 && countIdx == e.indexCount;
    for (size_t done = 0; done < count;) {
      // With 100 copies, 250 instances go out as 100, 100 and 50. Each piece starts again at the
      // first copy, so uBase moves on by 100 to reach the right instances.
      const size_t n = std::min(count - done, e.copies);
      glUniform1i(prog->U("uBase"), static_cast<GLint>(base + done));
      if (whole) {
        // The copies lie one after another: one range covers them all.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(countIdx * n), GL_UNSIGNED_INT, nullptr);
      } else {
        counts.assign(n, static_cast<GLsizei>(countIdx));
        offsets.resize(n);
        // Each copy needs its own range, as the rest of the mesh lies in between. With 36 indices
        // per copy and a start of 12, copy 2 begins at index 84, byte 336.
        for (size_t c = 0; c < n; ++c)
          offsets[c] = reinterpret_cast<const void*>((c * e.indexCount + start) * sizeof(uint32_t));
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(n));
      }
      ++stats.drawCalls;
      done += n;
    }
  };
  // `first` counts from the group's own start. A mesh without buffers or an empty sub-mesh draws
  // nothing and leaves the statistics alone.
  auto drawRange = [&](const Group& g, size_t first, size_t count) {
    const MeshEntry* e = MeshBuffers(*g.mesh, count);
    if (!e) return;
    uint32_t start = 0, countIdx = static_cast<uint32_t>(e->indexCount);
    if (!g.mesh->subMeshes().empty()) {
      const SubMesh& sm = g.mesh->subMeshes()[std::min<size_t>(g.subMesh, g.mesh->subMeshes().size() - 1)];
      start = sm.indexStart;
      countIdx = sm.indexCount;
    }
    if (countIdx == 0) return;
    glBindVertexArray(e->vao);
    drawInPieces(*e, g.offset + first, count, start, countIdx);
    stats.triangles += static_cast<int>(countIdx / 3 * count);
  };

  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // A batch item: its visible ranges of instances from the batch's own buffer, in one multi-draw
  // when the mesh's copy buffer covers the whole batch.
  bool frameInstancesBound = true;
  auto drawBatch = [&](Batch& b, bool low, uint32_t rangeBegin, uint32_t rangeEnd) {
    const Mesh& m = low ? *b.lod : *b.mesh;
    // Asks for copies for the whole batch, not just its visible part, because ranges address
    // positions in the full packed list.
    const MeshEntry* e = MeshBuffers(m, b.count);
    if (!e) return;
    uint32_t start = 0, countIdx = static_cast<uint32_t>(e->indexCount);
    if (!m.subMeshes().empty()) {
      start = m.subMeshes()[0].indexStart;
      countIdx = m.subMeshes()[0].indexCount;
    }
    if (countIdx == 0) return;
    // Uploading waits until the batch is drawn, so a culled batch only gathers its dirty span.
    // UploadBatch empties that span, so a second item for the other detail level does not send it
    // again.
    if (b.dirtyLo < b.dirtyHi || b.capacity < b.packed.size()) UploadBatch(b);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, b.tex);
    glActiveTexture(GL_TEXTURE0);
    // Unit 2 now holds this batch's data; bindFrameInstances must restore the shared buffer before
    // a group is drawn.
    frameInstancesBound = false;
    glBindVertexArray(e->vao);
    const bool whole = start == 0 && countIdx == e->indexCount;
    size_t drawnInstances = 0;
    // Here copy number and instance position coincide, so uBase stays 0 and the index offset
    // selects the instances. For 36 indices per copy, range {10, 5} starts at index 360 and spans
    // 180.
    if (e->copies >= b.count) {
      counts.clear();
      offsets.clear();
      for (uint32_t k = rangeBegin; k < rangeEnd; ++k) {
        const Range& r = ranges[k];
        if (whole) {
          counts.push_back(static_cast<GLsizei>(countIdx * r.count));
          offsets.push_back(reinterpret_cast<const void*>(static_cast<size_t>(r.first) * e->indexCount * sizeof(uint32_t)));
        } else {
          // A partial index range cannot run across copies, so each instance gets its own entry in
          // the multi-draw.
          for (uint32_t c = 0; c < r.count; ++c) {
            counts.push_back(static_cast<GLsizei>(countIdx));
            offsets.push_back(reinterpret_cast<const void*>((static_cast<size_t>(r.first + c) * e->indexCount + start) * sizeof(uint32_t)));
          }
        }
        drawnInstances += r.count;
      }
      glUniform1i(prog->U("uBase"), 0);
      if (counts.size() == 1)
        glDrawElements(GL_TRIANGLES, counts[0], GL_UNSIGNED_INT, offsets[0]);
      else
        glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(counts.size()));
      ++stats.drawCalls;
    } else {
      // More instances than copies: the ranges go out in pieces of at most `copies`.
      for (uint32_t k = rangeBegin; k < rangeEnd; ++k) {
        const Range& r = ranges[k];
        // The range's first instance becomes the base, since the copies no longer reach every
        // position in the batch.
        drawInPieces(*e, r.first, r.count, start, countIdx);
        drawnInstances += r.count;
      }
    }
    stats.triangles += static_cast<int>(countIdx / 3 * drawnInstances);
  };
  auto bindFrameInstances = [&]() {
    if (frameInstancesBound) return;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_BUFFER, instanceTex);
    glActiveTexture(GL_TEXTURE0);
    frameInstancesBound = true;
  };
  for (const Item& it : opaque) {
    if (it.batch) {
      Batch& b = batches[it.index];
      // The material goes first: drawBatch sets uBase on whichever program bindMaterial made
      // current.
      if (bindMaterial(*b.material)) drawBatch(b, it.low, it.rangeBegin, it.rangeEnd);
      continue;
    }
    bindFrameInstances();
    const Group& g = groups[it.index];
    if (!bindMaterial(*g.material)) continue;
    if (g.material->enableInstancing()) {
      drawRange(g, 0, g.instances.size());
    } else {
      // Materials with instancing off get one draw per object, still reading from the group's
      // uploaded instances.
      for (size_t k = 0; k < g.instances.size(); ++k) drawRange(g, k, 1);
    }
  }
  // The last opaque item may have been a batch, and transparent draws read the shared per-frame
  // buffer.
  bindFrameInstances();
  if (!transparent.empty()) {
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
    // 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against opaque depth but write none, so they do not
    // hide each other.
    glDepthMask(GL_FALSE);
    // Neighbours in the sorted order that share a group go out together.
    size_t k = 0;
    while (k < transparent.size()) {
      // A run needs rising, gapless indices, because drawRange takes one contiguous stretch: 4, 5,
      // 6 is a single draw, while 6, 5 takes two.
      size_t run = 1;
      const Group& g = groups[transparent[k].group];
      while (k + run < transparent.size() && transparent[k + run].group == transparent[k].group &&
             transparent[k + run].index == transparent[k].index + run && g.material->enableInstancing())
        ++run;
      if (bindMaterial(*g.material)) drawRange(g, transparent[k].index, run);
      // Skips the whole run even when its material could not be bound, so the loop always
      // advances.
      k += run;
    }
    // Depth clears obey this mask too, so leaving it off would keep the next clear from working.
    glDepthMask(GL_TRUE);
  }
  // Culling was switched per material, so it is put into one known state for whatever draws next.
  glDisable(GL_CULL_FACE);
}

}  // namespace engine
