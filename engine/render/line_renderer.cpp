/*
 * Stores a polyline and answers the questions needed to draw it. PointParameters gives each point
 * its t, WidthAt and ColorAt turn a t into a width and a colour, and WorldPoints supplies the
 * positions. Edits to the points or their space bump the revision; width, colour and loop are
 * plain fields, so changing them does not.
 */
#include "engine/render/line_renderer.h"

#include "engine/core/transform.h"

namespace engine {

void LineRenderer::SetPoints(std::vector<Vec3> p) {
  points_ = std::move(p);
  ++revision_;
}

void LineRenderer::SetPoint(size_t index, const Vec3& p) {
  if (index >= points_.size()) return;
  points_[index] = p;
  ++revision_;
}

void LineRenderer::SetUseWorldSpace(bool w) {
  worldSpace_ = w;
  ++revision_;
}

float LineRenderer::WidthAt(float t) const {
  const float base = startWidth + (endWidth - startWidth) * t;
  return widthCurve.empty() ? base : base * widthCurve.Evaluate(t);
}

Color LineRenderer::ColorAt(float t) const {
  return colorGradient.empty() ? Color::Lerp(startColor, endColor, t) : colorGradient.Evaluate(t);
}

std::vector<Vec3> LineRenderer::WorldPoints() const {
  if (worldSpace_) return points_;
  std::vector<Vec3> out;
  out.reserve(points_.size());
  const Mat4& m = transform().localToWorldMatrix();
  for (const Vec3& p : points_) out.emplace_back(m * Vec4(p, 1.0f));
  return out;
}

// Lengths come from the stored points, before any transform. The closing segment joins the total
// after the last t is stored, so a looped unit square gives 0, 0.25, 0.5, 0.75.
std::vector<float> LineRenderer::PointParameters() const {
  std::vector<float> t(points_.size(), 0.0f);
  float total = 0.0f;
  for (size_t i = 1; i < points_.size(); ++i) {
    total += glm::length(points_[i] - points_[i - 1]);
    t[i] = total;
  }
  if (loop && points_.size() > 1) total += glm::length(points_.front() - points_.back());
  if (total <= 0.0f) return std::vector<float>(points_.size(), 0.0f);
  for (float& v : t) v /= total;
  return t;
}

void LineRenderer::OnEnable() {
  world_ = &Render();
  world_->Add(this);
}
void LineRenderer::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

}  // namespace engine
