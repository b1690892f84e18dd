#include "game/content/canvas_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/text_label.h"
#include "game/content/gem_meshes.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/level/gem_sparkle.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/ground/particle_asset_pool.h"

namespace facet {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float s = CanvasLook::kTileScale;

/// Turns a tile's local XY plane (where labels and quads lie, seen from -Z) flat onto the canvas,
/// facing up, so that text reads upright for a camera above the canvas whose screen-up is -z and
/// screen-right is -x (the picture's left column lies towards +x, its top row towards -z).
engine::Quat FaceUp() {
  const glm::mat3 m(engine::Vec3(-1, 0, 0), engine::Vec3(0, 0, -1), engine::Vec3(0, -1, 0));
  return glm::quat_cast(m);
}

// --- bursts --------------------------------------------------------------------------------------

void SetUpBurst(engine::GameObject& root, int count, engine::FloatRange speed, engine::FloatRange life,
                engine::FloatRange size, float gravity, float endSize) {
  auto* burst = root.AddComponent<engine::ParticleBurst>();
  burst->playOnAwake = false;
  burst->duration = 0.1f;
  burst->burstCount = count;
  burst->maxParticles = count;
  burst->startSpeed = speed;
  burst->startLifetime = life;
  burst->startSize = size;
  burst->startRotation = engine::FloatRange(0.0f, 360.0f);
  burst->gravityModifier = gravity;
  burst->shape = engine::ParticleShape::Sphere;
  burst->shapeRadius = 0.02f;
  burst->emitFromShell = true;
  burst->stopAction = engine::ParticleStopAction::Callback;
  burst->sizeOverLifetime = engine::FloatCurve::Linear(1.0f, endSize);
  // Bright at first (a flash of white over the tile's colour), fading out.
  burst->colorOverLifetime = engine::ColorGradient(
      {{0.0f, engine::Color(1.4f, 1.4f, 1.4f, 1.0f)}, {0.5f, engine::Color(1, 1, 1, 0.8f)}, {1.0f, engine::Color(1, 1, 1, 0)}});
  root.AddComponent<ParticleListener>();
}

const engine::Template& DiamondAddedBurst() {
  static const engine::Template t("DiamondAddedBurst", [](engine::GameObject& root) {
    SetUpBurst(root, 10, {0.25f, 0.6f}, {0.25f, 0.45f}, {0.012f, 0.03f}, 0.15f, 0.0f);
  });
  return t;
}

const engine::Template& TileCompletedBurst() {
  static const engine::Template t("TileCompletedBurst", [](engine::GameObject& root) {
    SetUpBurst(root, 18, {0.4f, 0.9f}, {0.5f, 0.8f}, {0.02f, 0.045f}, 0.1f, 0.2f);
  });
  return t;
}

/// A soft four-pointed star of white light: two thin crossed streaks over a small round core.
engine::PicturePtr SparkleStar() {
  static const engine::PicturePtr star = [] {
    constexpr int kSide = 32;
    auto p = std::make_shared<engine::Picture>(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const float u = (x + 0.5f) / kSide * 2.0f - 1.0f, v = (y + 0.5f) / kSide * 2.0f - 1.0f;
        const float across = std::exp(-std::abs(v) * 12.0f) * std::max(0.0f, 1.0f - std::abs(u));
        const float down = std::exp(-std::abs(u) * 12.0f) * std::max(0.0f, 1.0f - std::abs(v));
        const float core = 1.2f * std::exp(-(u * u + v * v) * 16.0f);
        p->SetPixel(x, y, engine::Color(1.0f, 1.0f, 1.0f, std::clamp(across + down + core, 0.0f, 1.0f)));
      }
    }
    return p;
  }();
  return star;
}

// --- tile ----------------------------------------------------------------------------------------

engine::MeshPtr MarkerMesh() {
  static const engine::MeshPtr mesh = engine::Mesh::CreateQuad(engine::Vec2(s * 0.92f));
  return mesh;
}

const engine::Template& HighlightTemplate() {
  static const engine::Template t("TileHighlight", [](engine::GameObject& root) {
    engine::MaterialPtr material;
    if (DiamondEffectManager* effects = DiamondEffectManager::Instance()) material = effects->GetHighlightMaterial();
    if (!material) material = CanvasLook::HighlightMaterial();
    root.AddComponent<engine::MeshRenderer>(MarkerMesh(), material)->castShadows = false;
    // Just above the tile, towards the viewer (local -Z faces up).
    root.transform().SetLocalPosition(engine::Vec3(0.0f, 0.0f, -0.004f));
  });
  return t;
}

