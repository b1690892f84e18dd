#pragma once
// A small strip at the top of the screen, over every scene, shown while the preference store
// cannot write (a full disk, a folder that became read-only): the player keeps playing and knows
// that what they do now is not kept. It goes away once a save succeeds again. It takes no taps.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/i18n/translate.h"

namespace engine {
class GameObject;
}

namespace facet {

class SaveFailureNotice : public engine::Component {
 public:
  static constexpr const char* kText = TrNoop("Progress can't be saved right now. Is the disk full?");

  /// Makes the notice's canvas (kept across scene loads) unless one exists.
  static SaveFailureNotice* Create();

  void Update() override;
  /// Whether the strip is showing.
  bool Showing() const;

 private:
  void Build();
  engine::Ref<engine::GameObject> strip_;
};

}  // namespace facet
