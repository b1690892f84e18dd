#pragma once
// One seedable stream of random numbers for the whole game, so that the same seed and the same
// inputs give the same game.
#include <cstdint>
#include <random>
#include <utility>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { engine_.seed(seed); }
  /// Uniform float in [a, b] (either order). Inline, for callers that draw one per item of a
  /// large set.
  float Range(float a, float b) {
    if (a == b) return a;
    if (b < a) std::swap(a, b);
    // Closed interval: draw in [0, 1] inclusive.
    const double u = static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740991.0);
    return static_cast<float>(a + (b - a) * u);
  }
  /// Uniform int in [a, b); a when b <= a.
  int Range(int a, int b);
  /// Uniform float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  std::mt19937_64& Engine() { return engine_; }

 private:
  std::mt19937_64 engine_;
};

/// The running runtime's stream (a process-wide one when none runs).
Random& Rand();

}  // namespace engine