// --- section -------------------------------------------------------------------------------------
//
// The cover is a sheet of soft off-white paper: fine grain and a few fibres, a shaded rim and a
// thin cut edge, so that neighbouring sheets read as separate sheets. It lies on the section as a
// flat quad; only while it peels does it take a finely divided copy of itself that bends.

constexpr int kPaperTextureSize = 128;
/// Quads along each side of the sheet while it peels.
constexpr int kPeelGrid = 32;

/// Deterministic lattice noise in [0, 1].
float Hash(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

/// Smooth value noise with a period of `cells` lattice cells across the texture (it tiles).
float ValueNoise(float u, float v, int cells, int seed) {
  const float x = u * cells, y = v * cells;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
  const auto at = [&](int i, int j) { return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
  const float a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float SmoothStep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/// The paper: a near-white sheet (the material gives it its cream colour) with grain, fibres, a
/// rim a little darker than the middle and a thin dark cut edge with a light line inside it.
engine::PicturePtr PaperTexture() {
  static const engine::PicturePtr picture = [] {
    const int n = kPaperTextureSize;
    std::vector<float> shade(static_cast<size_t>(n) * n, 1.0f);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
        const float grain = 0.5f * ValueNoise(u, v, 64, 1) + 0.3f * ValueNoise(u, v, 24, 2) + 0.2f * ValueNoise(u, v, 8, 3);
        shade[static_cast<size_t>(y) * n + x] = 0.965f + 0.05f * (grain - 0.5f);
      }
    }
    // Fibres: short, slightly bent strokes, a little lighter or darker than the sheet.
    for (int f = 0; f < 90; ++f) {
      float px = Hash(f, 0, 7) * n, py = Hash(f, 1, 7) * n;
      float angle = Hash(f, 2, 7) * 6.2831853f;
      const float bend = (Hash(f, 3, 7) - 0.5f) * 0.25f;
      const float tone = Hash(f, 4, 7) < 0.5f ? -0.035f : 0.025f;
      const int length = 5 + static_cast<int>(Hash(f, 5, 7) * 12.0f);
      for (int s = 0; s < length; ++s) {
        const int ix = ((static_cast<int>(px) % n) + n) % n, iy = ((static_cast<int>(py) % n) + n) % n;
        shade[static_cast<size_t>(iy) * n + ix] += tone;
        px += std::cos(angle);
        py += std::sin(angle);
        angle += bend;
      }
    }
    auto p = std::make_shared<engine::Picture>(n, n);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        // Distance to the nearest edge in texels.
        const float d = std::min(std::min(x + 0.5f, n - x - 0.5f), std::min(y + 0.5f, n - y - 0.5f));
        float s = shade[static_cast<size_t>(y) * n + x];
        s *= 1.0f - 0.06f * (1.0f - SmoothStep(0.0f, 14.0f, d));  // the rim turns away from the light
        if (d < 1.0f) s *= 0.72f;                                  // the cut edge
        else if (d < 2.2f) s = std::min(1.0f, s * 1.03f);          // the edge catching the light
        s = std::clamp(s, 0.0f, 1.0f);
        p->SetPixel(x, y, engine::Color(s, s * 0.995f, s * 0.985f, 1.0f));
      }
    }
    p->name = "paper";
    p->filterMode = engine::FilterMode::Bilinear;
    p->wrapMode = engine::WrapMode::Clamp;
    return p;
  }();
  return picture;
}

/// The overlay that pulses over the section to choose: a warm glow strongest along the rim.
engine::PicturePtr OverlayTexture() {
  static const engine::PicturePtr picture = [] {
    const int n = 64;
    auto p = std::make_shared<engine::Picture>(n, n);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const float d = std::min(std::min(x + 0.5f, n - x - 0.5f), std::min(y + 0.5f, n - y - 0.5f)) / n;
        const float rim = 1.0f - SmoothStep(0.0f, 0.16f, d);
        p->SetPixel(x, y, engine::Color(1.0f, 1.0f, 1.0f, 0.22f + 0.78f * rim));
      }
    }
    p->name = "section_glow";
    p->wrapMode = engine::WrapMode::Clamp;
    return p;
  }();
  return picture;
}

