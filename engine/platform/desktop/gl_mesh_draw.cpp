/*
 * Turns the mesh pass's ordered item lists into GL calls, skipping state that is already set.
 * Construction captures light and camera values; DrawOpaque and DrawTransparent then call
 * BindMaterial, which picks the program through UseVariant, ahead of each draw, because the draws
 * write uBase into the current program. Instances are read from a buffer texture on unit 2: the
 * frame's shared one for groups, a batch's own for batches. The mesh lies several times over in
 * its buffers, so one call can cover several instances. If other code uses GL between the two draw
 * methods, Resume has to run before the second.
 */
#include "engine/platform/desktop/gl_mesh_draw.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace engine {

using namespace gl;

MeshDrawer::MeshDrawer(State& s, const Camera& cam, const Mat4& viewProj, const Vec3& eye, RenderWorld& world)
    : s_(s), cam_(cam), viewProj_(viewProj), eye_(eye) {
  ambient_ = world.settings.ambientColor * world.settings.ambientIntensity;
  // With no main light the header's defaults stay: a direction straight down and a black colour.
  if (Light* l = world.MainLight()) {
    lightDir_ = l->direction();
    lightColor_ = l->color * l->intensity;
  }
  // The first four point lights in world order are kept, whatever their distance; the uniform name
  // tables in UseVariant have four entries, so the limit and the tables must change together.
  for (Light* l : world.lights())
    if (l->type == LightType::Point && points_.size() < 4) points_.push_back(l);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_BUFFER, s_.instanceTex);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a further material drawn on the same sub-mesh (see GatherLoose) is not
  // rejected by the first one's depth.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // front faces wind clockwise in this left-handed world
}

bool MeshDrawer::UseVariant(State::MeshVariant v) {
  Program* p = s_.MeshProgram(v, !points_.empty());
  if (!p) return false;
  if (p == prog_) return true;
  prog_ = p;
  glUseProgram(p->id);
  // Uniform values live in the program object and survive a switch to another program, so each
  // variant needs them once per drawer. The index needs no point-light part, since points_ is
  // fixed after construction.
  if (frameSet_[v]) return true;
  frameSet_[v] = true;
  const Vec3 forward = cam_.transform().forward();
  glUniformMatrix4fv(p->U("uViewProj"), 1, GL_FALSE, &viewProj_[0][0]);
  glUniform3f(p->U("uCameraPos"), eye_.x, eye_.y, eye_.z);
  // An orthographic view looks along one direction everywhere.
  glUniform4f(p->U("uViewAlong"), forward.x, forward.y, forward.z, cam_.orthographic ? 1.0f : 0.0f);
  glUniform3f(p->U("uAmbient"), ambient_.r, ambient_.g, ambient_.b);
  glUniform3f(p->U("uLightDir"), lightDir_.x, lightDir_.y, lightDir_.z);
  glUniform3f(p->U("uLightColor"), lightColor_.r, lightColor_.g, lightColor_.b);
  for (size_t i = 0; i < points_.size(); ++i) {
    const Vec3 at = points_[i]->transform().position();
    static const char* const kPos[4] = {"uPointPos[0]", "uPointPos[1]", "uPointPos[2]", "uPointPos[3]"};
    static const char* const kCol[4] = {"uPointColor[0]", "uPointColor[1]", "uPointColor[2]", "uPointColor[3]"};
    glUniform4f(p->U(kPos[i]), at.x, at.y, at.z, points_[i]->range);
    const Color c = points_[i]->color * points_[i]->intensity;
    glUniform3f(p->U(kCol[i]), c.r, c.g, c.b);
  }
  // Sent even when zero: the program may still hold the count of an earlier pass.
  glUniform1i(p->U("uPointCount"), static_cast<GLint>(points_.size()));
  glUniform1i(p->U("uTex"), 0);
  glUniform1i(p->U("uMask"), 1);
  glUniform1i(p->U("uInstances"), 2);
  return true;
}

