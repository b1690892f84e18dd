#include "game/content/canvas_look.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/text_label.h"
#include "game/content/gem_meshes.h"
#include "game/level/diamond_section.h"
#include "game/level/diamond_texture.h"
#include "game/level/diamond_tile.h"
#include "game/services/diamond_effect_manager.h"
#include "game/services/particle_asset_pool.h"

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

constexpr int kPaperGrid = 12;

/// The paper cover: a grid in XZ, one unit across, facing +Y, a touch darker towards its rim so
/// that neighbouring sections stay apart.
engine::MeshPtr PaperMesh() {
  static const engine::MeshPtr mesh = [] {
    std::vector<engine::Vec3> v;
    std::vector<engine::Vec3> n;
    std::vector<engine::Vec2> uv;
    std::vector<engine::Color> col;
    std::vector<uint32_t> idx;
    for (int j = 0; j <= kPaperGrid; ++j) {
      for (int i = 0; i <= kPaperGrid; ++i) {
        const float u = static_cast<float>(i) / kPaperGrid;
        const float w = static_cast<float>(j) / kPaperGrid;
        v.emplace_back(u - 0.5f, 0.0f, w - 0.5f);
        n.emplace_back(0.0f, 1.0f, 0.0f);
        uv.emplace_back(u, w);
        const float rim = std::max(std::abs(u - 0.5f), std::abs(w - 0.5f)) * 2.0f;  // 0 centre, 1 edge
        const float shade = rim > 0.9f ? 0.86f : 1.0f - 0.05f * rim;
        col.emplace_back(0.99f * shade, 0.97f * shade, 0.93f * shade, 1.0f);
      }
    }
    const int row = kPaperGrid + 1;
    for (int j = 0; j < kPaperGrid; ++j) {
      for (int i = 0; i < kPaperGrid; ++i) {
        const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
        // Clockwise seen from above (+Y) in this left-handed world.
        idx.insert(idx.end(), {a, c, b, b, c, d});
      }
    }
    auto m = std::make_shared<engine::Mesh>("paper");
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

engine::MaterialPtr PaperMaterial() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "paper");
    mat->SetColor(engine::Color::White());
    mat->SetFloat("_Glossiness", 0.15f);
    mat->SetDoubleSided(true);
    mat->SetEnableInstancing(true);
    return mat;
  }();
  return m;
}

engine::MaterialPtr OverlayMaterial() {
  auto mat = engine::Material::Create(engine::ShaderKind::TransparentUnlit, "section_overlay");
  mat->SetColor(engine::Color(1.0f, 0.93f, 0.55f, CanvasLook::kOverlayAlpha));
  return mat;
}

/// The curl of the peel at normalised time t: the paper rolls up from the corner at the bottom
/// right of the screen (-x, +z) over a cylinder that sweeps across, then lifts off and fades.
void SamplePeel(engine::Animator& animator, float t) {
  engine::Transform* cover = animator.transform().Find("Cover");
  if (!cover) return;
  auto* renderer = cover->gameObject().GetComponent<engine::MeshRenderer>();
  if (!renderer) return;
  const engine::MeshPtr& base = PaperMesh();
  if (renderer->mesh() == base) {
    if (t <= 0.0f) return;
    engine::MeshPtr own = base->Clone();
    own->MarkDynamic();
    renderer->SetMesh(own);
    engine::MaterialPtr mat = PaperMaterial()->Clone();
    mat->SetShader(engine::ShaderKind::TransparentLit);
    mat->SetEnableInstancing(false);
    renderer->SetMaterial(mat);
  }
  const engine::MeshPtr& mesh = renderer->mesh();

  const float p = std::clamp(t / 0.75f, 0.0f, 1.0f);
  const float eased = p * p * (3.0f - 2.0f * p);
  const float R = 0.1f;
  const engine::Vec3 dir = glm::normalize(engine::Vec3(-1.0f, 0.0f, 1.0f));
  const float reach = std::sqrt(2.0f) * 0.5f;
  const float uc = reach - eased * (2.0f * reach + kPi * R + 0.05f);
  // The cover is squashed in y (its scale is about 0.1 there): undo it so the curl stays round.
  const engine::Vec3 scale = cover->localScale();
  const float ky = scale.y > 0.0f ? 0.5f * (scale.x + scale.z) / scale.y : 1.0f;

  std::vector<engine::Vec3> v = base->vertices();
  for (engine::Vec3& q : v) {
    const float u = glm::dot(q, dir);
    if (u <= uc) continue;
    const float d = u - uc;
    const float theta = d / R;
    float u2, y;
    if (theta < kPi) {
      u2 = uc + R * std::sin(theta);
      y = R * (1.0f - std::cos(theta));
    } else {
      u2 = uc - (d - kPi * R);
      y = 2.0f * R;
    }
    q += dir * (u2 - u);
    q.y = y * ky;
  }
  mesh->SetVertices(std::move(v));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  if (const engine::MaterialPtr& mat = renderer->material()) {
    const float fade = std::clamp((t - 0.7f) / 0.3f, 0.0f, 1.0f);
    mat->SetAlpha(1.0f - fade);
  }
}

engine::AnimatorControllerPtr PeelController() {
  static const engine::AnimatorControllerPtr controller = [] {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "peel";
    clip->length = CanvasLook::kPeelSeconds;
    engine::TransformTrack lift;
    lift.path = "Cover";
    lift.position = {{0.0f, engine::Vec3(0.0f)}, {0.55f, engine::Vec3(0.0f)}, {1.0f, engine::Vec3(-0.15f, 0.9f, 0.2f)}};
    lift.rotation = {{0.0f, engine::QuatIdentity()},
                     {0.55f, engine::QuatIdentity()},
                     {1.0f, engine::QuatFromEulerDegrees(engine::Vec3(-25.0f, 10.0f, 12.0f))}};
    clip->tracks.push_back(std::move(lift));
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
  canvas.materials_Texture = {canvas.material_Greyscale};
  auto plain = engine::Material::Create(engine::ShaderKind::Lit, "canvas_plain");
  plain->SetColor(engine::Color(0.93f, 0.92f, 0.89f, 1.0f));
  canvas.materials_NoTexture = {plain};
  engine::GameObject& o = canvas.gameObject();
  if (!o.GetComponent<engine::MeshRenderer>()) o.AddComponent<engine::MeshRenderer>(BackgroundMesh())->castShadows = false;
}

}  // namespace facet