/// A grid over [-0.5, 0.5] in XZ facing +Y, uvs over [0, 1] (u along +x, v along +z).
engine::MeshPtr SheetGrid(int cells, const std::string& name) {
  std::vector<engine::Vec3> v;
  std::vector<engine::Vec3> n;
  std::vector<engine::Vec2> uv;
  std::vector<uint32_t> idx;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      const float u = static_cast<float>(i) / cells;
      const float w = static_cast<float>(j) / cells;
      v.emplace_back(u - 0.5f, 0.0f, w - 0.5f);
      n.emplace_back(0.0f, 1.0f, 0.0f);
      uv.emplace_back(u, w);
    }
  }
  const uint32_t row = static_cast<uint32_t>(cells + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      // Clockwise seen from above (+Y) in this left-handed world.
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  }
  auto m = std::make_shared<engine::Mesh>(name);
  m->SetVertices(std::move(v));
  m->SetNormals(std::move(n));
  m->SetUVs(std::move(uv));
  m->SetIndices(std::move(idx));
  m->RecalculateBounds();
  return m;
}

/// The resting cover: one quad (a canvas holds up to a thousand sections) with a narrow edge
/// turned down along each side to the canvas under it. The edge is what shows the sheet's
/// thickness next to an uncovered section, and it closes the gap between paper and canvas that
/// the tilted view would otherwise show along the picture's border. Between two covered sections
/// it stays hidden under the paper.
engine::MeshPtr PaperMesh() {
  static const engine::MeshPtr mesh = [] {
    engine::MeshPtr m = SheetGrid(1, "paper");
    std::vector<engine::Vec3> v = m->vertices();
    std::vector<engine::Vec3> n = m->normals();
    std::vector<engine::Vec2> uv = m->uvs();
    std::vector<engine::Color> col(v.size(), engine::Color::White());
    std::vector<uint32_t> idx = m->indices();
    // The edge reaches down one cover height (the cover is scaled 0.1 in y, the section sits
    // 0.1 above the canvas), a little darker: the cut side of the sheet.
    const engine::Color edge(0.86f, 0.85f, 0.82f, 1.0f);
    const engine::Vec3 corners[4] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    for (int k = 0; k < 4; ++k) {
      const engine::Vec3 a = corners[k], b = corners[(k + 1) % 4];
      const engine::Vec3 out = glm::normalize(engine::Vec3(a.x + b.x, 0.0f, a.z + b.z));
      const uint32_t first = static_cast<uint32_t>(v.size());
      for (const engine::Vec3& q : {a, b, b - engine::Vec3(0, 1, 0), a - engine::Vec3(0, 1, 0)}) {
        v.push_back(q);
        n.push_back(out);
        uv.emplace_back(q.x + 0.5f, q.z + 0.5f);
        col.push_back(edge);
      }
      // Facing outwards.
      idx.insert(idx.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUVs(std::move(uv));
    m->SetColors(std::move(col));
    m->SetIndices(std::move(idx));
    m->RecalculateBounds();
    return m;
  }();
  return mesh;
}

/// The shape a peeling cover bends.
engine::MeshPtr PeelMesh() {
  static const engine::MeshPtr mesh = SheetGrid(kPeelGrid, "paper_peel");
  return mesh;
}

engine::MaterialPtr PaperMaterial() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "paper");
    // Cream once lit by the scene's sun and sky; the emission keeps the underside of a curl (which
    // faces away from the sun) a soft shaded paper instead of a dark smear.
    mat->SetColor(engine::Color(0.80f, 0.79f, 0.77f, 1.0f));
    mat->SetColor("_EmissionColor", engine::Color(0.58f, 0.57f, 0.55f, 1.0f));
    mat->SetMainTexture(PaperTexture());
    mat->SetFloat("_Glossiness", 0.25f);
    mat->SetFloat("_SpecularStrength", 0.06f);
    mat->SetDoubleSided(true);
    mat->SetEnableInstancing(true);
    return mat;
  }();
  return m;
}

engine::MaterialPtr PeelShadowMaterial() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(engine::ShaderKind::TransparentUnlit, "peel_shadow");
    mat->SetColor(engine::Color(0.05f, 0.05f, 0.09f, 1.0f));
    return mat;
  }();
  return m;
}