bool MeshDrawer::BindMaterial(const Material& m) {
  const int mode = ShadeMode(m.shader());
  const bool textured = m.mainTexture() && !m.mainTexture()->Empty();
  // Modes 2 and 3 share the picture variant and differ by uMode. Only mode 0 looks at the picture,
  // choosing the plain lit variant when it is absent or empty.
  const State::MeshVariant v = mode >= 2 ? State::kPicture : mode == 1 ? State::kUnlit
                               : textured ? State::kLitTextured : State::kLitPlain;
  if (!UseVariant(v)) return false;
  // The revision catches a material edited in place, the program a variant change, as uniforms
  // belong to one program. Returning here also relies on the culling state and on texture units 0
  // and 1 being as the last bind left them.
  if (bound_ == &m && boundRevision_ == m.revision() && boundProgram_ == prog_) return true;
  bound_ = &m;
  boundRevision_ = m.revision();
  boundProgram_ = prog_;
  glUniform1i(prog_->U("uMode"), mode);
  const Color& c = m.color();
  glUniform4f(prog_->U("uColor"), c.r, c.g, c.b, c.a);
  const Vec2 sc = m.mainTextureScale(), off = m.mainTextureOffset();
  glUniform4f(prog_->U("uTexST"), sc.x, sc.y, off.x, off.y);
  // The emission is an sRGB colour; the shader adds it in linear light.
  const Color e = m.GetColor("_EmissionColor", Color::Black());
  glUniform3f(prog_->U("uEmission"), SrgbToLinear(e.r), SrgbToLinear(e.g), SrgbToLinear(e.b));
  glUniform1f(prog_->U("uGloss"), m.GetFloat("_Glossiness", 0.5f));
  glUniform1f(prog_->U("uSpecular"), m.GetFloat("_SpecularStrength", 0.5f));
  glUniform1f(prog_->U("uCellGutter"), m.GetFloat("_CellGutter", 0.0f));
  glUniform1i(prog_->U("uDoubleSided"), m.doubleSided() ? 1 : 0);
  if (m.doubleSided())
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.maskTexture() ? s_.Texture(m.maskTexture()) : s_.whiteTex);
  glUniform1i(prog_->U("uHasMask"), m.maskTexture() ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, s_.Texture(m.mainTexture()));
  return true;
}

void MeshDrawer::DrawInPieces(const State::MeshEntry& e, size_t base, size_t count, uint32_t start, uint32_t countIdx) {
  const bool whole = start == 0 && countIdx == e.indexCount;
  // Each piece starts again at the first copy, so uBase moves on by what is already drawn. Ten
  // instances from base 20 with 4 copies go out as 4, 4 and 2, with uBase 20, 24 and 28. e.copies
  // must be at least 1, or the loop would not advance.
  for (size_t done = 0; done < count;) {
    const size_t n = std::min(count - done, e.copies);
    glUniform1i(prog_->U("uBase"), static_cast<GLint>(base + done));
    if (whole) {
      // The copies lie one after another: one range covers them all.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(countIdx * n), GL_UNSIGNED_INT, nullptr);
    } else {
      // A sub-mesh's indices are not contiguous across copies, so each copy gets its own offset.
      // With 36 indices per copy and start 12, copy 2 begins at index 84, byte 336.
      s_.drawCounts.assign(n, static_cast<GLsizei>(countIdx));
      s_.drawOffsets.resize(n);
      for (size_t c = 0; c < n; ++c)
        s_.drawOffsets[c] = reinterpret_cast<const void*>((c * e.indexCount + start) * sizeof(uint32_t));
      glMultiDrawElements(GL_TRIANGLES, s_.drawCounts.data(), GL_UNSIGNED_INT, s_.drawOffsets.data(),
                          static_cast<GLsizei>(n));
    }
    ++s_.stats.drawCalls;
    done += n;
  }
}

void MeshDrawer::DrawRange(const State::Group& g, size_t first, size_t count) {
  // The count is the number of copies wished for; fewer may come back, which DrawInPieces copes
  // with.
  const State::MeshEntry* e = s_.MeshBuffers(*g.mesh, count);
  if (!e) return;
  uint32_t start = 0, countIdx = static_cast<uint32_t>(e->indexCount);
  if (!g.mesh->subMeshes().empty()) {
    const SubMesh& sm = g.mesh->subMeshes()[std::min<size_t>(g.subMesh, g.mesh->subMeshes().size() - 1)];
    start = sm.indexStart;
    countIdx = sm.indexCount;
  }
  if (countIdx == 0) return;
  glBindVertexArray(e->vao);
  // g.offset is the group's place in the shared buffer, so UploadFrameInstances must have run this
  // frame.
  DrawInPieces(*e, g.offset + first, count, start, countIdx);
  s_.stats.triangles += static_cast<int>(countIdx / 3 * count);
}

