#include "game/content/tool_look.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "game/content/canvas_look.h"
#include "game/painting/diamond_rainbow_effect.h"
#include "game/painting/diamond_tool.h"

namespace facet {
namespace {

constexpr float s = CanvasLook::kTileScale;

engine::MaterialPtr BodyMaterial() {
  static const engine::MaterialPtr m = [] {
    // Lavender plastic: in linear light a near-white head vanished against the paper cover.
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "tool_body");
    mat->SetColor(engine::Color(0.8f, 0.74f, 0.96f, 1.0f));
    mat->SetFloat("_Glossiness", 0.7f);
    mat->SetFloat("_SpecularStrength", 0.6f);
    return mat;
  }();
  return m;
}

engine::MaterialPtr GripMaterial() {
  static const engine::MaterialPtr m = [] {
    // A violet that keeps its colour on the faces turned from the sun (it went near black).
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "tool_grip");
    mat->SetColor(engine::Color(0.58f, 0.46f, 0.9f, 1.0f));
    mat->SetFloat("_Glossiness", 0.7f);
    mat->SetFloat("_SpecularStrength", 0.6f);
    return mat;
  }();
  return m;
}

engine::MaterialPtr UnlitMaterial(const char* name, const engine::Color& c) {
  auto mat = engine::Material::Create(engine::ShaderKind::Unlit, name);
  mat->SetColor(c);
  return mat;
}

engine::GameObject* Box(const char* name, engine::Transform* parent, const engine::Vec3& size,
                        const engine::Vec3& localPosition, const engine::MaterialPtr& material) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->transform().SetLocalPosition(localPosition);
  auto* renderer = o->AddComponent<engine::MeshRenderer>(engine::Mesh::CreateCube(size), material);
  renderer->castShadows = false;
  return o;
}

/// One mode's visual: head over `count` anchors laid along columns or rows, a handle rising from
/// it and the colour band. No anchors for count 0 (the bomb).
ToolModeMapping MakeMode(DiamondTool& tool, engine::Transform* viz, DiamondToolMode mode, const char* name,
                         int count, bool columns, const engine::Vec3& restPose) {
  ToolModeMapping m;
  m.mode = mode;
  engine::GameObject* visual = engine::GameObject::Create(name, viz);
  visual->transform().SetLocalPosition(restPose);
  m.mode_Object = visual;
  engine::Transform* v = &visual->transform();

  const int span = count > 0 ? count : 1;
  const float length = span * s * 0.96f;
  const engine::Vec3 headSize = columns ? engine::Vec3(length, 0.025f, s * 0.86f) : engine::Vec3(s * 0.86f, 0.025f, length);
  const float headY = ToolLook::kHeadClearance + headSize.y * 0.5f;
  Box("Head", v, headSize, engine::Vec3(0.0f, headY, 0.0f), BodyMaterial());
  Box("Band", v, engine::Vec3(s * 0.42f, 0.03f, s * 0.42f), engine::Vec3(0.0f, headY + 0.027f, 0.0f),
      tool.material_ColorIndicator);
  Box("Handle", v, engine::Vec3(s * 0.32f, 0.34f, s * 0.32f), engine::Vec3(0.0f, headY + 0.21f, 0.0f), GripMaterial());
  for (int i = 0; i < count; ++i) {
    engine::GameObject* anchor = engine::GameObject::Create("Anchor" + std::to_string(i), v);
    anchor->transform().SetLocalPosition(ToolLook::AnchorOffset(columns, count, i, s));
    m.bind_Diamond.emplace_back(&anchor->transform());
  }
  visual->SetActive(false);
  return m;
}


engine::GameObject* BuildBomb(engine::Transform* visual);

/// The bomb's visual: no head and no anchors, only the bomb (transform_Bomb), shown by the bomb
/// process and hidden when it blasts.
ToolModeMapping MakeBombMode(DiamondTool& tool, engine::Transform* viz, const engine::Vec3& restPose) {
  ToolModeMapping m;
  m.mode = DiamondToolMode::RV_Bomb;
  engine::GameObject* visual = engine::GameObject::Create("Mode_Bomb", viz);
  visual->transform().SetLocalPosition(restPose);
  m.mode_Object = visual;
  engine::GameObject* bomb = BuildBomb(&visual->transform());
  bomb->SetActive(false);
  tool.transform_Bomb = &bomb->transform();
  visual->SetActive(false);
  return m;
}