engine::MaterialPtr OverlayMaterial() {
  // One per section: each pulses on its own.
  auto mat = engine::Material::Create(engine::ShaderKind::TransparentUnlit, "section_overlay");
  mat->SetColor(engine::Color(1.0f, 0.86f, 0.42f, CanvasLook::kOverlayAlpha));
  mat->SetMainTexture(OverlayTexture());
  return mat;
}

/// The peel at normalised time t, worked out in the section's own (unscaled) space and stored in
/// the cover's mesh space:
///   0 .. 0.62   the fold line sweeps from the corner at the bottom right of the screen (-x, +z) to
///               the opposite one; the paper beyond it bends over a roll and rises as a flap;
///   0.45 .. 1   the freed sheet lifts towards the viewer and drifts off to the top left, turning;
///   0.55 .. 0.88  it fades out.
/// A soft shadow lies on the tiles just past the fold. At the end the cover gets its flat quad and
/// shared material back (it is hidden by then), so that a peeled section keeps nothing of it.
void SamplePeel(engine::Animator& animator, float t) {
  engine::Transform* cover = animator.transform().Find("Cover");
  if (!cover) return;
  auto* renderer = cover->gameObject().GetComponent<engine::MeshRenderer>();
  engine::Transform* shadowNode = cover->Find("PeelShadow");
  auto* shadow = shadowNode ? shadowNode->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer) return;
  const bool resting = renderer->mesh() == PaperMesh();
  if (t <= 0.0f || t >= 1.0f) {
    if (!resting) {
      renderer->SetMesh(PaperMesh());
      renderer->SetMaterial(PaperMaterial());
    }
    if (shadow && shadow->mesh()) {
      shadow->SetMesh(nullptr);
      shadow->SetEnabled(false);
    }
    return;
  }
  if (resting) {
    engine::MeshPtr own = PeelMesh()->Clone();
    own->MarkDynamic();
    renderer->SetMesh(own);
    engine::MaterialPtr mat = PaperMaterial()->Clone();
    mat->SetEnableInstancing(false);
    renderer->SetMaterial(mat);
  }

  const engine::Vec3 scale = cover->localScale();
  if (scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f) return;
  const float hx = 0.5f * scale.x, hz = 0.5f * scale.z;
  const float reach = std::sqrt(hx * hx + hz * hz);  // centre to corner
  const engine::Vec3 dir = engine::Vec3(-hx, 0.0f, hz) / reach;  // towards the starting corner
  const engine::Vec3 up(0.0f, 1.0f, 0.0f);
  const engine::Vec3 side = glm::cross(up, dir);  // along the fold line
  const float radius = 0.085f * reach;
  const float wrap = 0.72f * kPi;  // how far the roll turns before the flap goes straight

  const float curl = SmoothStep(0.0f, 0.62f, t);
  const float fold = reach - curl * (2.0f * reach + radius * wrap + 0.02f * reach);
  const float lift = SmoothStep(0.45f, 1.0f, t);
  const engine::Quat turn = glm::angleAxis(lift * glm::radians(28.0f), side) *
                            glm::angleAxis(lift * glm::radians(-14.0f), up);
  const engine::Vec3 away = (-dir * 0.5f + up * 0.8f) * (2.0f * reach) * lift;

  const std::vector<engine::Vec3>& base = PeelMesh()->vertices();
  std::vector<engine::Vec3> v(base.size());  // section space first
  for (size_t i = 0; i < base.size(); ++i) {
    engine::Vec3 p = base[i] * scale;  // section space
    const float u = glm::dot(p, dir);
    const float d = u - fold;
    if (d > 0.0f) {
      float across, height;
      if (d <= radius * wrap) {
        const float theta = d / radius;
        across = radius * std::sin(theta);
        height = radius * (1.0f - std::cos(theta));
      } else {
        const float s = d - radius * wrap;
        across = radius * std::sin(wrap) + s * std::cos(wrap);
        height = radius * (1.0f - std::cos(wrap)) + s * std::sin(wrap);
      }
      p += dir * (fold + across - u);
      p.y = height;
    }
    v[i] = turn * p + away;
  }
  // Normals from the grid's neighbours in section space. The renderer turns normals with the
  // object's matrix as it is (exact only for a uniform scale), so the cover's mesh gets them
  // divided by its scale: the matrix then brings them back to the true direction.
  const int row = kPeelGrid + 1;
  std::vector<engine::Vec3> normals(v.size());
  for (int j = 0; j < row; ++j) {
    for (int i = 0; i < row; ++i) {
      const auto at = [&](int a, int b) { return v[static_cast<size_t>(std::clamp(b, 0, row - 1) * row + std::clamp(a, 0, row - 1))]; };
      const engine::Vec3 n = glm::cross(at(i, j + 1) - at(i, j - 1), at(i + 1, j) - at(i - 1, j));
      const float len = glm::length(n);
      normals[static_cast<size_t>(j * row + i)] = (len > 0.0f ? n / len : up) / scale;
    }
  }
  for (engine::Vec3& q : v) q /= scale;  // back to the cover's mesh space
  const engine::MeshPtr& mesh = renderer->mesh();
  mesh->SetVertices(std::move(v));
  mesh->SetNormals(std::move(normals));
  mesh->RecalculateBounds();
  if (const engine::MaterialPtr& mat = renderer->material()) {
    // Opaque while it bends, so that it hides the symbols under it; blended only to fade out.
    const float alpha = 1.0f - SmoothStep(0.55f, 0.88f, t);
    const engine::ShaderKind kind = alpha < 1.0f ? engine::ShaderKind::TransparentLit : engine::ShaderKind::Lit;
    if (mat->shader() != kind) mat->SetShader(kind);
    mat->SetAlpha(alpha);
  }

  if (!shadow) return;
  // The shadow: the part of the section between the fold and a little past it, darkest at the
  // fold, clipped to the section and fading as the sheet lifts away.
  const float width = std::min(0.45f * reach, std::max(0.0f, reach - fold) * 0.6f + 0.05f * reach);
  const float strength = 0.38f * (1.0f - lift) * SmoothStep(0.0f, 0.06f, t);
  std::vector<engine::Vec3> poly = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
  const auto clip = [&](float limit, float sign) {  // keeps sign * (u - limit) >= 0
    std::vector<engine::Vec3> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      const engine::Vec3& a = poly[i];
      const engine::Vec3& b = poly[(i + 1) % poly.size()];
      const float da = sign * (glm::dot(a, dir) - limit), db = sign * (glm::dot(b, dir) - limit);
      if (da >= 0.0f) out.push_back(a);
      if ((da >= 0.0f) != (db >= 0.0f)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    poly = std::move(out);
  };
  clip(fold, 1.0f);
  clip(fold + width, -1.0f);
  if (poly.size() < 3 || strength <= 0.0f || width <= 0.0f) {
    shadow->SetEnabled(false);
    return;
  }
  std::vector<engine::Vec3> sv;
  std::vector<engine::Color> sc;
  std::vector<uint32_t> si;
  const float shadowHeight = -0.035f;  // between the tiles' symbols and the paper
  for (const engine::Vec3& q : poly) {
    const float k = 1.0f - std::clamp((glm::dot(q, dir) - fold) / width, 0.0f, 1.0f);
    sv.push_back(engine::Vec3(q.x, shadowHeight, q.z) / scale);
    sc.emplace_back(1.0f, 1.0f, 1.0f, strength * k * k);
  }
  for (uint32_t i = 1; i + 1 < sv.size(); ++i) si.insert(si.end(), {0u, i + 1, i});
  if (!shadow->mesh()) {
    auto m = std::make_shared<engine::Mesh>("peel_shadow");
    m->MarkDynamic();
    shadow->SetMesh(m);
  }
  const engine::MeshPtr& sm = shadow->mesh();
  sm->SetIndices({});
  sm->SetVertices(std::move(sv));
  sm->SetColors(std::move(sc));
  sm->SetNormals(std::vector<engine::Vec3>(sm->vertexCount(), up / scale));
  sm->SetIndices(std::move(si));
  sm->RecalculateBounds();
  shadow->SetEnabled(true);
}

