/*
 * Replaces the one shared handler that Trace and Tracing consult.
 */
#include "index/trace.h"

#include <utility>

namespace keyindex {

void SetTraceHandler(TraceHandler handler) { trace_internal::handler = std::move(handler); }

}  // namespace keyindex
