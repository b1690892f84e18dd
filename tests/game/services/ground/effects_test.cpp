/*
 * Drives DiamondEffectManager and ParticleAssetPool in a headless runtime and judges them by what
 * reaches the audio, haptics, tween and log services. The manager tests share a fixture that fills
 * the mapping list and runs one frame before any effect is played. The services' play logs grow
 * from call to call, so most counts are running totals for the test. The table and pool tests
 * stand apart from that fixture, and the pool test builds its own runtime.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/haptics/haptics.h"
#include "engine/render/particles.h"
#include "engine/storage/preference_store.h"
#include "game/content/canvas_look.h"
#include "game/content/effect_sounds.h"
#include "game/level/diamond_data.h"
#include "game/services/ground/diamond_effect_manager.h"
#include "game/services/ground/particle_asset_pool.h"

namespace facet {
namespace {

using T = DiamondEffectType;

// The samples are silent; the tests tell clips apart by name alone, since that is what a recorded
// sound carries.
engine::AudioClipPtr Clip(const char* name) {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = name;
  c->samples.assign(441, 0);
  return c;
}

// The preference store goes in before the runtime, and the runtime before any game object. The raw
// pointers belong to objects living in the runtime, so they are good only while it exists.
class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
    rt = std::make_unique<engine::Runtime>();
    engine::GameObject* o = engine::GameObject::Create("Effects");
    source = o->AddComponent<engine::AudioSource>();
    source->volume = 0.5f;
    manager = o->AddComponent<DiamondEffectManager>();
    DiamondEffectMapping placed;
    placed.effectType = T::Tile_Placed;
    placed.hapticType = static_cast<int>(engine::HapticKind::LightImpact);
    placed.audioClips = {Clip("a"), Clip("b")};
    // Variances are offsets to a factor of 1, so with the source at 0.5 the volume runs from 0.5 x
    // 0.8 = 0.4 to 0.5 x 1.1 = 0.55.
    placed.volumeVariance = {-0.2f, 0.1f};
    placed.pitchVariance = {-0.1f, 0.1f};
    DiamondEffectMapping silent;  // no clips: haptic only
    silent.effectType = T::Tool_Selected;
    silent.hapticType = static_cast<int>(engine::HapticKind::Selection);
    DiamondEffectMapping unfelt;  // haptic none: sound only
    unfelt.effectType = T::PaperPeel;
    unfelt.hapticType = 7;
    unfelt.audioClips = {Clip("peel")};
    // Must be assigned before the first frame: the lookup table is built from this list then, and
    // the tests look their effects up in it.
    manager->effectMappings = {placed, silent, unfelt};
    manager->material_Highlight = CanvasLook::HighlightMaterial();
    rt->Step();  // Start builds the table
  }
  // Refers to the service's live log, so later plays show up in it and ClearPlayed empties it.
  const std::vector<engine::PlayedSound>& Sounds() { return rt->Get<engine::AudioService>().played(); }
  const std::vector<engine::HapticKind>& Pulses() { return rt->Get<engine::HapticsService>().played(); }

  std::unique_ptr<engine::Runtime> rt;
  engine::AudioSource* source = nullptr;
  DiamondEffectManager* manager = nullptr;
};

TEST_F(EffectsTest, SoundAndHapticFollowTheirPreferences) {
  struct Case {
    bool audio, haptics;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    DiamondData::SetUseAudio(c.audio);
    DiamondData::SetUseHaptics(c.haptics);
    // Without clearing both logs, plays from the earlier combinations would count towards this
    // one.
    rt->Get<engine::AudioService>().ClearPlayed();
    rt->Get<engine::HapticsService>().ClearPlayed();
    manager->PlayEffect(T::Tile_Placed);
    EXPECT_EQ(Sounds().size(), c.audio ? 1u : 0u) << c.audio << c.haptics;
    EXPECT_EQ(Pulses().size(), c.haptics ? 1u : 0u) << c.audio << c.haptics;
    if (c.haptics) {
      EXPECT_EQ(Pulses()[0], engine::HapticKind::LightImpact);
    }
  }
}

TEST_F(EffectsTest, VolumeAndPitchVaryWithinTheEntrysRanges) {
  // Forty plays make it all but certain that an even pick between two clips gives both, and they
  // sample the volume range widely.
  for (int i = 0; i < 40; ++i) manager->PlayEffect(T::Tile_Placed);
  ASSERT_EQ(Sounds().size(), 40u);
  bool sawA = false, sawB = false;
  for (const engine::PlayedSound& s : Sounds()) {
    EXPECT_GE(s.volume, 0.5f * 0.8f - 1e-5f);
    EXPECT_LE(s.volume, 0.5f * 1.1f + 1e-5f);
    // The source is left at a varied pitch after a play, yet each recorded start is at 1, so no
    // play inherits the pitch of the one before.
    EXPECT_FLOAT_EQ(s.pitch, 1.0f);  // the clip starts at pitch 1; the new pitch follows it
    sawA |= s.clip == "a";
    sawB |= s.clip == "b";
  }
  EXPECT_TRUE(sawA && sawB);
  EXPECT_GE(source->pitch, 0.9f);
  EXPECT_LE(source->pitch, 1.1f);
  // Shows that a pitch was really drawn; the two bounds above would also hold for a pitch left at
  // 1.
  EXPECT_NE(source->pitch, 1.0f);
}

TEST_F(EffectsTest, EntriesWithoutClipsOrWithoutHaptic) {
  manager->PlayEffect(T::Tool_Selected);
  EXPECT_TRUE(Sounds().empty());
  ASSERT_EQ(Pulses().size(), 1u);
  EXPECT_EQ(Pulses()[0], engine::HapticKind::Selection);
  manager->PlayEffect(T::PaperPeel);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(Sounds()[0].clip, "peel");
  // The log was not cleared, so the one pulse is still the Selection from the first effect and
  // PaperPeel added none.
  EXPECT_EQ(Pulses().size(), 1u);
}

TEST_F(EffectsTest, MissingKindWarnsAndPlaysNothing) {
  engine::LogCapture log;
  // Celebration is not among the fixture's three mappings, so the lookup finds nothing.
  manager->PlayEffect(T::Celebration);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No effect for type: Celebration"));
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(Pulses().empty());
}

TEST_F(EffectsTest, ToggleAudioSilencesSoundsButNotHaptics) {
  engine::LogCapture log;
  manager->ToggleAudio(false);
  EXPECT_TRUE(log.Contains("Toggle audio: False"));
  manager->PlayEffect(T::Tile_Placed);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(Pulses().size(), 1u);
  manager->ToggleAudio(true);
  EXPECT_TRUE(log.Contains("Toggle audio: True"));
  manager->PlayEffect(T::Tile_Placed);
  // A total of one means the muted play was dropped, not held back until audio returned.
  EXPECT_EQ(Sounds().size(), 1u);
}

TEST_F(EffectsTest, FindsTheSceneSourceWhenNoneIsSet) {
  engine::LogCapture log;
  // Its audioSource is left unset, and the fixture's source is the only one in the scene to be
  // found. The search happens in the next frame, which also copies that source's volume into
  // defaultVolume.
  auto* other = engine::GameObject::Create("Other")->AddComponent<DiamondEffectManager>();
  other->effectMappings = manager->effectMappings;
  rt->Step();
  EXPECT_TRUE(log.Contains("Defaulting to first found audiosource given null audiosource in effect manager"));
  EXPECT_EQ(other->audioSource.Get(), source);
  EXPECT_FLOAT_EQ(other->defaultVolume, 0.5f);
}

TEST_F(EffectsTest, HighlightPulseRestartsInTheNewColourAndEnds) {
  const engine::MaterialPtr& m = manager->GetHighlightMaterial();
  manager->BeginHighlight(engine::Color(1, 0, 0, 0.3f));
  // The pulse starts at alpha 0.1 whatever alpha the caller passes, here 0.3. The emission is that
  // starting colour times 0.2 in all four channels, giving 0.2 red and 0.02 alpha.
  EXPECT_EQ(m->color(), engine::Color(1, 0, 0, 0.1f));
  EXPECT_EQ(m->GetColor("_EmissionColor"), engine::Color(0.2f, 0, 0, 0.1f * 0.2f));
  const engine::TweenHandle first = manager->highlightTween();
  for (int i = 0; i < 11; ++i) rt->Step();
  EXPECT_GT(m->alpha(), 0.1f);  // pulsing up towards 0.7
  manager->BeginHighlight(engine::Color(0, 1, 0, 1));
  // The old tween has to end before the new one runs, or two would write the same material's
  // alpha; the active count of 1 below confirms it.
  EXPECT_FALSE(first.IsActive());
  EXPECT_TRUE(manager->highlightTween().IsActive());
  EXPECT_EQ(m->color().g, 1.0f);
  EXPECT_EQ(m->color().r, 0.0f);
  EXPECT_EQ(rt->Get<engine::TweenManager>().ActiveCount(), 1);
  for (int i = 0; i < 30; ++i) rt->Step();
  EXPECT_LE(m->alpha(), 0.7f + 1e-5f);
  manager->EndHighlight();
  EXPECT_FALSE(manager->highlightTween().IsActive());
  // Ending clears only the alpha; the green stays on the material until the next highlight sets
  // another colour.
  EXPECT_EQ(m->alpha(), 0.0f);
  EXPECT_EQ(m->color().g, 1.0f);
}

TEST(EffectTable, EveryPlayedKindHasClipsOnce) {
  const auto mappings = EffectMappings();
  std::set<T> kinds;
  for (const DiamondEffectMapping& m : mappings) {
    // insert reports false for a kind already in the set, so a duplicate entry fails here by name.
    EXPECT_TRUE(kinds.insert(m.effectType).second) << EnumName(m.effectType);
    EXPECT_FALSE(m.audioClips.empty()) << EnumName(m.effectType);
    for (const engine::AudioClipPtr& c : m.audioClips) {
      EXPECT_GT(c->Length(), 0.05f) << c->name;
      EXPECT_LT(c->Length(), 1.5f) << c->name;
    }
    EXPECT_LE(m.volumeVariance.x, m.volumeVariance.y);
    EXPECT_LE(m.pitchVariance.x, m.pitchVariance.y);
  }
  // The loop above checks only the entries present; this one catches a kind from 1 to 11 that has
  // no entry at all.
  for (int k = 1; k <= 11; ++k) EXPECT_TRUE(kinds.count(static_cast<T>(k))) << k;
}

// --- particle pool -------------------------------------------------------------------------------

TEST(ParticlePool, StoppedEffectComesBackAsTheSameInstance) {
  engine::InstallPrefs(engine::PreferenceStore::OpenInMemory());
  engine::Runtime rt;
  auto* pool = engine::GameObject::Create("Pool")->AddComponent<ParticleAssetPool>();
  const engine::Template burst("Spark", [](engine::GameObject& root) {
    auto* p = root.AddComponent<engine::ParticleBurst>();
    p->playOnAwake = false;
    p->duration = 0.05f;
    p->burstCount = 3;
    p->startLifetime = 0.1f;
    // The burst announces its stop to the listener on the same object, which is how the instance
    // returns to the pool without a DestroyObject call.
    p->stopAction = engine::ParticleStopAction::Callback;
    root.AddComponent<ParticleListener>();
  });
  engine::GameObject* first = pool->InstantiateObject(burst);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "Spark");
  first->GetComponent<engine::ParticleBurst>()->Play();
  // At 30 frames a second this is 0.5 s, well past the 0.05 s burst plus the 0.1 s particle
  // lifetime.
  for (int i = 0; i < 15; ++i) rt.Step();
  EXPECT_FALSE(first->activeSelf());
  // Idle instances are kept under the template's name. Reuse below empties the list but may leave
  // the key, so only the check after deactivation asks for an empty dictionary.
  ASSERT_EQ(pool->dict_Pool["Spark"].size(), 1u);

  engine::GameObject* second = pool->InstantiateObject(burst);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(second->activeSelf());
  EXPECT_TRUE(pool->dict_Pool["Spark"].empty());
  // With the only instance in use, the next request makes a new one.
  engine::GameObject* third = pool->InstantiateObject(burst);
  EXPECT_NE(third, first);

  pool->DestroyObject(third);
  // A Ref turns false once its object is destroyed, whereas the raw pointer could not be tested
  // afterwards.
  engine::Ref<engine::GameObject> idle = third;
  pool->gameObject().SetActive(false);  // scene change: the pool empties
  rt.Step();
  EXPECT_TRUE(pool->dict_Pool.empty());
  EXPECT_FALSE(idle);
}

}  // namespace
}  // namespace facet