engine::AnimatorControllerPtr PeelController() {
  static const engine::AnimatorControllerPtr controller = [] {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "peel";
    clip->length = CanvasLook::kPeelSeconds;
    clip->sample = SamplePeel;
    auto ctl = std::make_shared<engine::AnimatorController>();
    ctl->name = "section_peel";
    ctl->AddTrigger("Peel");
    ctl->AddState("Covered").AddState("Peeled", clip);
    ctl->AddTransition("Covered", "Peeled", {engine::AnimatorCondition::Trigger("Peel")});
    return ctl;
  }();
  return controller;
}

engine::MeshPtr OverlayMesh() {
  static const engine::MeshPtr mesh = engine::Mesh::CreatePlane(engine::Vec2(1.0f));
  return mesh;
}

// --- diamonds ------------------------------------------------------------------------------------

engine::MaterialPtr DiamondBaseMaterial() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "diamond_base");
    mat->SetColor(engine::Color::White());
    mat->SetColor("_EmissionColor", engine::Color(0, 0, 0, 0));
    mat->SetFloat("_Glossiness", 0.92f);
    mat->SetFloat("_SpecularStrength", 1.6f);
    mat->SetEnableInstancing(true);
    return mat;
  }();
  return m;
}

}  // namespace

engine::Template CanvasLook::TileTemplate() {
  static const engine::Template t("Tile", [](engine::GameObject& root) {
    root.transform().SetLocalRotation(FaceUp());
    auto* tile = root.AddComponent<DiamondTile>();
    static const std::shared_ptr<const DiamondTileParts> parts = [] {
      auto p = std::make_shared<DiamondTileParts>();
      p->prefab_Highlight = HighlightTemplate();
      p->prefab_particleDiamondAdded = DiamondAddedBurst();
      p->prefab_particleCompleted = TileCompletedBurst();
      p->labelFontSize = s * 0.62f;
      p->labelBold = true;
      // Flat in the tile's local XY plane; a little depth so that rays at a slant still meet it.
      p->hitBoxSize = engine::Vec3(s, s, s * 0.2f);
      return p;
    }();
    tile->parts = parts;
  });
  return t;
}

