/*
 * Settles on a pose number, writes it back to the field so that others can read it, and passes it
 * to the animator, warning when there is none.
 */
#include "game/wax/props/poses.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/animator.h"

namespace facet {

void poses::Start() {
  if (pose <= 0 || pose > kMaxPose) pose = engine::Rand().Range(1, kRandomPoses + 1);
  if (auto* animator = gameObject().GetComponent<engine::Animator>()) {
    animator->SetInteger("pose", pose);
  } else {
    engine::log::Warning("poses on " + gameObject().name + " has no animator to pose");
  }
}

}  // namespace facet
