/*
 * Synthesises short mono clips from formulas and pairs them with variation ranges and haptic
 * kinds. Each recipe is a function of time that Render samples into 16-bit audio; BuildClips
 * gathers the results by effect type. EffectClips runs that once, on its first call, and
 * EffectMappings joins the stored clips to a fixed table. A new effect type needs both a recipe in
 * BuildClips and a row in that table.
 */
#include "game/content/effect_sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/haptics/haptics.h"

namespace facet {
namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 6.28318530718f;

/// Renders `seconds` of fn(t) (nominally -1..1) into a clip, with a 2 ms fade at both ends and a
/// soft limiter so that stacked partials never clip.
engine::AudioClipPtr Render(const std::string& name, float seconds, const std::function<float(float)>& fn) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->sampleRate = kRate;
  clip->channels = 1;
  const int n = static_cast<int>(seconds * kRate);
  clip->samples.resize(n);
  const float edge = 0.002f * kRate;
  // Calls fn exactly once per sample, in rising time. The noise clips depend on this, since their
  // lambdas carry filter and generator state from one call to the next.
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // tanh stays within -1..1, so the result stays within 0.9 however many partials are added. An
    // input of 1 comes out at about 0.75.
    float v = std::tanh(fn(t) * 1.2f) * 0.9f;
    // The fade is 88.2 samples long and makes the first and last samples exactly zero, which
    // avoids a click. Sample 44 is at about half level.
    v *= std::min({1.0f, i / edge, (n - 1 - i) / edge});
    clip->samples[i] = static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
  }
  return clip;
}