engine::Template CanvasLook::SectionTemplate() {
  static const engine::Template t("Section", [](engine::GameObject& root) {
    auto* section = root.AddComponent<DiamondSection>();
    auto* animator = root.AddComponent<engine::Animator>(PeelController());
    engine::GameObject* cover = engine::GameObject::Create("Cover", &root.transform());
    cover->AddComponent<engine::MeshRenderer>(PaperMesh(), PaperMaterial())->castShadows = false;
    // The shadow of the curling paper on the tiles; it has a shape only while the cover peels.
    engine::GameObject* shadow = engine::GameObject::Create("PeelShadow", &cover->transform());
    auto* shadowRenderer = shadow->AddComponent<engine::MeshRenderer>(nullptr, PeelShadowMaterial());
    shadowRenderer->castShadows = false;
    shadowRenderer->SetEnabled(false);
    // The tap ray hits the cover; hiding the cover takes the collider with it.
    cover->AddComponent<engine::BoxCollider>(engine::Vec3(1.0f, 0.6f, 1.0f));
    engine::GameObject* overlay = engine::GameObject::Create("Overlay", &cover->transform());
    overlay->transform().SetLocalPosition(engine::Vec3(0.0f, 0.4f, 0.0f));
    auto* overlayRenderer = overlay->AddComponent<engine::MeshRenderer>(OverlayMesh(), OverlayMaterial());
    overlayRenderer->castShadows = false;
    section->transform_Cover = &cover->transform();
    section->highlight = overlayRenderer;
    section->peelAnimator = animator;
    section->scaleMagnitude = 2.0f;
  });
  return t;
}

std::vector<engine::Template> CanvasLook::DiamondTemplates() {
  static const std::vector<engine::Template> templates = [] {
    std::vector<engine::Template> out;
    for (const GemShape& gem : GemShapes()) {
      const engine::MeshPtr mesh = gem.mesh;
      const engine::MeshPtr lod = gem.lod;
      out.emplace_back("Diamond" + gem.name, [mesh, lod](engine::GameObject& root) {
        auto* renderer = root.AddComponent<engine::MeshRenderer>(mesh, DiamondBaseMaterial());
        renderer->SetLod(lod, kDiamondLodDistance);
        root.transform().SetLocalScale(engine::Vec3(kDiamondSize * s));
      });
    }
    return out;
  }();
  return templates;
}

void CanvasLook::AddLights(engine::Transform* parent) {
  engine::GameObject* lightObject = engine::GameObject::Create("Directional Light", parent);
  auto* light = lightObject->AddComponent<engine::Light>(engine::LightType::Directional);
  light->intensity = 0.82f;
  light->color = engine::Color(1.0f, 0.98f, 0.95f, 1.0f);
  lightObject->transform().LookAt(lightObject->transform().position() + engine::Vec3(0.35f, -1.0f, 0.45f));
}

