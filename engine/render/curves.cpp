/*
 * Evaluates keyframed float curves and colour gradients. Both keep their keys sorted by inserting
 * each one in its place, which the binary search during evaluation depends on. Outside the key
 * range the nearest end key's value holds.
 */
#include "engine/render/curves.h"

#include <algorithm>

namespace engine {

namespace {
// Index of the first key with time > t (keys sorted by time).
template <class Key>
size_t UpperKey(const std::vector<Key>& keys, float t) {
  return static_cast<size_t>(
      std::upper_bound(keys.begin(), keys.end(), t, [](float x, const Key& k) { return x < k.time; }) - keys.begin());
}
template <class Key>
void InsertKey(std::vector<Key>& keys, Key key) {
  // A key goes after those with the same time, so two keys at one time inside the curve form a
  // step: just before it the first value is approached, and from that time on the second applies.
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(UpperKey(keys, key.time)), key);
}
}  // namespace

FloatCurve::FloatCurve(std::initializer_list<FloatKey> keys) {
  // Going through AddKey lets the list be given in any order.
  for (const FloatKey& k : keys) AddKey(k.time, k.value);
}

void FloatCurve::AddKey(float time, float value) { InsertKey(keys_, FloatKey{time, value}); }

float FloatCurve::Evaluate(float t) const {
  if (keys_.empty()) return emptyValue;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The end checks above guarantee a key on both sides. For keys (0, 10) and (2, 20), t = 0.5
  // gives u = 0.25 and the result 12.5.
  const size_t hi = UpperKey(keys_, t);
  const FloatKey& a = keys_[hi - 1];
  const FloatKey& b = keys_[hi];
  const float span = b.time - a.time;
  const float u = span > 0.0f ? (t - a.time) / span : 1.0f;
  return a.value + (b.value - a.value) * u;
}

ColorGradient::ColorGradient(std::initializer_list<ColorKey> keys) {
  for (const ColorKey& k : keys) AddKey(k.time, k.color);
}

void ColorGradient::AddKey(float time, const Color& color) { InsertKey(keys_, ColorKey{time, color}); }

Color ColorGradient::Evaluate(float t) const {
  // White leaves a colour unchanged when multiplied by it.
  if (keys_.empty()) return Color::White();
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  const size_t hi = UpperKey(keys_, t);
  const ColorKey& a = keys_[hi - 1];
  const ColorKey& b = keys_[hi];
  const float span = b.time - a.time;
  return Color::Lerp(a.color, b.color, span > 0.0f ? (t - a.time) / span : 1.0f);
}

}  // namespace engine
