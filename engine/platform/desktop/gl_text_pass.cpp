// The 3D text pass: labels in the world as glyph quads of the sprite batches.
#include "engine/platform/desktop/gl_render_state.h"

#include "engine/core/transform.h"
#include "engine/i18n/translate.h"

namespace engine {

using namespace gl;

// 3D text labels: world-space glyph quads cached per label, rebuilt when the label, its transform
// or the glyph atlas changed; labels outside the view are left out.
void GlRenderer::State::CollectLabels(const Frustum& frustum, RenderWorld& world) {
  const size_t first = spriteVerts.size();
  const std::vector<TextLabel*>& labels = world.labels();
  if (labelCache.size() != labels.size()) labelCache.resize(labels.size());
  if (fonts.ready()) {
    for (size_t i = 0; i < labels.size(); ++i) {
      const TextLabel& l = *labels[i];
      if (!l.visible() || l.text().empty() || l.color().a <= 0) continue;
      LabelCache& c = labelCache[i];
      const Transform& tr = l.transform();
      if (!(c.object == l.Id() && c.revision == l.revision() && c.worldRevision == tr.worldRevision() &&
            c.atlasRevision == fonts.atlasRevision())) {
        c.object = l.Id();
        c.revision = l.revision();
        c.worldRevision = tr.worldRevision();
        c.vertices.clear();
        const TextLayout& layout = fonts.Layout(l.text(), kLabelPixels, l.bold(), 0, 1.0f / 1.2f, i18n::Language());
        const float unit = l.fontSize() / kLabelPixels;  // local units per glyph pixel
        const float blockH = layout.lineHeight * layout.lines.size();
        float top = 0;
        switch (l.verticalAlignment()) {
          case TextVerticalAlign::Top: top = 0; break;
          case TextVerticalAlign::Middle: top = blockH * 0.5f; break;
          case TextVerticalAlign::Bottom: top = blockH; break;
        }
        const Mat4& m = tr.localToWorldMatrix();
        uint8_t col[4];
        PackColor(l.color(), col);
        Vec3 mn(1e30f), mx(-1e30f);
        for (size_t li = 0; li < layout.lines.size(); ++li) {
          const TextLine& line = layout.lines[li];
          float x0 = 0;
          if (l.alignment() == TextAlign::Center) x0 = -line.width * 0.5f;
          if (l.alignment() == TextAlign::Right) x0 = -line.width;
          // Baseline so that a single middle-aligned line centres its capitals on the origin.
          const float baseline = top - li * layout.lineHeight - 0.865f * kLabelPixels;
          for (const PlacedGlyph& pg : line.glyphs) {
            const GlyphInfo& g = fonts.Glyph(pg.face, pg.glyph, kLabelPixels);
            if (!g.valid || g.width == 0) continue;
            const float gx0 = x0 + pg.x + g.bearingX, gy1 = baseline + pg.y + g.bearingY;
            const float gx1 = gx0 + g.width, gy0 = gy1 - g.height;
            const float inv = 1.0f / FontLibrary::kAtlasSize;
            const float u0 = g.atlasX * inv, v0 = g.atlasY * inv, u1 = (g.atlasX + g.width) * inv, v1 = (g.atlasY + g.height) * inv;
            const Vec2 q[4] = {{gx0, gy0}, {gx0, gy1}, {gx1, gy1}, {gx1, gy0}};
            const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            for (int k = 0; k < 4; ++k) {
              const Vec3 wp = Vec3(m * Vec4(q[k].x * unit, q[k].y * unit, 0.0f, 1.0f));
              mn = glm::min(mn, wp);
              mx = glm::max(mx, wp);
              SpriteVertex v{wp, uv[k], {col[0], col[1], col[2], col[3]}};
              c.vertices.push_back(v);
            }
          }
        }
        // Glyphs added now may have cleared the atlas; then the cache is rebuilt next frame.
        c.atlasRevision = fonts.atlasRevision();
        c.centre = (mn + mx) * 0.5f;
        c.radius = c.vertices.empty() ? 0 : glm::length(mx - mn) * 0.5f;
      }
      if (c.vertices.empty() || !frustum.Visible(c.centre, Vec3(c.radius))) continue;
      spriteVerts.insert(spriteVerts.end(), c.vertices.begin(), c.vertices.end());
    }
  }
  UploadAtlas();
  AddSpriteBatch(first, 1, atlasTex);
}

}  // namespace engine
