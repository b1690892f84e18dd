#pragma once
// DiamondRainbowEffect: cycles a renderer's material through a colour gradient while the rainbow
// power-up is on. The renderer keeps its own material (material_Base); the cycle runs on a copy
// (material_Rainbow) that is put on the renderer while the cycle runs, so that the shared colour
// materials of the tiles are never touched.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/curves.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace engine {
class MeshRenderer;
}

namespace facet {

class DiamondRainbowEffect : public engine::Component {
 public:
  /// Seconds of one pass through the gradient (the cycle then runs back: yo-yo).
  static constexpr float kCycleSeconds = 2.0f;

  // --- scene set-up ----------------------------------------------------------------------------
  /// The renderer whose material is swapped.
  engine::Ref<engine::MeshRenderer> renderer_Rainbow;
  /// The colours the cycle runs through.
  engine::ColorGradient gradient_Rainbow;
  /// Start cycling as soon as the component starts.
  bool autoStart = false;

  // --- run-time --------------------------------------------------------------------------------
  engine::MaterialPtr material_Base;
  engine::MaterialPtr material_Rainbow;

  void StartRainbowEffect();
  void StopRainbowEffect();
  /// True while the colour cycle runs.
  bool IsCycling() const { return _sequence.IsActive(); }

  void Start() override;
  void OnDestroy() override;

 private:
  /// Takes the renderer's material as the base and makes the animated copy, once.
  void PrepareMaterials();

  engine::Sequence _sequence;
  bool prepared_ = false;
};

}  // namespace facet