/// A sphere of `rings` x `segments` quads with smooth normals.
engine::MeshPtr SphereMesh(float radius, int rings, int segments) {
  std::vector<engine::Vec3> positions;
  std::vector<engine::Vec3> normals;
  for (int r = 0; r <= rings; ++r) {
    const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
    for (int k = 0; k <= segments; ++k) {
      const float azimuth = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(segments);
      const engine::Vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      positions.push_back(n * radius);
      normals.push_back(n);
    }
  }
  std::vector<uint32_t> indices;
  const auto at = [segments](int r, int k) { return static_cast<uint32_t>(r * (segments + 1) + k); };
  // Front faces are those whose (b - a) x (c - a) points outwards; each triangle is wound so.
  const auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
    const engine::Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (glm::dot(n, positions[a] + positions[b] + positions[c]) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  };
  for (int r = 0; r < rings; ++r)
    for (int k = 0; k < segments; ++k) {
      if (r > 0) triangle(at(r, k), at(r + 1, k), at(r, k + 1));
      if (r + 1 < rings) triangle(at(r, k + 1), at(r + 1, k), at(r + 1, k + 1));
    }
  auto mesh = std::make_shared<engine::Mesh>("sphere");
  mesh->SetVertices(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetIndices(std::move(indices));
  return mesh;
}

engine::MaterialPtr LitMaterial(const char* name, const engine::Color& c, const engine::Color& emission) {
  auto mat = engine::Material::Create(engine::ShaderKind::Lit, name);
  mat->SetColor(c);
  mat->SetColor("_EmissionColor", emission);
  return mat;
}

/// The colours the rainbow cycles through.
engine::ColorGradient RainbowGradient() {
  return engine::ColorGradient({{0.0f, engine::Color(1.0f, 0.23f, 0.3f, 1.0f)},
                                {0.17f, engine::Color(1.0f, 0.58f, 0.15f, 1.0f)},
                                {0.33f, engine::Color(1.0f, 0.92f, 0.2f, 1.0f)},
                                {0.5f, engine::Color(0.3f, 0.9f, 0.38f, 1.0f)},
                                {0.67f, engine::Color(0.22f, 0.75f, 1.0f, 1.0f)},
                                {0.83f, engine::Color(0.42f, 0.38f, 1.0f, 1.0f)},
                                {1.0f, engine::Color(0.88f, 0.35f, 1.0f, 1.0f)}});
}

/// A looping trickle of small bright particles (the fuse's sparks, the rainbow gem's glitter).
engine::ParticleBurst* Trickle(engine::Transform* parent, const char* name, const engine::Vec3& at, float rate,
                               engine::FloatRange speed, engine::FloatRange life, engine::FloatRange size,
                               const engine::Color& color, float gravity) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->SetActive(false);
  o->transform().SetLocalPosition(at);
  auto* burst = o->AddComponent<engine::ParticleBurst>();
  burst->playOnAwake = true;
  burst->loop = true;
  burst->duration = 1.0f;
  burst->burstCount = 0;
  burst->rateOverTime = rate;
  burst->maxParticles = 60;
  burst->startSpeed = speed;
  burst->startLifetime = life;
  burst->startSize = size;
  burst->startColor = color;
  burst->gravityModifier = gravity;
  burst->shape = engine::ParticleShape::Sphere;
  burst->shapeRadius = size.max;
  burst->sizeOverLifetime = engine::FloatCurve::Linear(1.0f, 0.1f);
  burst->colorOverLifetime = engine::ColorGradient(
      {{0.0f, engine::Color(1.5f, 1.5f, 1.5f, 1.0f)}, {0.6f, engine::Color::White()}, {1.0f, engine::Color(1, 1, 1, 0)}});
  o->SetActive(true);
  return burst;
}

