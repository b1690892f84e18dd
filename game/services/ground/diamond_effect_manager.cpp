/*
 * Turns an effect kind into one sound and one haptic pulse, and runs an endless alpha pulse on the
 * highlight material. Start copies the mappings into a dictionary that PlayEffect searches, so no
 * kind is found before Start has run, and later edits to effectMappings do not reach it. Sound and
 * haptics each check their own preference, so either can play without the other.
 */
#include "game/services/ground/diamond_effect_manager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/haptics/haptics.h"
#include "game/level/diamond_data.h"
#include "game/level/sound_settings.h"

namespace facet {

std::string_view EnumName(DiamondEffectType type) {
  switch (type) {
    case DiamondEffectType::None: return "None";
    case DiamondEffectType::Tile_Placed: return "Tile_Placed";
    case DiamondEffectType::Color_Selected: return "Color_Selected";
    case DiamondEffectType::Tool_Selected: return "Tool_Selected";
    case DiamondEffectType::Tab_Selected: return "Tab_Selected";
    case DiamondEffectType::Button_Click: return "Button_Click";
    case DiamondEffectType::Tile_Celebration: return "Tile_Celebration";
    case DiamondEffectType::Tile_Interval: return "Tile_Interval";
    case DiamondEffectType::Celebration: return "Celebration";
    case DiamondEffectType::PaperPeel: return "PaperPeel";
    case DiamondEffectType::RV_Bomb: return "RV_Bomb";
    case DiamondEffectType::RV_Bomb_Place: return "RV_Bomb_Place";
  }
  return "Unknown";
}

void DiamondEffectManager::Start() {
  if (!audioSource) {
    engine::log::Info("Defaulting to first found audiosource given null audiosource in effect manager");
    audioSource = engine::FindFirstObjectOfType<engine::AudioSource>();
  }
  // The volumes are sampled once, here. PlayAudio scales from these samples, so a later change to
  // a source's volume does not alter how loud an effect comes out.
  if (engine::AudioSource* source = audioSource.Get()) defaultVolume = source->volume;
  for (DiamondEffectMapping& entry : effectMappings) {
    if (engine::AudioSource* alt = entry.alternateSource.Get()) entry.defaultVolume = alt->volume;
    // The dictionary stores a copy, so the entry's defaultVolume has to be set first. With two
    // entries of the same kind, emplace keeps the first and ignores the second.
    effectDictionary.emplace(entry.effectType, entry);
  }
}

void DiamondEffectManager::PlayEffect(DiamondEffectType effectType) {
  auto it = effectDictionary.find(effectType);
  if (it == effectDictionary.end()) {
    engine::log::Warning("No effect for type: " + std::string(EnumName(effectType)));
    return;
  }
  PlayAudio(it->second);
  PlayHaptic(it->second);
}

void DiamondEffectManager::PlayAudio(const DiamondEffectMapping& mapping) {
  if (!DiamondData::UseAudio() || audioOff || mapping.audioClips.empty()) return;
  engine::AudioSource* source = audioSource.Get();
  float base = defaultVolume;
  if (engine::AudioSource* alt = mapping.alternateSource.Get()) {
    source = alt;
    base = mapping.defaultVolume;
  }
  if (!source) return;
  // The pitch drawn at the end of the previous play is still on the source, so it goes back to 1
  // before this clip starts.
  source->SetPitch(1.0f);
  const float r = engine::Rand().Range(mapping.volumeVariance.x, mapping.volumeVariance.y);
  const int index = engine::Rand().Range(0, static_cast<int>(mapping.audioClips.size()));
  // The variance is relative to the base volume. With base 0.8, r -0.1 and the sound setting at
  // 50, this gives (0.8 - 0.08) * 0.5 = 0.36; a source at 0.8 is then asked for a scale of 0.36 /
  // 0.8 = 0.45. A source at volume 0 is skipped, which also avoids dividing by zero.
  const float volume = (base + base * r) * static_cast<float>(sound_settings::SoundVolume()) / 100.0f;
  // PlayOneShot scales by the source's own volume; ask for the absolute volume.
  if (source->volume > 0.0f) source->PlayOneShot(mapping.audioClips[index], volume / source->volume);
  source->SetPitch(1.0f + engine::Rand().Range(mapping.pitchVariance.x, mapping.pitchVariance.y));
}

void DiamondEffectManager::PlayHaptic(const DiamondEffectMapping& mapping) {
  if (!DiamondData::UseHaptics() || mapping.hapticType == static_cast<int>(engine::HapticKind::None)) return;
  // The field is a plain int, so it is checked against the enum's range before the cast below;
  // None is the highest value accepted.
  if (mapping.hapticType < 0 || mapping.hapticType > static_cast<int>(engine::HapticKind::None)) {
    engine::log::Warning("Unknown haptic kind " + std::to_string(mapping.hapticType) + " for effect " +
                         std::string(EnumName(mapping.effectType)));
    return;
  }
  if (engine::Runtime* rt = engine::Runtime::Current())
    rt->Get<engine::HapticsService>().Play(static_cast<engine::HapticKind>(mapping.hapticType));
}

void DiamondEffectManager::ToggleAudio(bool enabled) {
  engine::log::Info(std::string("Toggle audio: ") + (enabled ? "True" : "False"));
  // This flag is separate from the stored audio preference, and PlayAudio needs both to allow
  // sound.
  audioOff = !enabled;
}

void DiamondEffectManager::BeginHighlight(const engine::Color& c) {
  if (!material_Highlight) return;
  const engine::Color tint(c.r, c.g, c.b, 0.1f);
  material_Highlight->SetColor(tint);
  material_Highlight->SetColor("_EmissionColor", tint * 0.2f);
  // Ends an earlier pulse before its handle is overwritten; otherwise the old endless tween would
  // keep writing the same material's alpha with no handle left to kill it.
  EndHighlight();
  // The setter writes only the alpha, so the colour set above stays. The -1 loop count keeps the
  // pulse going until EndHighlight kills it.
  _tween_Highlight =
      engine::Tweens()
          .TweenAlpha(material_Highlight, [](engine::Material& m) { return m.color(); },
                      [](engine::Material& m, engine::Color col) { m.SetAlpha(col.a); }, 0.7f, 0.75f)
          .SetEase(engine::EaseType::InOutQuad)
          .SetLoops(-1, engine::LoopType::Yoyo);
}

void DiamondEffectManager::EndHighlight() {
  // With no pulse running the material's alpha is left as it is.
  if (!_tween_Highlight.IsActive()) return;
  _tween_Highlight.Kill();
  _tween_Highlight.Reset();
  if (material_Highlight) material_Highlight->SetAlpha(0.0f);
}

}  // namespace facet
