/*
 * Draws half-open integers and picks the stream: the current runtime's, else a static one with
 * seed 1.
 */
#include "engine/core/random.h"

#include "engine/core/runtime.h"

namespace engine {

int Random::Range(int a, int b) {
  if (b <= a) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(engine_);
}

Random& Rand() {
  if (Runtime* rt = Runtime::Current()) return rt->random();
  static Random fallback;
  return fallback;
}

}  // namespace engine
