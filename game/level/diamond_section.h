#pragma once
// DiamondSection: one rectangular block of the canvas. It owns its tiles, counts per colour the
// tiles still to fill, lies under a paper cover that peels off when the player taps it, pulses a
// highlight overlay while it can be chosen, highlights the tiles of the colour being painted and
// answers the camera's and the tool's geometric questions.
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace facet {

class DiamondEffectManager;
class DiamondTexture;
class DiamondTile;

/// A map from colour to count that keeps its colours in the order of first insertion (sections
/// hold a handful of colours, so a linear search is the fastest lookup).
class OrderedColorCount {
 public:
  /// The count of `c`, or null when the colour was never added.
  int* Find(const engine::Color& c);
  const int* Find(const engine::Color& c) const;
  /// The count of `c`, created with 0 when missing.
  int& operator[](const engine::Color& c);
  const std::vector<std::pair<engine::Color, int>>& entries() const { return entries_; }
  size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<engine::Color, int>> entries_;
};

class DiamondSection : public engine::Component {
 public:
  OrderedColorCount colorCount;
  OrderedColorCount maxColorCount;
  std::vector<DiamondTile*> tiles;
  /// The paper cover over the section (scene).
  engine::Ref<engine::Transform> transform_Cover;
  /// Factor from the section's half-size to the cover's scale (scene).
  float scaleMagnitude = 2.0f;
  float tileScale = 1.0f;
  /// The overlay that pulses while the section can be chosen (scene).
  engine::Ref<engine::MeshRenderer> highlight;
  float initAlpha = 1.0f;
  bool initialized = false;
  engine::Bounds cachedBound;
  /// Plays the peeling of the cover on the trigger "Peel" (scene).
  engine::Ref<engine::Animator> peelAnimator;
  int sectionID = 0;
  /// The canvas the section belongs to (set when the canvas cuts it): its moments go there.
  engine::Ref<DiamondTexture> canvas;
  engine::Color currentHighlight = engine::Color::Clear();
  static constexpr engine::Color nullColor = engine::Color(0, 0, 0, 0);

  // --- canvas construction ----------------------------------------------------------------------
  void AddTile(DiamondTile* tile);
  void Initialize(float tileScale, float yPos, int sectionID);
  /// Gives every tile a diamond at once (no animation) and removes the cover.
  void FillSection();
  int DecrementColorCount(const engine::Color& c);

  // --- game controller --------------------------------------------------------------------------
  void StartHighlight();
  void StopHighlight();
  void Activate(bool automated, bool playAudio);
  void UncoverSection();
  void SetHighlight(engine::Color c);

  // --- queries ----------------------------------------------------------------------------------
  std::vector<DiamondTile*> GetTiles() const { return tiles; }
  int GetColorCount(const engine::Color& color) const;
  int GetMaxColorCount(const engine::Color& color) const;
  float GetCompletion() const;
  bool IsCompleted() const;
  std::vector<engine::Color> GetPalette() const;
  /// The section's box, computed on the first call and returned by every later one.
  engine::Bounds GetDimensions(float tileScale);
  void GetCameraBinds(engine::Vec3& left, engine::Vec3& right, engine::Vec3& center, engine::Vec3& top,
                      engine::Vec3& bottom);
  std::vector<DiamondTile*> GetTilesInRadius(DiamondTile* tile, float radius) const;
  DiamondTile* GetCenterTile();
  void StopTileHighlight();

  /// Whether the cover is still shown.
  bool IsCovered() const;
  /// Chosen as a tap on its cover would choose it (by keys): peeled while the canvas offers the
  /// choice of a section; false when it does not.
  bool Choose();

  void Update() override;

 private:
  void SetScale(float x, float z);
  DiamondEffectManager* Effects() const;
  void PeelSection();
  engine::Routine WaitToActivate(bool automated, bool playAudio);
  /// The section whose cover the pointer hit in this frame (one ray per frame for all sections).
  static DiamondSection* SectionUnderPointerThisFrame();

  engine::TweenHandle highlightTween_;
};

}  // namespace facet
