/*
 * Measures how one piece of work compares in speed with another. The anchor alone sets the
 * iteration count, and both sides then run that many per repetition. Times and ratios go into
 * separate lists, reduced to order statistics at the end, so the median ratio need not equal the
 * ratio of the two medians.
 */
#include "bench/alternation.h"

#include <algorithm>
#include <cmath>

namespace keyindex::bench {
namespace {

// The figure at fraction `q` of the way through sorted `figures`, between neighbours.
double Quantile(const std::vector<double>& figures, double q) {
  // With 4 figures and q = 0.25, place is 0.75: a quarter of figures[0] plus three quarters of
  // figures[1].
  const double place = q * static_cast<double>(figures.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(place));
  // Stops at the last index, so a single figure is its own neighbour.
  const std::size_t above = std::min(below + 1, figures.size() - 1);
  const double weight = place - static_cast<double>(below);
  return figures[below] * (1 - weight) + figures[above] * weight;
}

// Doubles the iterations until a repetition takes a tenth of the aim, then scales up to it.
std::int64_t Calibrate(const Side& side, double repetition_seconds) {
  std::int64_t iterations = 1;
  double seconds = side(iterations);
  // A reading of 0 keeps the doubling going too, so the division below never gives zero seconds
  // per iteration.
  while (seconds < repetition_seconds / 10) {
    iterations *= 2;
    seconds = side(iterations);
  }
  const double per_iteration = seconds / static_cast<double>(iterations);
  // At 0.3 s per iteration, an aim of 0.1 s rounds to 0, which is raised to one iteration.
  return std::max<std::int64_t>(1, std::llround(repetition_seconds / per_iteration));
}

}  // namespace

Spread SpreadOf(std::vector<double> figures) {
  std::sort(figures.begin(), figures.end());
  return {figures.front(), Quantile(figures, 0.25), Quantile(figures, 0.5), Quantile(figures, 0.75),
          figures.back()};
}

PairedTiming TimeInAlternation(const Side& candidate, const Side& anchor, int pairs,
                               double repetition_seconds) {
  PairedTiming timing;
  timing.iterations = Calibrate(anchor, repetition_seconds);
  const auto per_iteration = [&](const Side& side) {
    return side(timing.iterations) / static_cast<double>(timing.iterations);
  };
  per_iteration(candidate);  // warm-up: caches, branch predictors, the allocator's free lists
  per_iteration(anchor);

  std::vector<double> candidate_seconds, anchor_seconds, ratios;
  for (int pair = 0; pair < pairs; ++pair) {
    double ours = 0, theirs = 0;
    if (pair % 2 == 0) {
      ours = per_iteration(candidate);
      theirs = per_iteration(anchor);
    } else {
      theirs = per_iteration(anchor);
      ours = per_iteration(candidate);
    }
    candidate_seconds.push_back(ours);
    anchor_seconds.push_back(theirs);
    ratios.push_back(ours / theirs);
  }
  timing.candidate_seconds = SpreadOf(candidate_seconds);
  timing.anchor_seconds = SpreadOf(anchor_seconds);
  timing.ratios = SpreadOf(ratios);
  return timing;
}

}  // namespace keyindex::bench
