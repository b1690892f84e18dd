/*
 * Looks up a named expression, starts its blend and refuses further requests until the duration
 * has passed. Awake must fill the map first; PlayAnimation then sets isPlaying, and the
 * ClearPlaying routine resets it.
 */
#include "game/wax/face_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/wax/face_animation.h"

namespace facet {

void FaceManager::Awake() {
  animations.clear();
  // If two animations share a name, the later one replaces the earlier.
  for (FaceAnimation* animation : gameObject().GetComponents<FaceAnimation>()) animations[animation->animationName] = animation;
}

void FaceManager::PlayAnimation(const std::string& name, float duration) {
  if (isPlaying) return;
  engine::log::Info("Playign animation: " + name);
  const auto it = animations.find(name);
  if (it != animations.end() && it->second) {
    it->second->PlayAnimation(duration);
  } else {
    engine::log::Error("No animation named: " + name);
  }
  isPlaying = true;
  if (!StartRoutine(ClearPlaying(duration))) isPlaying = false;  // inactive: nothing would clear it
}

engine::Routine FaceManager::ClearPlaying(float duration) {
  co_await engine::WaitForSeconds(duration);
  isPlaying = false;
}

}  // namespace facet
