#pragma once
// CanvasEvents: the moments of the canvas, for whoever plays on it (the game scene's HUD and
// controller; a test's plain recorder). The canvas, its sections and tiles raise them in this
// order as a level is played: the palette is ready, the layout of sections is chosen; then per
// section it is chosen (a tap on its cover), started (the cover is off) and painted, each stroke's
// diamonds placed and each tile's colour count changed, until the section's last tile completes
// the section; the last section completes the canvas. Every handler does nothing by default.
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace facet {

class DiamondSection;
class DiamondTexture;
class DiamondTile;

class CanvasEvents {
 public:
  virtual ~CanvasEvents() = default;

  /// The picture's colours are known, in the canvas's palette (once per picture, before the
  /// sections are cut).
  virtual void OnPaletteReady(DiamondTexture& /*canvas*/) {}
  /// The canvas is cut into columns x rows sections of the given size; true when the listener
  /// keeps the layout (the canvas warns when nobody does).
  virtual bool OnLayoutChosen(const std::string& /*levelID*/, int /*columns*/, int /*rows*/, int /*sectionWidth*/,
                              int /*sectionHeight*/) {
    return false;
  }
  /// Whether a tap may choose a covered section now.
  virtual bool SectionChoiceOpen() const { return false; }
  /// The player tapped the cover of `section`; its peel starts right after.
  virtual void OnSectionChosen(DiamondSection* /*section*/) {}
  /// The cover of a section the player chose is off: painting it starts.
  virtual void OnSectionStarted(DiamondSection* /*section*/) {}
  /// One stroke placed diamonds on `tiles` (in order), all of `section`.
  virtual void OnDiamondsPlaced(DiamondSection* /*section*/, const std::vector<DiamondTile*>& /*tiles*/) {}
  /// A tile received its diamond: `remaining` tiles of its colour are left on the canvas.
  virtual void OnColorCountChanged(const engine::Color& /*color*/, int /*remaining*/, DiamondTile* /*tile*/) {}
  /// Whether a section is being painted now: only then does a section's last tile complete it
  /// (restoring saved progress fills tiles too).
  virtual bool PaintingOpen() const { return false; }
  /// The last tile of `section` received its diamond (right after its count changed): the canvas
  /// no longer counts the section among those left.
  virtual void OnSectionCompleted(DiamondSection* /*section*/) {}
  /// The section just completed was the canvas's last (right after its OnSectionCompleted).
  virtual void OnCanvasCompleted() {}
  /// Every section was filled at once (the developer's key): the picture counts as finished.
  virtual void OnFilledAtOnce() {}
};

}  // namespace facet
