#include "engine/core/random.h"

#include "engine/core/runtime.h"

namespace engine {

float Random::Range(float a, float b) {
  if (a == b) return a;
  if (b < a) std::swap(a, b);
  // Closed interval: draw in [0, 1] inclusive.
  const double u = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);
  return static_cast<float>(a + (b - a) * u);
}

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
