#pragma once
// FaceManager: plays the character's named expressions. One expression blends in fully before
// another is taken: requests while one plays are dropped.
#include <map>
#include <string>

#include "engine/core/component.h"

namespace facet {

class FaceAnimation;

class FaceManager : public engine::Component {
 public:
  std::map<std::string, FaceAnimation*> animations;
  bool isPlaying = false;

  /// Maps every FaceAnimation on this object by its name.
  void Awake() override;
  void PlayAnimation(const std::string& name, float duration);

 private:
  engine::Routine ClearPlaying(float duration);
};

}  // namespace facet
