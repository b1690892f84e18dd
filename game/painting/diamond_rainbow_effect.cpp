#include "game/painting/diamond_rainbow_effect.h"

#include "engine/core/log.h"
#include "engine/render/mesh_renderer.h"

namespace facet {

void DiamondRainbowEffect::Start() {
  PrepareMaterials();
  if (autoStart) StartRainbowEffect();
}

void DiamondRainbowEffect::OnDestroy() {
  if (_sequence.IsActive()) _sequence.Kill();
}

void DiamondRainbowEffect::PrepareMaterials() {
  if (prepared_) return;
  engine::MeshRenderer* renderer = renderer_Rainbow.Get();
  if (!renderer) return;
  prepared_ = true;
  material_Base = renderer->material();
  material_Rainbow = material_Base ? material_Base->Clone()
                                   : engine::Material::Create(engine::ShaderKind::Lit, "rainbow");
  // Its colour changes every frame: it is drawn on its own, never batched with the tiles' gems.
  material_Rainbow->SetEnableInstancing(false);
}

void DiamondRainbowEffect::StartRainbowEffect() {
  // The tool may start the cycle before this component's own start (same frame as it is made).
  PrepareMaterials();
  if (_sequence.IsActive()) _sequence.Kill();
  engine::MeshRenderer* renderer = renderer_Rainbow.Get();
  if (!renderer || !material_Rainbow) {
    engine::log::Warning("The rainbow effect has no renderer to colour");
    return;
  }
  renderer->SetMaterial(material_Rainbow);
  if (gradient_Rainbow.empty()) return;
  const auto get = [](engine::Material& m) { return m.color(); };
  // The glow follows the colour, so the gem shines in every hue of the cycle.
  const auto set = [](engine::Material& m, engine::Color c) {
    m.SetColor(c);
    m.SetColor("_EmissionColor", c * 0.45f);
  };
  _sequence = engine::Tweens().TweenGradient(material_Rainbow, get, set, gradient_Rainbow.keys(), kCycleSeconds,
                                             engine::EaseType::Linear);
  _sequence.SetLoops(-1, engine::LoopType::Yoyo);
}

void DiamondRainbowEffect::StopRainbowEffect() {
  if (_sequence.IsActive()) _sequence.Kill();
  _sequence = engine::Sequence();
  if (engine::MeshRenderer* renderer = renderer_Rainbow.Get(); renderer && material_Base)
    renderer->SetMaterial(material_Base);
}

}  // namespace facet