// Rises linearly to 1 over attack seconds, then falls to 1/e of its level every decay seconds:
// with 0.003 and 0.05 it is about 0.37 at t = 0.053. The decay must be above zero. A negative t
// gives a negative and possibly large value, so callers that delay a note must wait for its start.
float Envelope(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

/// A pluck: a sine carrier with a decaying frequency-modulation brightness.
float Pluck(float t, float freq, float decay, float ratio = 2.0f, float index = 1.2f) {
  // The modulation dies away faster than the loudness, at 0.6 of the decay time, so a note starts
  // bright and ends close to a pure sine. The ratio sets the modulator's frequency relative to the
  // note, and the index sets the initial depth in radians.
  const float mod = index * std::exp(-t / (decay * 0.6f)) * std::sin(kTwoPi * freq * ratio * t);
  return std::sin(kTwoPi * freq * t + mod) * Envelope(t, 0.003f, decay);
}

/// Deterministic white noise (the same clips every run).
struct Noise {
  uint32_t state = 0x1234567u;
  float Next() {
    // Unsigned arithmetic wraps modulo 2^32 by definition, which the generator needs. The low bits
    // of such a generator repeat quickly, so they are shifted out; the remaining 24 bits fit a
    // float exactly and map to -1 up to just under 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  }
};

engine::AudioClipPtr PaperPeelClip() {
  Noise noise;
  float low = 0.0f, band = 0.0f, crinkle = 1.0f;
  int crinkleLeft = 0;
  return Render("paper_peel", 0.9f, [=](float t) mutable {
    // State-variable filter whose centre rises as the paper tears off; random crinkles on top.
    const float centre = 900.0f + 2600.0f * t;
    // Filter coefficient for the current centre, which moves from 900 Hz to 3240 Hz over the clip,
    // taking f from about 0.13 to 0.46. The updates below must keep their order, as each uses the
    // value just computed.
    const float f = 2.0f * std::sin(3.14159f * centre / kRate);
    const float x = noise.Next();
    low += f * band;
    const float high = x - low - 0.7f * band;
    band += f * high;
    if (--crinkleLeft <= 0) {
      // Holds each crinkle level for 200 to 1399 samples, about 5 to 32 ms, at a gain between 0.55
      // and 1. The counter starts at 0, so the first sample already draws one.
      crinkleLeft = 200 + static_cast<int>((noise.Next() + 1.0f) * 600.0f);
      crinkle = 0.55f + 0.45f * (noise.Next() + 1.0f) * 0.5f;
    }
    // The 0.9 repeats the clip length passed to Render; change both together, or the swell will
    // not end with the clip.
    const float env = std::sin(3.14159f * std::min(t / 0.9f, 1.0f)) * (t < 0.05f ? t / 0.05f : 1.0f);
    return band * 0.9f * env * crinkle;
  });
}

engine::AudioClipPtr BoomClip() {
  Noise noise;
  float low = 0.0f;
  return Render("bomb", 0.8f, [=](float t) mutable {
    // The pitch is the derivative of the phase, 120 - 100t Hz, so it reaches 40 Hz at the end of
    // the 0.8 s. Multiplying a falling frequency by t instead would drop twice as fast.
    const float phase = kTwoPi * (120.0f * t - 50.0f * t * t);  // 120 Hz sliding down
    // A one-pole low-pass filter that moves 5% of the way to each new noise value, leaving a
    // rumble. That also makes it quiet, hence the 2.5 gain below.
    low += 0.05f * (noise.Next() - low);
    return (std::sin(phase) * 0.8f + low * 2.5f) * Envelope(t, 0.004f, 0.22f);
  });
}

std::map<DiamondEffectType, std::vector<engine::AudioClipPtr>> BuildClips() {
  using T = DiamondEffectType;
  std::map<T, std::vector<engine::AudioClipPtr>> clips;
  for (float f : {880.0f, 987.8f, 1046.5f})
    clips[T::Tile_Placed].push_back(
        Render("tile_placed_" + std::to_string(static_cast<int>(f)), 0.14f, [f](float t) { return 0.7f * Pluck(t, f, 0.05f); }));
  clips[T::Tile_Interval].push_back(Render("tile_interval", 0.3f, [](float t) {
    return 0.45f * Pluck(t, 1318.5f, 0.09f) + 0.35f * Pluck(t, 1975.5f, 0.08f);
  }));
  clips[T::Color_Selected].push_back(Render("color_selected", 0.16f, [](float t) {
    // The second note starts 50 ms in. The test keeps Pluck from getting a negative time, for
    // which Envelope gives no sensible level.
    return 0.6f * Pluck(t, 659.3f, 0.035f) + (t > 0.05f ? 0.6f * Pluck(t - 0.05f, 987.8f, 0.05f) : 0.0f);
  }));
  clips[T::Tool_Selected].push_back(
      Render("tool_selected", 0.12f, [](float t) { return 0.7f * Pluck(t, 440.0f, 0.03f, 3.5f, 2.0f); }));
  clips[T::Tab_Selected].push_back(
      Render("tab_selected", 0.08f, [](float t) { return 0.5f * Pluck(t, 1200.0f, 0.02f, 1.5f, 0.8f); }));
  clips[T::Button_Click].push_back(Render("button_click", 0.1f, [](float t) {
    const float phase = kTwoPi * (620.0f * t - 1500.0f * t * t);  // a quick downward pop
    return 0.8f * std::sin(phase) * Envelope(t, 0.002f, 0.03f);
  }));
  for (float f : {1568.0f, 2093.0f})
    clips[T::Tile_Celebration].push_back(Render("tile_celebration_" + std::to_string(static_cast<int>(f)), 0.5f,
                                                [f](float t) { return 0.4f * Pluck(t, f, 0.22f, 3.5f, 1.6f); }));
  clips[T::Celebration].push_back(Render("celebration", 1.2f, [](float t) {
    const float notes[] = {523.3f, 659.3f, 784.0f, 1046.5f};
    float v = 0.0f;
    for (int i = 0; i < 4; ++i) {
      const float start = 0.12f * i;
      // Notes enter at 0, 0.12, 0.24 and 0.36 s and ring over each other. Even if all four peaked
      // together at 1.2, Render would limit the sum to about 0.8.
      if (t >= start) v += 0.3f * Pluck(t - start, notes[i], 0.35f, 2.0f, 0.9f);
    }
    return v;
  }));
  clips[T::PaperPeel].push_back(PaperPeelClip());
  clips[T::RV_Bomb].push_back(BoomClip());
  clips[T::RV_Bomb_Place].push_back(Render("bomb_place", 0.22f, [](float t) {
    const float phase = kTwoPi * (180.0f * t - 200.0f * t * t);
    return 0.9f * std::sin(phase) * Envelope(t, 0.003f, 0.07f);
  }));
  return clips;
}

}  // namespace

const std::vector<engine::AudioClipPtr>& EffectClips(DiamondEffectType type) {
  // Static initialisation runs once even with several threads calling, and the map is not changed
  // afterwards, so the returned references stay valid. An unknown type gets the shared empty list,
  // and nothing is inserted for it.
  static const auto clips = BuildClips();
  static const std::vector<engine::AudioClipPtr> none;
  auto it = clips.find(type);
  return it == clips.end() ? none : it->second;
}

std::vector<DiamondEffectMapping> EffectMappings() {
  using T = DiamondEffectType;
  using H = engine::HapticKind;
  // The volume and pitch pairs hold the low end first and the high end second.
  struct Row {
    T type;
    H haptic;
    engine::Vec2 volume;
    engine::Vec2 pitch;
  };
  // Frequent sounds vary the most so that a run of placements does not sound mechanical; the
  // tile celebration runs in waves over many tiles, so it has no haptic pulse.
  const Row rows[] = {
      {T::Tile_Placed, H::LightImpact, {-0.15f, 0.05f}, {-0.06f, 0.06f}},
      {T::Color_Selected, H::Selection, {-0.05f, 0.05f}, {-0.02f, 0.02f}},
      {T::Tool_Selected, H::Selection, {-0.05f, 0.05f}, {-0.03f, 0.03f}},
      {T::Tab_Selected, H::Selection, {-0.05f, 0.0f}, {-0.02f, 0.02f}},
      {T::Button_Click, H::LightImpact, {-0.05f, 0.05f}, {-0.04f, 0.04f}},
      {T::Tile_Celebration, H::None, {-0.3f, 0.0f}, {-0.08f, 0.08f}},
      {T::Tile_Interval, H::MediumImpact, {-0.1f, 0.0f}, {-0.03f, 0.03f}},
      {T::Celebration, H::Success, {0.0f, 0.0f}, {0.0f, 0.0f}},
      {T::PaperPeel, H::MediumImpact, {-0.1f, 0.05f}, {-0.08f, 0.08f}},
      {T::RV_Bomb, H::HeavyImpact, {-0.05f, 0.0f}, {-0.05f, 0.05f}},
      {T::RV_Bomb_Place, H::MediumImpact, {-0.05f, 0.05f}, {-0.04f, 0.04f}},
  };
  std::vector<DiamondEffectMapping> out;
  for (const Row& r : rows) {
    DiamondEffectMapping m;
    m.effectType = r.type;
    m.hapticType = static_cast<int>(r.haptic);
    m.audioClips = EffectClips(r.type);
    m.volumeVariance = r.volume;
    m.pitchVariance = r.pitch;
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace facet
