#pragma once
// Feedback by kind: DiamondEffectManager turns a DiamondEffectType into a sound and a haptic
// pulse, following the player's audio and haptics preferences, and drives the pulsing highlight
// material of the tiles of the current colour.
#include <map>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/color.h"
#include "engine/core/instance.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace facet {

enum class DiamondEffectType : int {
  None = 0,
  Tile_Placed = 1,
  Color_Selected = 2,
  Tool_Selected = 3,
  Tab_Selected = 4,
  Button_Click = 5,
  Tile_Celebration = 6,
  Tile_Interval = 7,
  Celebration = 8,
  PaperPeel = 9,
  RV_Bomb = 10,
  RV_Bomb_Place = 11,
};
std::string_view EnumName(DiamondEffectType type);

/// How one effect kind sounds and feels.
struct DiamondEffectMapping {
  DiamondEffectType effectType = DiamondEffectType::None;
  /// 0 selection, 1 success, 2 warning, 3 failure, 4 light, 5 medium, 6 heavy impact, 7 none.
  int hapticType = 7;
  /// One is picked at random per play; may be empty.
  std::vector<engine::AudioClipPtr> audioClips;
  /// Relative volume change drawn per play (min, max).
  engine::Vec2 volumeVariance{0.0f};
  /// Pitch offset drawn per play (min, max).
  engine::Vec2 pitchVariance{0.0f};
  /// Plays this entry instead of the manager's source when set.
  engine::Ref<engine::AudioSource> alternateSource;
  /// The volume of alternateSource, read when the manager starts.
  float defaultVolume = 1.0f;
};

class DiamondEffectManager : public engine::SceneSingleton<DiamondEffectManager> {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  float defaultVolume = 1.0f;
  bool audioOff = false;
  std::vector<DiamondEffectMapping> effectMappings;
  std::map<DiamondEffectType, DiamondEffectMapping> effectDictionary;
  engine::MaterialPtr material_Highlight;

  void Start() override;

  void PlayEffect(DiamondEffectType effectType);
  void ToggleAudio(bool enabled);
  void PlayAudio(const DiamondEffectMapping& mapping);
  void PlayHaptic(const DiamondEffectMapping& mapping);
  void BeginHighlight(const engine::Color& c);
  void EndHighlight();
  const engine::MaterialPtr& GetHighlightMaterial() const { return material_Highlight; }
  /// The running highlight pulse (empty when none runs).
  const engine::TweenHandle& highlightTween() const { return _tween_Highlight; }

 private:
  engine::TweenHandle _tween_Highlight;
};

}  // namespace facet
