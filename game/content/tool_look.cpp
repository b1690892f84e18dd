#include "game/content/tool_look.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/content/canvas_look.h"
#include "game/painting/diamond_tool.h"

namespace facet {
namespace {

constexpr float s = CanvasLook::kTileScale;

engine::MaterialPtr BodyMaterial() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "tool_body");
    mat->SetColor(engine::Color(0.93f, 0.9f, 0.97f, 1.0f));
    return mat;
  }();
  return m;
}

engine::MaterialPtr GripMaterial() {
  static const engine::MaterialPtr m = [] {
    auto mat = engine::Material::Create(engine::ShaderKind::Lit, "tool_grip");
    mat->SetColor(engine::Color(0.42f, 0.36f, 0.58f, 1.0f));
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

}  // namespace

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
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::RV_Bomb, "Mode_Bomb", 0, true, rest));
  tool.toolModes.push_back(MakeMode(tool, v, DiamondToolMode::RV_Rainbow, "Mode_Rainbow", 1, true, rest));
  const std::vector<engine::Template>& gems = CanvasLook::DiamondTemplates();
  if (!gems.empty()) tool.prefab_RainbowDiamond = gems.front();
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
