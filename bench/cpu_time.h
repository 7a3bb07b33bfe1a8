// CPU time of the calling thread, and a way to keep a result the optimizer would drop. Time spent
// waiting for the CPU on a shared machine does not count, which steadies the figures.
#ifndef KEYINDEX_BENCH_CPU_TIME_H_
#define KEYINDEX_BENCH_CPU_TIME_H_

#include <time.h>

namespace keyindex::bench {

// Seconds of CPU this thread has used since it started.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Makes the compiler treat `value` as read, so the work that made it is not optimized away.
template <typename T>
inline void KeepValue(const T& value) {
  asm volatile("" : : "r,m"(value) : "memory");
}

}  // namespace keyindex::bench

#endif  // KEYINDEX_BENCH_CPU_TIME_H_
