/*
 * Picks a random delay; a routine waits it out, disables the animator if there is one, and sets
 * the stopped flag either way.
 */
#include "game/wax/props/rag_doll.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/animator.h"

namespace facet {

void RagDoll::Start() {
  delay_ = engine::Rand().Range(kMinSeconds, kMaxSeconds);
  StartRoutine(StopLater());
}

engine::Routine RagDoll::StopLater() {
  co_await engine::WaitForSeconds(delay_);
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
  stopped_ = true;
}

}  // namespace facet
