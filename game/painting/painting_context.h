#pragma once
// PaintingContext: what the tool is handed by the scene that builds it, in place of looking the HUD
// or the controller up: the canvas it paints on (its current section, its tiles, its palette's
// diamonds, and where a stroke's placements are recorded), the colour being painted, whether
// painting is allowed now, the scene's effects, and who hears the tool's moments. (The game camera
// is handed the canvas and the tool the same way.)
#include <functional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/template.h"

namespace facet {

class DiamondEffectManager;
class DiamondSection;
class DiamondTexture;
class DiamondTile;

/// The tool's moments, for the interface that goes with it (the HUD). Nothing by default.
class ToolEvents {
 public:
  virtual ~ToolEvents() = default;
  /// A finger went down to paint.
  virtual void OnPaintPress() {}
  /// A stroke is about to glide to its footprint.
  virtual void OnStrokeStarting() {}
  /// A stroke handed its diamonds over; `strokes` is the number of hand-overs since the mode began.
  virtual void OnStrokeDone(int /*strokes*/) {}
  /// The bomb hovers over its centre tile, ready to be set off.
  virtual void OnBombReady() {}
  /// The bomb's blast is through (or it had nothing to blast).
  virtual void OnBombDone() {}
};

class PaintingContext {
 public:
  /// The canvas painted on.
  engine::Ref<DiamondTexture> canvas;
  /// The colour the tool paints.
  std::function<engine::Color()> currentColor;
  /// Whether the tool may paint now.
  std::function<bool()> paintingAllowed;
  engine::Ref<DiamondEffectManager> effects;

  /// `events` hears the tool's moments; with an `owner`, only while the owner is alive.
  void SetListener(ToolEvents* events, engine::Component* owner = nullptr) {
    events_ = events;
    owner_ = owner;
    owned_ = owner != nullptr;
  }
  ToolEvents* Listener() const { return owned_ && !owner_ ? nullptr : events_; }

  engine::Color CurrentColor() const { return currentColor ? currentColor() : engine::Color::Clear(); }
  bool PaintingAllowed() const { return paintingAllowed && paintingAllowed(); }
  /// The canvas's section being painted, or null.
  DiamondSection* CurrentSection() const;
  /// The diamond model of a colour (the canvas palette's); an empty template without a canvas.
  const engine::Template& DiamondFor(const engine::Color& c) const;
  /// Records one stroke's placements with the canvas.
  void RecordPlacement(DiamondSection* section, const std::vector<DiamondTile*>& tiles) const;

 private:
  ToolEvents* events_ = nullptr;
  engine::Ref<engine::Component> owner_;
  bool owned_ = false;
};

}  // namespace facet
