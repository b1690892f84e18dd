#include "game/photo/perceptual_palette.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/image/color_difference.h"

namespace facet {
namespace {

using Vec = std::array<double, 3>;

/// How many of the nearest colours in CIELAB are weighed by CIEDE2000 where the nearest by it is
/// looked for quickly (CIEDE2000 is dear; its nearest is all but always among those).
constexpr size_t kShortlist = 4;

double Distance2(const Vec& p, const Vec& q) {
  const double dl = p[0] - q[0], da = p[1] - q[1], db = p[2] - q[2];
  return dl * dl + da * da + db * db;
}

Vec ToVec(const engine::Lab& lab) { return {lab.L, lab.a, lab.b}; }
engine::Lab ToLab(const Vec& v) {
  return engine::Lab{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

/// The 8-bit colour nearest a CIELAB point, and that colour's own CIELAB point: palette colours
/// are compared as they will be stored.
struct Stored {
  engine::Color colour;
  engine::Lab lab;
};
Stored Store(const Vec& v) {
  const engine::Color c = engine::FromLab(ToLab(v));
  const engine::Color bytes = engine::Color::FromBytes(c.R8(), c.G8(), c.B8(), 255);
  return {bytes, engine::ToLab(bytes)};
}

class Clustering {
 public:
  explicit Clustering(const std::vector<Vec>& points) : points_(points), owner_(points.size(), 0) {}

  /// Variance splits up to `k` clusters, starting from one cluster of every point.
  void Split(int k) {
    centres_.assign(1, Mean(All()));
    std::vector<std::vector<size_t>> members{All()};
    std::vector<bool> unsplittable{false};
    while (static_cast<int>(members.size()) < k) {
      int worst = -1;
      double worstError = 0.0;
      for (size_t c = 0; c < members.size(); ++c) {
        if (unsplittable[c]) continue;
        const double e = Error(members[c], centres_[c]);
        if (e > worstError) worstError = e, worst = static_cast<int>(c);
      }
      if (worst < 0) break;
      const std::vector<size_t> cluster = members[worst];
      const Vec mean = centres_[worst];
      Vec spread{0, 0, 0};
      for (size_t i : cluster)
        for (int d = 0; d < 3; ++d) spread[d] += (points_[i][d] - mean[d]) * (points_[i][d] - mean[d]);
      const int axis = static_cast<int>(std::max_element(spread.begin(), spread.end()) - spread.begin());
      std::vector<size_t> low, high;
      for (size_t i : cluster) (points_[i][axis] < mean[axis] ? low : high).push_back(i);
      if (low.empty() || high.empty()) {
        unsplittable[worst] = true;
        continue;
      }
      members[worst] = low;
      centres_[worst] = Mean(low);
      members.push_back(high);
      centres_.push_back(Mean(high));
      unsplittable.push_back(false);
    }
  }

  /// Lloyd's refinement: every point to its nearest centre, every centre to its points' mean;
  /// centres left without points are dropped.
  void Refine(int iterations) {
    for (int it = 0; it < iterations; ++it) {
      Assign();
      std::vector<Vec> sums(centres_.size(), Vec{0, 0, 0});
      std::vector<size_t> counts(centres_.size(), 0);
      for (size_t i = 0; i < points_.size(); ++i) {
        for (int d = 0; d < 3; ++d) sums[owner_[i]][d] += points_[i][d];
        ++counts[owner_[i]];
      }
      std::vector<Vec> kept;
      for (size_t c = 0; c < centres_.size(); ++c) {
        if (counts[c] == 0) continue;
        kept.push_back({sums[c][0] / counts[c], sums[c][1] / counts[c], sums[c][2] / counts[c]});
      }
      const bool same = kept == centres_;
      centres_ = std::move(kept);
      if (same) break;
    }
    Assign();
  }

  /// Lloyd's refinement that keeps the centres apart: a centre moves towards its points' mean only
  /// as far (the whole way, or a half, a quarter, an eighth of it) as keeps it at least
  /// `minDifference` (CIEDE2000) from every other centre; otherwise it stays.
  void RefineApart(int iterations, float minDifference, bool perceptual = false) {
    for (int it = 0; it < iterations; ++it) {
      if (perceptual)
        AssignPerceptually();
      else
        Assign();
      std::vector<Vec> sums(centres_.size(), Vec{0, 0, 0});
      std::vector<size_t> counts(centres_.size(), 0);
      for (size_t i = 0; i < points_.size(); ++i) {
        for (int d = 0; d < 3; ++d) sums[owner_[i]][d] += points_[i][d];
        ++counts[owner_[i]];
      }
      bool moved = false;
      // Each centre as stored, kept up to date as centres move.
      std::vector<engine::Lab> stored;
      for (const Vec& centre : centres_) stored.push_back(Store(centre).lab);
      for (size_t c = 0; c < centres_.size(); ++c) {
        if (counts[c] == 0) continue;
        const Vec target{sums[c][0] / counts[c], sums[c][1] / counts[c], sums[c][2] / counts[c]};
        const Vec from = centres_[c];
        for (double step : {1.0, 0.5, 0.25, 0.125}) {
          Vec candidate;
          for (int d = 0; d < 3; ++d) candidate[d] = from[d] + step * (target[d] - from[d]);
          const engine::Lab lab = Store(candidate).lab;
          bool apart = true;
          for (size_t o = 0; o < centres_.size() && apart; ++o) {
            apart = o == c || engine::DeltaE2000(lab, stored[o]) >= minDifference;
          }
          if (!apart) continue;
          moved = moved || Distance2(candidate, from) > 1e-6;
          centres_[c] = candidate;
          stored[c] = lab;
          break;
        }
      }
      if (!moved) break;
    }
    Assign();
  }

  /// Merges the closest two centres (as stored colours) while they are under `minDifference`
  /// apart; the merged centre is the mean of both clusters' points. Returns whether any merged.
  bool MergeClose(float minDifference) {
    bool merged = false;
    for (;;) {
      std::vector<Stored> stored;
      for (const Vec& c : centres_) stored.push_back(Store(c));
      size_t a = 0, b = 0;
      float closest = std::numeric_limits<float>::max();
      for (size_t i = 0; i < stored.size(); ++i)
        for (size_t j = i + 1; j < stored.size(); ++j) {
          const float d = engine::DeltaE2000(stored[i].lab, stored[j].lab);
          if (d < closest) closest = d, a = i, b = j;
        }
      if (stored.size() < 2 || closest >= minDifference) return merged;
      std::vector<size_t> both;
      for (size_t i = 0; i < points_.size(); ++i) {
        if (owner_[i] == b) owner_[i] = a;
        if (owner_[i] == a) both.push_back(i);
      }
      centres_[a] = both.empty() ? centres_[a] : Mean(both);
      centres_.erase(centres_.begin() + static_cast<std::ptrdiff_t>(b));
      for (size_t& o : owner_)
        if (o > b) --o;
      merged = true;
    }
  }

  /// Up to `count` new centres at the points farthest from their centre, each at least
  /// `minDifference` (CIEDE2000) from every centre.
  void AddAtWorstPoints(int count, float minDifference) {
    std::vector<std::pair<double, size_t>> far;
    for (size_t i = 0; i < points_.size(); ++i) far.push_back({Distance2(points_[i], centres_[owner_[i]]), i});
    std::sort(far.begin(), far.end(), [](const auto& x, const auto& y) { return x.first > y.first || (x.first == y.first && x.second < y.second); });
    for (const auto& [d2, i] : far) {
      if (count <= 0) break;
      const engine::Lab p = Store(points_[i]).lab;
      bool clear = true;
      for (const Vec& c : centres_) clear = clear && engine::DeltaE2000(p, Store(c).lab) >= minDifference;
      if (!clear) continue;
      centres_.push_back(points_[i]);
      --count;
    }
  }

  const std::vector<Vec>& centres() const { return centres_; }
  void SetCentres(std::vector<Vec> centres) {
    centres_ = std::move(centres);
    Assign();
  }
  /// How many points each centre has (after the last assignment).
  std::vector<size_t> Counts() const {
    std::vector<size_t> counts(centres_.size(), 0);
    for (size_t o : owner_) ++counts[o];
    return counts;
  }

 private:
  std::vector<size_t> All() const {
    std::vector<size_t> all(points_.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }
  Vec Mean(const std::vector<size_t>& members) const {
    Vec m{0, 0, 0};
    for (size_t i : members)
      for (int d = 0; d < 3; ++d) m[d] += points_[i][d];
    for (double& v : m) v /= static_cast<double>(members.size());
    return m;
  }
  double Error(const std::vector<size_t>& members, const Vec& centre) const {
    double e = 0.0;
    for (size_t i : members) e += Distance2(points_[i], centre);
    return e;
  }
  /// Every point to the centre that looks nearest by CIEDE2000, looked for among the few nearest in
  /// CIELAB (CIEDE2000 is dear; the nearest by it is all but always among those).
  void AssignPerceptually() {
    std::vector<engine::Lab> labs;
    for (const Vec& c : centres_) labs.push_back(Store(c).lab);
    std::vector<std::pair<double, size_t>> near(centres_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
      for (size_t c = 0; c < centres_.size(); ++c) near[c] = {Distance2(points_[i], centres_[c]), c};
      const size_t n = std::min(kShortlist, near.size());
      std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end());
      const engine::Lab p = ToLab(points_[i]);
      float best = std::numeric_limits<float>::max();
      for (size_t k = 0; k < n; ++k) {
        const float d = engine::DeltaE2000(p, labs[near[k].second]);
        if (d < best) best = d, owner_[i] = near[k].second;
      }
    }
  }
  void Assign() {
    for (size_t i = 0; i < points_.size(); ++i) {
      double best = std::numeric_limits<double>::max();
      for (size_t c = 0; c < centres_.size(); ++c) {
        const double d = Distance2(points_[i], centres_[c]);
        if (d < best) best = d, owner_[i] = c;
      }
    }
  }

  const std::vector<Vec>& points_;
  std::vector<size_t> owner_;
  std::vector<Vec> centres_;
};

/// A palette chosen among candidate colours, each at least `minDifference` from the others, for
/// weighted sample points: greedily the candidate that lowers the summed CIEDE2000 most, then
/// swaps of one chosen colour for another candidate while they lower it.
std::vector<Vec> ChooseAmongCandidates(const std::vector<Vec>& samples, const std::vector<size_t>& weights, int k,
                                       float minDifference) {
  const size_t n = samples.size();
  std::vector<engine::Lab> labs;
  for (const Vec& v : samples) labs.push_back(Store(v).lab);
  // Differences between every sample and every candidate (the samples are the candidates).
  std::vector<float> d(n * n);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i; j < n; ++j) d[i * n + j] = d[j * n + i] = i == j ? 0.0f : engine::DeltaE2000(labs[i], labs[j]);
  const auto apart = [&](const std::vector<size_t>& chosen, size_t c, size_t except) {
    for (size_t o : chosen)
      if (o != except && d[o * n + c] < minDifference) return false;
    return true;
  };
  std::vector<size_t> chosen;
  std::vector<float> err(n, std::numeric_limits<float>::max());
  while (static_cast<int>(chosen.size()) < k) {
    double bestGain = 0.0;
    size_t best = n;
    for (size_t c = 0; c < n; ++c) {
      if (!apart(chosen, c, n)) continue;
      double gain = 0.0;
      for (size_t r = 0; r < n; ++r) {
        const float e = chosen.empty() ? 1000.0f : err[r];
        if (d[r * n + c] < e) gain += weights[r] * static_cast<double>(e - d[r * n + c]);
      }
      if (gain > bestGain) bestGain = gain, best = c;
    }
    if (best == n) break;
    chosen.push_back(best);
    for (size_t r = 0; r < n; ++r) err[r] = std::min(err[r], d[r * n + best]);
  }
  // Swaps of one chosen colour for another candidate while one lowers the sum. Each sample keeps
  // its nearest and second nearest chosen colour, so a swap is weighed in one pass over them.
  std::vector<float> nearest(n), second(n);
  std::vector<size_t> owner(n);
  const auto rank = [&] {
    for (size_t r = 0; r < n; ++r) {
      nearest[r] = second[r] = std::numeric_limits<float>::max();
      for (size_t i = 0; i < chosen.size(); ++i) {
        const float e = d[r * n + chosen[i]];
        if (e < nearest[r])
          second[r] = nearest[r], nearest[r] = e, owner[r] = i;
        else if (e < second[r])
          second[r] = e;
      }
    }
  };
  std::vector<bool> isChosen(n, false);
  for (size_t c : chosen) isChosen[c] = true;
  for (int pass = 0; pass < 4 && chosen.size() > 1; ++pass) {
    bool improved = false;
    for (size_t i = 0; i < chosen.size(); ++i) {
      rank();
      double bestChange = -1e-9;
      size_t best = n;
      for (size_t c = 0; c < n; ++c) {
        if (isChosen[c] || !apart(chosen, c, chosen[i])) continue;
        double change = 0.0;
        for (size_t r = 0; r < n; ++r) {
          const float without = owner[r] == i ? second[r] : nearest[r];
          change += weights[r] * static_cast<double>(std::min(without, d[r * n + c]) - nearest[r]);
        }
        if (change < bestChange) bestChange = change, best = c;
      }
      if (best == n) continue;
      isChosen[chosen[i]] = false;
      isChosen[best] = true;
      chosen[i] = best;
      improved = true;
    }
    if (!improved) break;
  }
  std::vector<Vec> out;
  for (size_t c : chosen) out.push_back(samples[c]);
  return out;
}

/// The mean CIEDE2000 of the points to their nearest centre (as stored), the nearest looked for
/// among the `shortlist` nearest in CIELAB.
double MeanToNearest(const std::vector<Vec>& points, const std::vector<Vec>& centres, size_t shortlist) {
  if (points.empty() || centres.empty()) return 0.0;
  std::vector<engine::Lab> labs;
  for (const Vec& c : centres) labs.push_back(Store(c).lab);
  std::vector<std::pair<double, size_t>> near(centres.size());
  const size_t n = std::min(shortlist, near.size());
  double sum = 0.0;
  for (const Vec& point : points) {
    for (size_t c = 0; c < centres.size(); ++c) near[c] = {Distance2(point, centres[c]), c};
    std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(n), near.end());
    const engine::Lab p = ToLab(point);
    float best = std::numeric_limits<float>::max();
    for (size_t j = 0; j < n; ++j) best = std::min(best, engine::DeltaE2000(p, labs[near[j].second]));
    sum += best;
  }
  return sum / points.size();
}

}  // namespace

PerceptualPalette ReducePerceptually(const std::vector<engine::Color>& pixels, const PerceptualPaletteOptions& options) {
  PerceptualPalette out;
  if (pixels.empty()) return out;
  std::vector<Vec> points;
  points.reserve(pixels.size());
  for (const engine::Color& c : pixels) points.push_back(ToVec(engine::ToLab(c)));

  const int k = std::max(1, options.maxColours);
  Clustering clustering(points);
  clustering.Split(k);
  clustering.Refine(options.iterations);
  clustering.MergeClose(options.minDifference);
  // The freed places go to the pixels worst served, and the centres settle without coming closer
  // than the smallest difference.
  for (int round = 0; round < options.mergeRounds; ++round) {
    const int room = k - static_cast<int>(clustering.centres().size());
    if (room > 0) clustering.AddAtWorstPoints(room, options.minDifference);
    clustering.RefineApart(options.iterations, options.minDifference);
  }
  // A last few passes with each pixel counted for the colour that looks nearest to it (as it will
  // be painted), rather than the nearest in CIELAB.
  clustering.RefineApart(3, options.minDifference, true);
  // Rounding to 8-bit colours never brings two together, but make sure of it.
  clustering.MergeClose(options.minDifference);

  // A second way, better on many photos: small clusters of the pixels are the candidates, the
  // palette is chosen among them (greedily, then by swaps), then settled as above.
  constexpr int kCandidates = 256;
  Clustering fine(points);
  fine.Split(kCandidates);
  fine.Refine(3);
  Clustering settled(points);
  settled.SetCentres(ChooseAmongCandidates(fine.centres(), fine.Counts(), k, options.minDifference));
  settled.RefineApart(options.iterations, options.minDifference);
  settled.RefineApart(3, options.minDifference, true);
  settled.MergeClose(options.minDifference);

  // The palette that serves the pixels better, then each pixel takes its colour that looks nearest.
  const bool second = MeanToNearest(points, settled.centres(), kShortlist) < MeanToNearest(points, clustering.centres(), kShortlist);
  std::vector<engine::Lab> labs;
  for (const Vec& c : (second ? settled : clustering).centres()) {
    const Stored s = Store(c);
    out.colours.push_back(s.colour);
    labs.push_back(s.lab);
  }
  out.indexOfPixel.resize(pixels.size());
  for (size_t i = 0; i < pixels.size(); ++i) {
    const engine::Lab p = ToLab(points[i]);
    float best = std::numeric_limits<float>::max();
    for (size_t c = 0; c < labs.size(); ++c) {
      const float d = engine::DeltaE2000(p, labs[c]);
      if (d < best) best = d, out.indexOfPixel[i] = static_cast<int>(c);
    }
  }
  return out;
}

}  // namespace facet
