#pragma once
// DiamondTile: one cell of the canvas, standing for one pixel of the level picture. Until it is
// filled it shows the symbol of its colour; filling attaches a diamond object of its colour, counts
// the tile down on its section and the canvas, which tells its listeners.
//
// The symbol and the diamond material of each colour come from the tables every canvas shares
// (CanvasPalette); the static functions below are their faces for the tiles' callers.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/render/material.h"
#include "game/level/canvas_palette.h"

namespace engine {
class TextLabel;
class Collider;
}  // namespace engine

namespace facet {

class DiamondSection;
class DiamondTexture;

/// What the tiles of one template share and make their on-demand parts from: the two burst
/// templates, the highlight marker, the look of the symbol label and the size of the hit box. A
/// canvas holds tens of thousands of tiles, so each carries one pointer to this record rather than
/// copies of it, and makes a label, marker or hit box only while it needs one.
struct DiamondTileParts {
  /// Burst played by PlayCompletion.
  engine::Template prefab_particleCompleted;
  /// Burst played when the player places a diamond.
  engine::Template prefab_particleDiamondAdded;
  /// Marker shown while the tile's colour is highlighted.
  engine::Template prefab_Highlight;
  /// Line height of the symbol label, in the tile's local units.
  float labelFontSize = 0.06f;
  bool labelBold = true;
  /// Edge lengths of the tile's collision box in its local space (zero: the tile makes none).
  engine::Vec3 hitBoxSize{0.0f};
};

class DiamondTile : public engine::Component {
 public:
  /// The tile's colour; alpha is always 1.
  engine::Color color = engine::Color::Clear();
  /// The symbol label: made on the tile's object the first time it is shown (tiles under a cover
  /// never need one) and let go of once the tile holds its diamond.
  engine::Ref<engine::TextLabel> text;
  /// The template's shared parts (bursts, marker, label look, hit box).
  std::shared_ptr<const DiamondTileParts> parts;
  /// The grid coordinate (X, Y): column from the picture's left, row from its top.
  engine::Vec2 coordinate{0.0f};
  /// The diamond attached to the tile, or none.
  engine::Ref<engine::GameObject> diamond;
  /// The diamond's local scale right after it was attached.
  engine::Vec3 diamondScale{1.0f};

 private:
  // Here rather than below: they fill the word after diamondScale, so that a tile (one of tens of
  // thousands) has no padding.
  char symbol_ = 0;
  bool finalized_ = false;

 public:
  /// Marker shown while the tile's colour is highlighted, made from the parts' prefab_Highlight
  /// the first time it is shown (most tiles are never highlighted).
  engine::Ref<engine::GameObject> highlight;

  bool finalized() const { return finalized_; }
  DiamondSection* Section() const { return section_; }
  int x() const { return x_; }
  int y() const { return y_; }
  /// The symbol of the tile's colour, as its label shows it.
  char symbol() const { return symbol_; }
  /// The tile's own position node.
  engine::Transform* CachedTransform() { return &transform(); }

  void SetColor(const engine::Color& c, int x, int y);
  /// Shows the label, only while the tile has no diamond.
  void ShowText();
  void HideText();
  /// Shows the marker when `enabled` and the tile has no diamond; otherwise hides it.
  void SetHighlight(bool enabled);
  void BindToSection(DiamondSection* section);
  /// Lets the tile answer the tool's hit tests: turns its collision shape on, making it from the
  /// parts' hit box when the tile has none. A tile under a cover needs no shape (nothing reaches
  /// it through the cover), so its section calls this when it is uncovered; a filled tile stays
  /// without one for good.
  void EnableHitTest();
  void SetCoordinate(const engine::Vec2& coord) { coordinate = coord; }
  /// Attaches a diamond: material of the tile's colour, counts down (the canvas raises the colour
  /// count's change when `finalize`), plays the "diamond added" burst unless autofilling.
  void SetGameObject(engine::GameObject* o, bool finalize, bool isAutofilling);
  void AddDiamond(engine::GameObject* currentDiamond, bool isAutofilling) {
    SetGameObject(currentDiamond, true, isAutofilling);
  }
  /// Shrinks the diamond to nothing over 0.25 s after a random delay of 0..1 s (filled tiles only).
  void HideDiamond();
  /// Grows the diamond back to diamondScale over 0.2 s (filled tiles only).
  void ShowDiamond();
  /// The tile's celebration burst and the Tile_Celebration effect.
  void PlayCompletion();

  // --- shared tables ----------------------------------------------------------------------------
  static constexpr const char* chars = CanvasPalette::kSymbols;
  /// Empties the symbol table and refills the free symbols in order.
  static void InitSymbols();
  /// The colour's symbol (one character); colours are compared exactly.
  static std::string GetCharFromColor(const engine::Color& c);
  /// The shared diamond material of a colour: on first request a copy of `baseMat` with instanced
  /// drawing, main colour `c` and "_EmissionColor" c × 0.2. The first request decides the base.
  static engine::MaterialPtr GetMaterialForColor(const engine::Color& c, const engine::MaterialPtr& baseMat);
  /// Forgets every cached material (their holders keep them alive until they let go).
  static void ClearMaterials();
  /// Number of cached materials (diagnostics and tests).
  static size_t MaterialCount();

 private:
  void PlayBurst(const engine::Template& prefab, const engine::Vec3& position, const engine::Color& color);
  /// The canvas of the tile (its section's, else the scene's).
  DiamondTexture* Canvas() const;
  /// The label, made on first use.
  engine::TextLabel& Label();
  /// Gives the label, the marker and the (disabled) collision shape back once the tile is filled:
  /// none of them is used again.
  void ReleaseEmptyParts();

  DiamondSection* section_ = nullptr;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace facet
