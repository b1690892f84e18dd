/*
 * Gives access to the current runtime's clock; without one, reads return defaults and writes are
 * dropped.
 */
#include "engine/core/time.h"

#include "engine/core/runtime.h"

namespace engine {

const Time& GetTime() {
  if (Runtime* rt = Runtime::Current()) return rt->time();
  static const Time fallback;
  return fallback;
}

void SetTargetFrameRate(int fps) {
  if (Runtime* rt = Runtime::Current()) rt->time().targetFrameRate = fps;
}

}  // namespace engine