/// The bomb: a round dark body with a shine, a brass cap and a fuse whose tip spits sparks. It
/// rests on the canvas when the tool is pressed down (the mode visual's lower pose).
engine::GameObject* BuildBomb(engine::Transform* visual) {
  const float radius = s * 0.95f;
  engine::GameObject* bomb = engine::GameObject::Create("Bomb", visual);
  engine::Transform* b = &bomb->transform();
  b->SetLocalPosition(engine::Vec3(0.0f, radius + 0.006f, 0.0f));
  static const engine::MeshPtr body = SphereMesh(radius, 14, 20);
  static const engine::MeshPtr shine = SphereMesh(radius * 0.22f, 6, 8);
  static const engine::MaterialPtr bodyMaterial =
      LitMaterial("bomb_body", engine::Color(0.17f, 0.16f, 0.24f, 1.0f), engine::Color(0.03f, 0.03f, 0.06f, 1.0f));
  static const engine::MaterialPtr shineMaterial = UnlitMaterial("bomb_shine", engine::Color(0.85f, 0.86f, 1.0f, 1.0f));
  static const engine::MaterialPtr brass =
      LitMaterial("bomb_cap", engine::Color(0.95f, 0.72f, 0.3f, 1.0f), engine::Color(0.2f, 0.13f, 0.03f, 1.0f));
  static const engine::MaterialPtr cord = LitMaterial("bomb_fuse", engine::Color(0.86f, 0.76f, 0.58f, 1.0f), engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
  engine::GameObject* bodyObject = engine::GameObject::Create("Body", b);
  bodyObject->AddComponent<engine::MeshRenderer>(body, bodyMaterial)->castShadows = false;
  engine::GameObject* shineObject = engine::GameObject::Create("Shine", b);
  // Towards the light and the camera: upper left of the body as the player sees it.
  shineObject->transform().SetLocalPosition(engine::Vec3(radius * 0.42f, radius * 0.55f, -radius * 0.45f));
  shineObject->AddComponent<engine::MeshRenderer>(shine, shineMaterial)->castShadows = false;
  Box("Cap", b, engine::Vec3(s * 0.42f, s * 0.22f, s * 0.42f), engine::Vec3(0.0f, radius * 0.98f, 0.0f), brass);
  // The fuse leans back and to the side, out of the bomb's way in the top-down view.
  engine::GameObject* fuse = Box("Fuse", b, engine::Vec3(s * 0.1f, s * 0.75f, s * 0.1f),
                                 engine::Vec3(-s * 0.3f, radius + s * 0.22f, 0.0f), cord);
  fuse->transform().SetLocalRotation(engine::QuatFromEulerDegrees(engine::Vec3(0.0f, 0.0f, 55.0f)));
  const engine::Vec3 tip(-s * 0.62f, radius + s * 0.45f, 0.0f);
  Trickle(b, "Sparks", tip, 45.0f, {0.15f, 0.45f}, {0.18f, 0.4f}, {0.012f, 0.03f}, engine::Color(1.0f, 0.7f, 0.2f, 1.0f),
          0.25f);
  Trickle(b, "Flame", tip, 14.0f, {0.0f, 0.05f}, {0.12f, 0.2f}, {0.035f, 0.06f}, engine::Color(1.0f, 0.45f, 0.15f, 0.85f),
          -0.05f);
  return bomb;
}

engine::ParticleBurst* BlastPart(engine::Transform* parent, const char* name, int count, engine::FloatRange speed,
                                 engine::FloatRange life, engine::FloatRange size, const engine::Color& color,
                                 float gravity, const engine::ColorGradient& overLife) {
  engine::GameObject* o = engine::GameObject::Create(name, parent);
  o->SetActive(false);
  auto* burst = o->AddComponent<engine::ParticleBurst>();
  burst->playOnAwake = false;
  burst->duration = 0.2f;
  burst->burstCount = count;
  burst->maxParticles = count;
  burst->startSpeed = speed;
  burst->startLifetime = life;
  burst->startSize = size;
  burst->startRotation = engine::FloatRange(0.0f, 360.0f);
  burst->startColor = color;
  burst->gravityModifier = gravity;
  burst->shape = engine::ParticleShape::Sphere;
  burst->shapeRadius = s * 0.5f;
  burst->colorOverLifetime = overLife;
  o->SetActive(true);
  return burst;
}

/// The blast over the centre tile: a white flash, a ball of fire, smoke puffs and golden sparks
/// flying out over the section.
engine::ParticleBurst* BuildBlast() {
  engine::GameObject* root = engine::GameObject::Create("Bomb Blast");
  const engine::ColorGradient fade(
      {{0.0f, engine::Color(1.6f, 1.6f, 1.6f, 1.0f)}, {0.4f, engine::Color::White()}, {1.0f, engine::Color(1, 1, 1, 0)}});
  const engine::ColorGradient fireFade({{0.0f, engine::Color(1.8f, 1.6f, 1.2f, 1.0f)},
                                        {0.35f, engine::Color(1.0f, 0.8f, 0.6f, 0.95f)},
                                        {1.0f, engine::Color(0.6f, 0.3f, 0.3f, 0.0f)}});
  engine::ParticleBurst* flash = BlastPart(&root->transform(), "Flash", 5, {0.0f, 0.1f}, {0.3f, 0.4f}, {0.7f, 1.0f},
                                           engine::Color(1.0f, 0.97f, 0.85f, 0.85f), 0.0f, fade);
  flash->sizeOverLifetime = engine::FloatCurve::Linear(0.5f, 1.6f);
  engine::ParticleBurst* fire = BlastPart(&root->transform(), "Fire", 50, {0.3f, 0.8f}, {0.45f, 0.8f}, {0.14f, 0.28f},
                                          engine::Color(1.0f, 0.55f, 0.18f, 1.0f), -0.1f, fireFade);
  fire->sizeOverLifetime = engine::FloatCurve::Linear(1.0f, 0.35f);
  engine::ParticleBurst* smoke = BlastPart(&root->transform(), "Smoke", 24, {0.2f, 0.6f}, {0.9f, 1.4f}, {0.2f, 0.36f},
                                           engine::Color(0.55f, 0.52f, 0.62f, 0.55f), -0.15f, fade);
  smoke->sizeOverLifetime = engine::FloatCurve::Linear(0.6f, 1.5f);
  engine::ParticleBurst* sparks = BlastPart(&root->transform(), "Sparks", 80, {1.0f, 2.2f}, {0.45f, 0.9f}, {0.025f, 0.05f},
                                            engine::Color(1.0f, 0.84f, 0.35f, 1.0f), 0.8f, fade);
  sparks->emitFromShell = true;
  // The root's own effect leads; Play(true) fires the parts.
  auto* lead = root->AddComponent<engine::ParticleBurst>();
  lead->playOnAwake = false;
  lead->burstCount = 0;
  lead->duration = 0.2f;
  return lead;
}

}  // namespace

