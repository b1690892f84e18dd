#pragma once
// CanvasPalette: what the canvas knows per colour of its picture — the colour's place in the
// palette, the tiles still to fill, the diamond model drawn for it — and the two tables every
// canvas shares, the symbol of each colour and the diamond material of each colour.
//
// Symbols are handed out "1".."9", "0", "A".."P" in order of first request, then again from "1";
// a colour's material is, on first request, a copy of the requester's base material with
// instanced drawing, main colour c and "_EmissionColor" c × 0.2 (so that a whole canvas draws its
// diamonds with one material per colour). Both tables outlive a canvas: the game scene's
// controller resets the symbols when it starts and drops the materials when it ends.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/template.h"
#include "engine/image/picture.h"
#include "engine/render/material.h"

namespace facet {

class CanvasPalette {
 public:
  /// The models a diamond is drawn from, one per gem cut (set by the scene).
  std::vector<engine::Template> diamondModels;

  /// Reads a picture's colours: each distinct colour once (alpha taken as 1), in pixel order,
  /// with the number of its pixels as the count still to fill. The picture's name (the level's
  /// id) decides the diamond model of every colour.
  void Build(const engine::Picture& picture);
  /// The colours in order of first appearance.
  const std::vector<engine::Color>& colors() const { return colors_; }
  size_t size() const { return colors_.size(); }
  /// The colour's position in colors(), or -1 when it is not in the palette.
  int IndexOf(const engine::Color& c) const;
  /// Tiles of the colour still to fill (0 for a colour not in the palette).
  int Count(const engine::Color& c) const;
  /// One tile of the colour fewer to fill; the count left, or null when the colour is not in the
  /// palette.
  const int* Decrement(const engine::Color& c);
  /// Tiles still to fill over every colour.
  long long Remaining() const;

  /// The diamond model of a colour: picked among diamondModels from the level's id and the colour,
  /// so a painting keeps its drills' shapes on every visit and in every picture made of it. An
  /// empty template (logged) when there are no models.
  const engine::Template& DiamondFor(const engine::Color& c);
  void ForgetDiamondChoices() { modelOf_.clear(); }

  // --- tables shared by every canvas --------------------------------------------------------------
  static constexpr const char* kSymbols = "1234567890ABCDEFGHIJKLMNOP";
  /// The colour's symbol (one character); colours are compared exactly.
  static char SymbolOf(const engine::Color& c);
  /// Empties the symbol table and refills the free symbols in order.
  static void ResetSymbols();
  /// The shared diamond material of a colour; the first request decides the base.
  static engine::MaterialPtr MaterialFor(const engine::Color& c, const engine::MaterialPtr& base);
  /// Forgets every cached material (their holders keep them alive until they let go).
  static void ClearMaterials();
  static size_t MaterialCount();

 private:
  struct Entry {
    int index = 0;
    int count = 0;
  };
  std::vector<engine::Color> colors_;
  std::unordered_map<engine::Color, Entry> entries_;
  std::unordered_map<engine::Color, size_t> modelOf_;
  uint64_t shapeSeed_ = 0;
};

/// The model index of a colour among `models` for the level with this id (FNV-1a over the id and
/// the colour's 8-bit channels, folded by a 64-bit mixer).
size_t ModelIndexFor(const std::string& levelId, const engine::Color& c, size_t models);

}  // namespace facet
