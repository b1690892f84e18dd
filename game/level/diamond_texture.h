#pragma once
// DiamondTexture: the canvas of the game scene. It turns the level picture into a grid of tiles,
// cuts the grid into sections, restores saved progress onto it, keeps the palette (per colour the
// count of tiles still to fill and the diamond model), and can replay the order in which a
// finished painting was filled. It signals its moments to its listeners (CanvasEvents) and knows
// nothing of who plays on it.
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
#include "game/level/canvas_events.h"
#include "game/level/canvas_palette.h"
#include "game/level/diamond_save_data.h"

namespace facet {

class DiamondEffectManager;
class DiamondSection;
class DiamondTile;
class GemSparkle;
class ParticleAssetPool;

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
  /// The picture's colours: counts still to fill, symbols, materials and diamond models.
  CanvasPalette palette;
  /// The scene's effects the tiles and sections play (sounds, bursts, twinkles); none when unset.
  engine::Ref<DiamondEffectManager> effects;
  engine::Ref<ParticleAssetPool> particlePool;
  engine::Ref<GemSparkle> sparkle;

  /// `listener` hears the canvas's moments from now on; with an `owner`, only while the owner's
  /// object is alive and active.
  void AddListener(CanvasEvents* listener, const engine::Component* owner = nullptr);
  void RemoveListener(CanvasEvents* listener);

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
  /// Drops the current section from the sections left.
  void CompleteCurrentSection();
  bool IsCompleted() const { return sections.empty(); }
  int GetSectionCompletedCount() const { return totalSections - static_cast<int>(sections.size()); }
  int GetMaxSections() const { return totalSections; }
  std::string GetLevelID() const;
  int GetWidth() const;
  int GetHeight() const;

  int DecrementColorCount(DiamondTile* tile);
  /// The diamond model of a colour (the palette's).
  const engine::Template& DiamondFor(const engine::Color& c) { return palette.DiamondFor(c); }

  // --- the moments, raised by the canvas, its sections, its tiles and the tool ---------------------
  bool SectionChoiceOpen() const;
  bool PaintingOpen() const;
  void RaiseSectionChosen(DiamondSection* section);
  void RaiseSectionStarted(DiamondSection* section);
  /// One stroke's diamonds: its listeners record them.
  void RecordPlacement(DiamondSection* section, const std::vector<DiamondTile*>& tiles);
  /// A tile's colour count changed; when that tile was the last of its section while a section
  /// is being painted, the section is done: it leaves the sections still to paint and its
  /// completion is raised, followed by the canvas's when no section is left.
  void RaiseColorCountChanged(const engine::Color& c, int remaining, DiamondTile* tile);

  int GetColorCount(const engine::Color& color) const;
  float GetCompletion() const;

  void SetGreyscale(bool enabled);
  void ToggleBackgroundTexture(bool enabled);
  engine::Bounds GetDimensions(float tileScale) const;
  void GetCameraBinds(engine::Vec3& left, engine::Vec3& right, engine::Vec3& center) const;
  /// Starts the replay of a finished painting in the placement order `order`, `mover` (the tool)
  /// gliding from stroke to stroke; `callback` runs when it has finished.
  void DoReplay(std::vector<PixelOrderEntry> order, engine::Transform* mover, ReplayComplete callback);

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
  engine::Routine HandleReplay(std::vector<PixelOrderEntry> order, engine::Ref<engine::Transform> mover,
                               ReplayComplete callback);
  template <class Fn>
  void Raise(Fn&& fn) const;

  struct Listener {
    CanvasEvents* events;
    engine::Ref<engine::Component> owner;
    bool owned;
  };
  std::vector<Listener> listeners_;
};

}  // namespace facet
