#pragma once
// DiamondTexture: the canvas of the game scene. It turns the level picture into a grid of tiles,
// cuts the grid into sections, restores saved progress onto it, keeps the canvas-wide count of
// tiles still to fill per colour, and can replay the order in which a finished painting was filled.
//
// Layout for a picture of W x H pixels and tile edge s: tile (X, Y) (X from the picture's left, Y
// from its top) shows the pixel in column X, row H - 1 - Y from the bottom, has pixel index
// X + Y * W and lies at ((W - 1 - X) s + ox, tilesYPosition, Y s + oz) with ox = s/2 - sW/2 and
// oz = s/2 - sH/2: the grid is centred on x = z = 0, the picture's left column towards +x and its
// top row towards -z.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/image/picture.h"
#include "engine/render/material.h"

namespace facet {

class DiamondLevelState;
class DiamondSection;
class DiamondTile;

using ReplayComplete = std::function<void()>;

/// A map onto the tiles of the canvas, keyed by grid coordinate (x, y) or by pixel index
/// x + y * W. Every pixel has exactly one tile, so the map is one array in pixel-index order
/// rather than a hash table with a node per tile.
template <class Key>
class TileMap {
 public:
  /// Forgets every entry and makes room for a grid of width x height.
  void Reset(int width, int height);
  /// The tile under `key`, or null when the key lies outside the grid (or between grid points)
  /// or has no tile.
  DiamondTile* Find(const Key& key) const {
    const long i = Index(key);
    return i < 0 ? nullptr : tiles_[static_cast<size_t>(i)];
  }
  DiamondTile* at(const Key& key) const { return Find(key); }
  /// Maps `key` to `tile`; keys outside the grid are ignored.
  void Set(const Key& key, DiamondTile* tile);
  /// Number of keys that map to a tile.
  size_t size() const { return count_; }

 private:
  long Index(const Key& key) const;

  std::vector<DiamondTile*> tiles_;
  int width_ = 0;
  int height_ = 0;
  size_t count_ = 0;
};

class DiamondTexture : public engine::Component {
 public:
  engine::PicturePtr texture_Input;
  float tileScale = 0.1f;
  int sectionWidth = 8;
  int sectionHeight = 8;
  float tilesYPosition = 0.05f;
  int minimumSectionWidth = 4;
  int minimumSectionHeight = 4;
  engine::Ref<engine::Transform> tilesParent;
  engine::Ref<engine::Transform> sectionsParent;
  engine::Template prefab_Tile;
  /// Not used by the canvas.
  engine::Template prefab_Test;
  std::vector<engine::MaterialPtr> materials_Texture;
  std::vector<engine::MaterialPtr> materials_NoTexture;
  engine::MaterialPtr material_Greyscale;
  engine::MaterialPtr material_Color;
  std::vector<DiamondTile*> tiles;
  TileMap<engine::Vec2> tileDict;
  TileMap<int> replayDict;
  engine::Template prefab_Section;
  int currentSection = -1;
  std::vector<DiamondSection*> sections;
  int totalSections = 0;
  std::unordered_map<engine::Color, int> colorCount;

  /// Builds the canvas for a picture (once per scene).
  void Initialize(const engine::PicturePtr& picture);
  /// Applies saved progress to the freshly built canvas; returns the section in which painting
  /// was last in progress, or null.
  DiamondSection* LoadState(DiamondLevelState& levelState);

  /// The tile at (x, y), or null outside the picture.
  DiamondTile* GetTile(int x, int y) const;
  /// The tile of a pixel index, or null outside [0, W * H).
  DiamondTile* GetTileForID(int id) const;
  DiamondSection* GetCurrentSection() const;
  void SetCurrentSection(DiamondSection* section);
  /// The first remaining section (null, with an error, when none remains).
  DiamondSection* GetFirstSection() const;
  void CompleteCurrentSection();
  bool IsCompleted() const { return sections.empty(); }
  int GetSectionCompletedCount() const { return totalSections - static_cast<int>(sections.size()); }
  int GetMaxSections() const { return totalSections; }
  std::string GetLevelID() const;
  int GetWidth() const;
  int GetHeight() const;

  int DecrementColorCount(DiamondTile* tile);
  int GetColorCount(const engine::Color& color) const;
  float GetCompletion() const;

  void SetGreyscale(bool enabled);
  void ToggleBackgroundTexture(bool enabled);
  engine::Bounds GetDimensions(float tileScale) const;
  void GetCameraBinds(engine::Vec3& left, engine::Vec3& right, engine::Vec3& center) const;
  /// Starts the replay of a finished painting; `callback` runs when it has finished.
  void DoReplay(ReplayComplete callback);

  /// Section size the canvas falls back to: `recommended` when it divides `size`, else the
  /// smallest m >= `minimum` below `size` that divides it, else `size`.
  static int GetNearestDivisor(int minimum, int recommended, int size);

  void Update() override;

 private:
  void PopulateTiles();
  void CreateSections();
  void CreateSection(int sx, int sy);
  void SetTile(int x, int y, DiamondTile* tile);
  DiamondSection* GetSectionForID(int id) const;
  engine::Routine HandleReplay(ReplayComplete callback);
};

}  // namespace facet