engine::Template ToolLook::RainbowDiamondTemplate() {
  static const engine::Template tpl("RainbowDiamond", [](engine::GameObject& root) {
    // One of the picture's gem cuts, a little larger, its colour cycling through the rainbow and
    // glitter rising from it.
    const std::vector<engine::Template>& gems = CanvasLook::DiamondTemplates();
    if (gems.empty()) return;
    engine::GameObject* gem = gems.front().Instantiate(&root.transform());
    gem->transform().SetLocalScale(gem->transform().localScale() * kRainbowGemScale);
    auto* effect = root.AddComponent<DiamondRainbowEffect>();
    effect->renderer_Rainbow = gem->GetComponent<engine::MeshRenderer>();
    effect->gradient_Rainbow = RainbowGradient();
    effect->autoStart = true;
    Trickle(&root.transform(), "Glitter", engine::Vec3(0.0f, s * 0.3f, 0.0f), 10.0f, {0.02f, 0.08f}, {0.35f, 0.6f},
            {0.01f, 0.022f}, engine::Color::White(), -0.05f);
  });
  return tpl;
}

engine::Vec3 ToolLook::AnchorOffset(bool columns, int count, int index, float tileScale) {
  // Footprint tiles come in ascending column or row order about the stroke's centre; columns grow
  // towards -x and rows towards +z on the canvas.
  const float k = static_cast<float>(index) - (static_cast<float>(count) - 1.0f) * 0.5f;
  return columns ? engine::Vec3(-k * tileScale, 0.0f, 0.0f) : engine::Vec3(0.0f, 0.0f, k * tileScale);
}