void MeshDrawer::DrawBatch(State::Batch& b, bool low, uint32_t rangeBegin, uint32_t rangeEnd) {
  const Mesh& m = low ? *b.lod : *b.mesh;
  const State::MeshEntry* e = s_.MeshBuffers(m, b.count);
  if (!e) return;
  uint32_t start = 0, countIdx = static_cast<uint32_t>(e->indexCount);
  if (!m.subMeshes().empty()) {
    start = m.subMeshes()[0].indexStart;
    countIdx = m.subMeshes()[0].indexCount;
  }
  if (countIdx == 0) return;
  // A clean batch has dirtyLo at SIZE_MAX and dirtyHi at 0, so the first test fails and only a too
  // small GPU buffer forces an upload.
  if (b.dirtyLo < b.dirtyHi || b.capacity < b.packed.size()) s_.UploadBatch(b);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_BUFFER, b.tex);
  glActiveTexture(GL_TEXTURE0);
  frameInstancesBound_ = false;
  glBindVertexArray(e->vao);
  const bool whole = start == 0 && countIdx == e->indexCount;
  size_t drawnInstances = 0;
  // With a copy for every instance, copy i stands for instance i and uBase stays 0; a visible
  // range is then simply a range of indices. First 5, count 3 and 36 indices per copy give 108
  // indices from byte 720.
  if (e->copies >= b.count) {
    std::vector<GLsizei>& counts = s_.drawCounts;
    std::vector<const void*>& offsets = s_.drawOffsets;
    counts.clear();
    offsets.clear();
    for (uint32_t k = rangeBegin; k < rangeEnd; ++k) {
      const State::Range& r = s_.ranges[k];
      if (whole) {
        counts.push_back(static_cast<GLsizei>(countIdx * r.count));
        offsets.push_back(reinterpret_cast<const void*>(static_cast<size_t>(r.first) * e->indexCount * sizeof(uint32_t)));
      } else {
        for (uint32_t c = 0; c < r.count; ++c) {
          counts.push_back(static_cast<GLsizei>(countIdx));
          offsets.push_back(
              reinterpret_cast<const void*>((static_cast<size_t>(r.first + c) * e->indexCount + start) * sizeof(uint32_t)));
        }
      }
      drawnInstances += r.count;
    }
    glUniform1i(prog_->U("uBase"), 0);
    if (counts.size() == 1)
      glDrawElements(GL_TRIANGLES, counts[0], GL_UNSIGNED_INT, offsets[0]);
    else
      glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(counts.size()));
    ++s_.stats.drawCalls;
  } else {
    // More instances than copies: the ranges go out in pieces of at most `copies`.
    for (uint32_t k = rangeBegin; k < rangeEnd; ++k) {
      const State::Range& r = s_.ranges[k];
      // Here uBase carries the range's position: 600 instances from 300 with 256 copies go out as
      // 256, 256 and 88 at uBase 300, 556 and 812.
      DrawInPieces(*e, r.first, r.count, start, countIdx);
      drawnInstances += r.count;
    }
  }
  s_.stats.triangles += static_cast<int>(countIdx / 3 * drawnInstances);
}

void MeshDrawer::BindFrameInstances() {
  if (frameInstancesBound_) return;
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_BUFFER, s_.instanceTex);
  glActiveTexture(GL_TEXTURE0);
  frameInstancesBound_ = true;
}

void MeshDrawer::DrawOpaque(const std::vector<State::MeshItem>& items) {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const State::MeshItem& it : items) {
    if (it.batch) {
      State::Batch& b = s_.batches[it.index];
      if (BindMaterial(*b.material)) DrawBatch(b, it.low, it.rangeBegin, it.rangeEnd);
      continue;
    }
    BindFrameInstances();
    const State::Group& g = s_.groups[it.index];
    if (!BindMaterial(*g.material)) continue;
    if (g.material->enableInstancing()) {
      DrawRange(g, 0, g.instances.size());
    } else {
      for (size_t k = 0; k < g.instances.size(); ++k) DrawRange(g, k, 1);
    }
  }
  // DrawTransparent does not bind the instance buffer itself, so a batch's buffer must not be left
  // on the unit.
  BindFrameInstances();
}

void MeshDrawer::Resume() {
  // Forgetting the program and material forces the next BindMaterial to send everything again.
  // frameSet_ is kept, because the frame uniforms are still stored in their programs.
  prog_ = nullptr;
  bound_ = nullptr;
  boundProgram_ = nullptr;
  frameInstancesBound_ = false;
  BindFrameInstances();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
}

void MeshDrawer::DrawTransparent(const std::vector<State::FarInstance>& items) {
  if (!items.empty()) {
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that coverage adds up: half-transparent over opaque
    // gives 0.5 + 1 x 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Neighbours in the sorted order that share a group go out together.
    size_t k = 0;
    while (k < items.size()) {
      size_t run = 1;
      const State::Group& g = s_.groups[items[k].group];
      // DrawRange needs consecutive instances, so a run must also ascend by one in the group:
      // indices 4, 5, 7 make a run of two and a run of one.
      while (k + run < items.size() && items[k + run].group == items[k].group &&
             items[k + run].index == items[k].index + run && g.material->enableInstancing())
        ++run;
      if (BindMaterial(*g.material)) DrawRange(g, items[k].index, run);
      k += run;
    }
    // Depth clears obey this mask, so leaving it off would stop a later clear from working.
    glDepthMask(GL_TRUE);
  }
  glDisable(GL_CULL_FACE);
}

}  // namespace engine
