#pragma once
// The choice of a section by keys: the focus ring stands around one covered section of the
// canvas, the arrows move it to the nearest covered section in their direction on screen, and
// Enter peels it as a tap on its cover would. It starts on the section the canvas offers first;
// the ring shows from the first arrow on and hides at a pointer press, and Enter alone takes the
// offered section.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/focus_ring.h"

namespace facet {

class DiamondSection;
class DiamondTexture;

class SectionKeyChoice {
 public:
  /// One frame of the choice: `step` from the arrows, `choose` when Enter went down.
  void Step(DiamondTexture& canvas, glm::ivec2 step, bool choose);
  void Hide();
  DiamondSection* marked() const { return marked_.Get(); }

 private:
  engine::Ref<DiamondSection> marked_;
  bool shown_ = false;
  engine::FocusRing ring_;
};

/// Screen rectangle (pixels) around a section's box as the game's view camera shows it; false
/// when the section is behind the camera.
bool SectionScreenRect(DiamondSection& section, engine::Rect* out);

}  // namespace facet