void ToolLook::SetUpTool(DiamondTool& tool) {
  engine::Transform* root = &tool.transform();
  tool.diamond_ScaleMod = kDiamondScaleMod;
  tool.diamond_RotationMod = kDiamondRotationMod;
  tool.material_ColorIndicator = engine::Material::Create(engine::ShaderKind::Lit, "tool_indicator");

  engine::GameObject* viz = engine::GameObject::Create("Viz", root);
  tool.bind_Viz = &viz->transform();
  engine::GameObject* upper = engine::GameObject::Create("AnimUpper", &viz->transform());
  upper->transform().SetLocalPosition(engine::Vec3(0.0f, kFloatHeight, 0.0f));
  engine::GameObject* lower = engine::GameObject::Create("AnimLower", &viz->transform());
  lower->transform().SetLocalPosition(engine::Vec3(0.0f));
  tool.transform_animUpper = &upper->transform();
  tool.transform_animLower = &lower->transform();

  const engine::Vec3 rest = upper->transform().localPosition();
  engine::Transform* v = &viz->transform();
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::Single, "Mode_Single", 1, true, rest));
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::Vertical, "Mode_Vertical", 4, false, rest));
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::Horizontal, "Mode_Horizontal", 4, true, rest));
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::Tri_Vertical, "Mode_TriVertical", 3, false, rest));
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::Tri_Horizontal, "Mode_TriHorizontal", 3, true, rest));
  tool.toolModes.push_back(MakeBombMode(tool, v, rest));
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::RV_Rainbow, "Mode_Rainbow", 1, true, rest));
  tool.prefab_RainbowDiamond = RainbowDiamondTemplate();
  tool.particle_Bomb = BuildBlast();
  // The tiles are a tenth of a unit across: the blasted diamonds hop two and a half tiles high.
  tool.bombHopHeight = kBombHopTiles * s;
  // The rainbow visual's head band cycles with the gem it carries.
  if (engine::GameObject* rainbow = tool.toolModes.back().mode_Object.Get()) {
    static const engine::MaterialPtr bandBase =
        LitMaterial("tool_rainbow_band", engine::Color::White(), engine::Color(0.2f, 0.2f, 0.2f, 1.0f));
    engine::Transform* band = rainbow->transform().Find("Band");
    auto* effect = rainbow->AddComponent<DiamondRainbowEffect>();
    if (auto* renderer = band ? band->gameObject().GetComponent<engine::MeshRenderer>() : nullptr) {
      renderer->SetMaterial(bandBase);
      effect->renderer_Rainbow = renderer;
    }
    effect->gradient_Rainbow = RainbowGradient();
  }
  if (engine::GameObject* single = tool.toolModes.front().mode_Object.Get()) single->SetActive(true);

  engine::GameObject* hold = engine::GameObject::Create("Hold");
  engine::Transform* h = &hold->transform();
  // The cursor where the drag meets the canvas: a square frame, pink on a dark rim, so that it
  // shows on light and dark tiles alike and leaves the symbol under it readable.
  static const engine::MaterialPtr rim = UnlitMaterial("tool_cursor_rim", engine::Color(0.16f, 0.12f, 0.26f, 1.0f));
  static const engine::MaterialPtr frame = UnlitMaterial("tool_cursor_frame", engine::Color(1.0f, 0.36f, 0.6f, 1.0f));
  auto square = [&](const char* name, float side, float width, float y, const engine::MaterialPtr& m) {
    const float o = (side - width) * 0.5f;
    Box(name, h, engine::Vec3(side, 0.004f, width), engine::Vec3(0.0f, y, o), m);
    Box(name, h, engine::Vec3(side, 0.004f, width), engine::Vec3(0.0f, y, -o), m);
    Box(name, h, engine::Vec3(width, 0.004f, side - 2.0f * width), engine::Vec3(o, y, 0.0f), m);
    Box(name, h, engine::Vec3(width, 0.004f, side - 2.0f * width), engine::Vec3(-o, y, 0.0f), m);
  };
  square("CursorRim", s * 1.04f, s * 0.2f, 0.016f, rim);
  square("CursorFrame", s * 0.96f, s * 0.12f, 0.02f, frame);
  tool.transform_Hold = h;
}

}  // namespace facet
