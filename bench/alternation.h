// Times two pieces of work in alternation, one repetition of each in turn, and sums up the
// ratios of each pair. A shared, noisy machine slows both sides of a pair alike, so the ratio of
// a pair holds steady where the times themselves drift.
#ifndef KEYINDEX_BENCH_ALTERNATION_H_
#define KEYINDEX_BENCH_ALTERNATION_H_

#include <cstdint>
#include <functional>
#include <vector>

namespace keyindex::bench {

// One side of a pair: does the work `iterations` times and returns the CPU seconds spent in the
// work itself (set-up that the side does between iterations is left out).
using Side = std::function<double(std::int64_t iterations)>;

// The median and spread of a set of figures.
struct Spread {
  double min = 0, lower_quartile = 0, median = 0, upper_quartile = 0, max = 0;
};

// REQUIRES: !figures.empty().
Spread SpreadOf(std::vector<double> figures);

struct PairedTiming {
  std::int64_t iterations = 0;  // per repetition, the same on both sides
  Spread candidate_seconds;     // per iteration
  Spread anchor_seconds;        // per iteration
  Spread ratios;                // candidate / anchor, pair by pair
};

// Chooses once how many iterations make one repetition of the anchor last about
// `repetition_seconds`, warms both sides up, then times `pairs` pairs. Which side goes first
// changes from pair to pair, so that neither always runs on a warmer cache or a quieter moment.
// REQUIRES: pairs >= 1, repetition_seconds > 0.
PairedTiming TimeInAlternation(const Side& candidate, const Side& anchor, int pairs,
                               double repetition_seconds);

}  // namespace keyindex::bench

#endif  // KEYINDEX_BENCH_ALTERNATION_H_
