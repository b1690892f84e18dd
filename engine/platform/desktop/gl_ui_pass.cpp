// The interface pass: the UI draw list as images and text quads in screen pixels, batched by
// mode, textures and clip rectangle, without depth.
#include "engine/platform/desktop/gl_render_state.h"

#include "engine/i18n/translate.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

using namespace gl;

// Walks the draw list from `first` once, turning images and text into vertices and indices in
// screen pixels, and then draws them batch by batch. Neighbouring items that share mode, textures
// and clipping become one draw call, while list order is kept because later items must cover
// earlier ones. Picture uploads happen during the walk and the atlas upload after it, so all
// textures are ready before the first draw. Clipping goes through Scissor and NoScissor, which
// also hold drawing inside the damaged part of the frame.
void GlRenderer::State::DrawUi(const std::vector<UiDrawItem>& items, size_t first, int w, int h) {
  if (first >= items.size()) return;
  uiVerts.clear();
  uiIndices.clear();
  struct Batch {
    size_t firstIndex, count;
    int mode;
    GLuint tex, mask;
    bool clipped;
    Rect clip;
  };
  std::vector<Batch> batches;
  // Closes an item's run of indices, joining it to the last batch when nothing differs. An item
  // that added no indices leaves no batch.
  auto push = [&](size_t firstIndex, int mode, GLuint tex, GLuint mask, const UiDrawItem& it) {
    const size_t count = uiIndices.size() - firstIndex;
    if (count == 0) return;
    if (!batches.empty()) {
      Batch& b = batches.back();
      // The clip rectangles matter only when both are clipped.
      if (b.mode == mode && b.tex == tex && b.mask == mask && b.clipped == it.clipped && (!it.clipped || b.clip == it.clipRect)) {
        b.count += count;
        return;
      }
    }
    batches.push_back({firstIndex, count, mode, tex, mask, it.clipped, it.clipRect});
  };
  std::vector<std::pair<size_t, const UiDrawItem*>> texts;
  for (size_t k = first; k < items.size(); ++k) {
    const UiDrawItem& it = items[k];
    uint8_t col[4];
    PackColor(it.color, col);
    if (it.kind == UiDrawItem::Kind::Image) {
      const size_t firstIndex = uiIndices.size();
      const uint32_t base = static_cast<uint32_t>(uiVerts.size());
      for (const UiVertex& v : it.vertices) uiVerts.push_back({v.position, v.uv, {col[0], col[1], col[2], col[3]}});
      // Indices beyond the item's own vertices are dropped, as they would reach into another
      // item's.
      for (uint32_t i : it.indices)
        if (i < it.vertices.size()) uiIndices.push_back(base + i);
      int mode = 0;
      GLuint mask = whiteTex;
      PicturePtr pic = it.picture;
      if (it.material) {
        // Shade modes below 2 become 0, because mode 1 means glyphs in this pass.
        mode = ShadeMode(it.material->shader()) >= 2 ? ShadeMode(it.material->shader()) : 0;
        // The item's own picture wins over the material's texture.
        if (!pic && it.material->mainTexture()) pic = it.material->mainTexture();
        if (it.material->maskTexture()) mask = Texture(it.material->maskTexture());
        if (mode == 0) {
          // Other material kinds tint the image with their main colour.
          const Color t = it.material->color();
          // Starts at `base` so that only this item's vertices are tinted: a byte of 200 times 0.5
          // becomes 100.
          for (size_t k = base; k < uiVerts.size(); ++k)
            for (int ch = 0; ch < 4; ++ch) uiVerts[k].color[ch] = static_cast<uint8_t>(uiVerts[k].color[ch] * (&t.r)[ch]);
        }
      }
      // Adding 10 carries the mask flag inside the mode: mode 3 with a mask is 13, which the draw
      // loop splits again into 3 and a set uHasMask.
      push(firstIndex, mode + (mask != whiteTex ? 10 : 0), Texture(pic), mask, it);
      ++stats.uiQuads;
    } else if (fonts.ready() && !it.text.empty() && it.fontSize > 0) {
      const size_t firstIndex = uiIndices.size();
      // Glyphs are made at whole pixel sizes: 13.6 becomes 14, and tiny sizes become 1.
      const int px = std::max(1, static_cast<int>(std::lround(it.fontSize)));
      const TextLayout& layout =
          fonts.Layout(it.text, static_cast<float>(px), it.bold, it.wrap ? it.rect.width : 0, it.lineSpacing, i18n::Language());
      const Vec2 frac = TextAnchorFraction(it.alignment);  // x from the left, y from the top
      const float blockH = layout.size.y;
      // y grows upwards here. A rect at y 100 with height 40 and a block of 20 at fraction 0.5
      // gives a top of 130, so the text fills 110 to 130.
      const float top = it.rect.y + it.rect.height - (it.rect.height - blockH) * frac.y;
      for (size_t li = 0; li < layout.lines.size(); ++li) {
        const TextLine& line = layout.lines[li];
        const float x0 = std::round(it.rect.x + (it.rect.width - line.width) * frac.x);
        const float baseline = std::round(top - li * layout.lineHeight - layout.ascent);
        for (const PlacedGlyph& pg : line.glyphs) {
          const GlyphInfo& g = fonts.Glyph(pg.face, pg.glyph, px);
          if (!g.valid || g.width == 0) continue;
          // Glyph origins are rounded to whole pixels so that atlas texels fall on screen pixels
          // and the letters stay sharp.
          const float gx0 = std::round(x0 + pg.x + g.bearingX), gy1 = std::round(baseline + pg.y) + g.bearingY;
          const float gx1 = gx0 + g.width, gy0 = gy1 - g.height;
          const float inv = 1.0f / FontLibrary::kAtlasSize;
          const float u0 = g.atlasX * inv, v0 = g.atlasY * inv, u1 = (g.atlasX + g.width) * inv, v1 = (g.atlasY + g.height) * inv;
          const uint32_t b = static_cast<uint32_t>(uiVerts.size());
          uiVerts.push_back({{gx0, gy0}, {u0, v0}, {col[0], col[1], col[2], col[3]}});
          uiVerts.push_back({{gx0, gy1}, {u0, v1}, {col[0], col[1], col[2], col[3]}});
          uiVerts.push_back({{gx1, gy1}, {u1, v1}, {col[0], col[1], col[2], col[3]}});
          uiVerts.push_back({{gx1, gy0}, {u1, v0}, {col[0], col[1], col[2], col[3]}});
          uiIndices.insert(uiIndices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        }
      }
      push(firstIndex, 1, atlasTex, whiteTex, it);
    }
  }
  if (uiIndices.empty()) return;
  // Must follow the loop above, whose glyph lookups may have changed the atlas.
  UploadAtlas();
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVerts.size() * sizeof(UiVert)), uiVerts.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * sizeof(uint32_t)), uiIndices.data(), GL_STREAM_DRAW);
  glUseProgram(ui.id);
  glUniform2f(ui.U("uScreen"), static_cast<float>(w), static_cast<float>(h));
  glUniform1i(ui.U("uTex"), 0);
  glUniform1i(ui.U("uMask"), 1);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.75, where the colour
  // factors would give 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Batch& b : batches) {
    if (b.clipped) {
      // Rounded outwards so that partly covered pixels are kept: x 10.4 with width 5.2 becomes 10
      // to 16.
      const int x0 = static_cast<int>(std::floor(b.clip.x)), y0 = static_cast<int>(std::floor(b.clip.y));
      const int x1 = static_cast<int>(std::ceil(b.clip.x + b.clip.width)), y1 = static_cast<int>(std::ceil(b.clip.y + b.clip.height));
      Scissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      NoScissor();
    }
    glUniform1i(ui.U("uMode"), b.mode % 10);
    glUniform1i(ui.U("uHasMask"), b.mode >= 10 ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, b.mask);
    // Unit 0 comes last, so it is the active one after the pass.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, b.tex);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count), GL_UNSIGNED_INT, reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
    ++stats.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  // Depth writes are turned on again because clearing the depth buffer obeys this mask too.
  glDepthMask(GL_TRUE);
}

}  // namespace engine
