// Trace messages: the short texts ("a1".."a5", "b", "c") that mark each step of the index's work.
// They leave the index model through one handler that the program sets; without one they go
// nowhere.
#ifndef KEYINDEX_INDEX_TRACE_H_
#define KEYINDEX_INDEX_TRACE_H_

#include <functional>
#include <string_view>

namespace keyindex {

using TraceHandler = std::function<void(std::string_view text)>;

// Replaces the handler; an empty handler turns tracing off. The program sets it once at start-up.
void SetTraceHandler(TraceHandler handler);

namespace trace_internal {
inline TraceHandler handler;
}  // namespace trace_internal

// Whether a handler is set, so that work done only to be traced can be skipped.
inline bool Tracing() { return static_cast<bool>(trace_internal::handler); }

// Called on every comparison of a sort, so it stays inline and cheap when nobody listens.
inline void Trace(std::string_view text) {
  if (trace_internal::handler) trace_internal::handler(text);
}

}  // namespace keyindex

#endif  // KEYINDEX_INDEX_TRACE_H_