GemSparkle* CanvasLook::AddGemSparkle(engine::Transform* parent) {
  engine::GameObject* o = engine::GameObject::Create("Gem Sparkles", parent);
  auto* burst = o->AddComponent<engine::ParticleBurst>();
  burst->playOnAwake = false;
  burst->burstCount = 0;
  burst->maxParticles = 256;  // a blast of a few hundred gems twinkles on the first ones
  burst->shape = engine::ParticleShape::Point;
  burst->startSpeed = 0.0f;
  burst->startLifetime = engine::FloatRange(0.75f, 0.9f);
  burst->startSize = engine::FloatRange(0.9f * s, 1.15f * s);
  burst->startRotation = engine::FloatRange(-12.0f, 12.0f);
  burst->simulationSpace = engine::ParticleSpace::World;
  // Nothing while the gem lands, then the star opens and closes again; a little warm, faint.
  burst->sizeOverLifetime = engine::FloatCurve({{0.0f, 0.0f}, {0.2f, 0.0f}, {0.45f, 1.0f}, {1.0f, 0.0f}});
  burst->colorOverLifetime = engine::ColorGradient(
      {{0.0f, engine::Color(1.0f, 0.98f, 0.92f, 0.85f)}, {0.5f, engine::Color(1.0f, 1.0f, 1.0f, 0.75f)}, {1.0f, engine::Color(1, 1, 1, 0)}});
  auto star = engine::Material::Create(engine::ShaderKind::TransparentUnlit, "gem_sparkle");
  star->SetMainTexture(SparkleStar());
  burst->material = star;
  auto* sparkle = o->AddComponent<GemSparkle>();
  sparkle->burst = burst;
  return sparkle;
}

engine::MaterialPtr CanvasLook::HighlightMaterial() {
  auto mat = engine::Material::Create(engine::ShaderKind::TransparentUnlit, "tile_highlight");
  mat->SetColor(engine::Color(1, 1, 1, 0));
  mat->SetColor("_EmissionColor", engine::Color(0, 0, 0, 0));
  mat->SetEnableInstancing(true);
  return mat;
}

engine::MeshPtr CanvasLook::BackgroundMesh() {
  static const engine::MeshPtr mesh = [] {
    engine::MeshPtr m = engine::Mesh::CreatePlane(engine::Vec2(1.0f));
    std::vector<engine::Vec2> uv;
    uv.reserve(m->vertexCount());
    for (const engine::Vec3& p : m->vertices()) uv.emplace_back(0.5f - p.x, 0.5f - p.z);
    m->SetUVs(std::move(uv));
    return m;
  }();
  return mesh;
}

void CanvasLook::SetUpCanvas(DiamondTexture& canvas) {
  canvas.tileScale = kTileScale;
  canvas.sectionWidth = kSectionWidth;
  canvas.sectionHeight = kSectionHeight;
  canvas.minimumSectionWidth = kMinimumSectionWidth;
  canvas.minimumSectionHeight = kMinimumSectionHeight;
  canvas.prefab_Tile = TileTemplate();
  canvas.prefab_Section = SectionTemplate();
  canvas.material_Color = engine::Material::Create(engine::ShaderKind::PictureColor, "canvas_color");
  canvas.material_Greyscale = engine::Material::Create(engine::ShaderKind::PictureGreyscale, "canvas_grey");
  // Dark canvas shows between the cells, where neighbouring drills leave a gap.
  canvas.material_Color->SetFloat("_CellGutter", kCellGutter);
  canvas.material_Greyscale->SetFloat("_CellGutter", kCellGutter);
  canvas.materials_Texture = {canvas.material_Greyscale};
  auto plain = engine::Material::Create(engine::ShaderKind::Lit, "canvas_plain");
  plain->SetColor(engine::Color(0.93f, 0.92f, 0.89f, 1.0f));
  canvas.materials_NoTexture = {plain};
  engine::GameObject& o = canvas.gameObject();
  if (!o.GetComponent<engine::MeshRenderer>()) o.AddComponent<engine::MeshRenderer>(BackgroundMesh())->castShadows = false;
}

}  // namespace facet
