// keyindex_bench: each benchmark of ours against its anchor, timed in alternation, printed as a
// table of median times and the median of the pairwise ratios with its quartiles and range.
//
//   keyindex_bench [--pairs=N] [--seconds=S] [--filter=TEXT]
//
// --pairs: pairs of repetitions (default 31); --seconds: the aim for one repetition (default
// 0.1); --filter: run only the benchmarks whose name holds TEXT.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/alternation.h"
#include "bench/compare_sides.h"
#include "bench/sort_sides.h"

namespace keyindex::bench {
namespace {

struct Benchmark {
  std::string name;
  double n_log_n;  // N log2 N for a sort of N entries, 0 for the comparisons
  Side (*candidate)(std::size_t);
  Side (*anchor)(std::size_t);
  std::size_t argument;
};

std::vector<Benchmark> Benchmarks() {
  std::vector<Benchmark> benchmarks = {
      {"CompareKeys vs memcmp 24, first byte decides", 0, CompareKeysSide, Memcmp24Side, 0},
      {"CompareKeys vs memcmp 24, equal text parts", 0, CompareKeysSide, Memcmp24Side, 20},
  };
  for (std::size_t n = 1'000; n <= 1'000'000; n *= 10) {
    const double log2n = std::log2(static_cast<double>(n));
    benchmarks.push_back({"Sort vs std::sort memcmp, N=" + std::to_string(n),
                          static_cast<double>(n) * log2n, IndexListSortSide, StdSortMemcmpSide, n});
  }
  return benchmarks;
}

struct Options {
  int pairs = 31;
  double seconds = 0.1;
  std::string filter;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (StartsWith(arg, "--pairs=")) {
      options.pairs = std::atoi(argv[i] + 8);
    } else if (StartsWith(arg, "--seconds=")) {
      options.seconds = std::atof(argv[i] + 10);
    } else if (StartsWith(arg, "--filter=")) {
      options.filter = std::string(arg.substr(9));
    } else {
      std::fprintf(stderr, "usage: %s [--pairs=N] [--seconds=S] [--filter=TEXT]\n", argv[0]);
      std::exit(2);
    }
  }
  if (options.pairs < 1 || !(options.seconds > 0)) {
    std::fprintf(stderr, "--pairs must be at least 1 and --seconds above 0\n");
    std::exit(2);
  }
  return options;
}

// Times in the unit that keeps them readable.
std::string Readable(double seconds) {
  const char* units[] = {"s", "ms", "us", "ns"};
  int unit = 0;
  while (unit < 3 && seconds < 1) {
    seconds *= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.3g %s", seconds, units[unit]);
  return text;
}

void PrintRow(const Benchmark& benchmark, const PairedTiming& timing) {
  const Spread& r = timing.ratios;
  std::printf("| %s | %s | %s | %.3f | %.3f-%.3f | %.3f-%.3f |", benchmark.name.c_str(),
              Readable(timing.candidate_seconds.median).c_str(),
              Readable(timing.anchor_seconds.median).c_str(), r.median, r.lower_quartile,
              r.upper_quartile, r.min, r.max);
  if (benchmark.n_log_n > 0) {
    std::printf(" %.1f / %.1f ns |", timing.candidate_seconds.median / benchmark.n_log_n * 1e9,
                timing.anchor_seconds.median / benchmark.n_log_n * 1e9);
  } else {
    std::printf(" |");
  }
  std::printf(" %lld |\n", static_cast<long long>(timing.iterations));
  std::fflush(stdout);
}

int Main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  std::printf("%d pairs, about %g s a repetition; times are CPU time per iteration (medians)\n\n",
              options.pairs, options.seconds);
  std::printf(
      "| benchmark | ours | anchor | ratio (median) | quartiles | min-max | per N log2 N "
      "(ours / anchor) | iterations |\n| --- | --- | --- | --- | --- | --- | --- | --- |\n");
  for (const Benchmark& benchmark : Benchmarks()) {
    if (benchmark.name.find(options.filter) == std::string::npos) continue;
    const PairedTiming timing =
        TimeInAlternation(benchmark.candidate(benchmark.argument),
                          benchmark.anchor(benchmark.argument), options.pairs, options.seconds);
    PrintRow(benchmark, timing);
  }
  return 0;
}

}  // namespace
}  // namespace keyindex::bench

int main(int argc, char** argv) { return keyindex::bench::Main(argc, argv); }
