/*
 * Holds the trace depth and the string cache, and looks keys up in a fixed ring of entries.
 */
#include "monitor/trace_state.h"

int TraceDepth = -1;
TraceStringCache gTraceStringCache;

namespace {
constexpr const wchar_t* kUnregisteredName = L"bogus";
}

const wchar_t* traceStringLookup(TraceStringCache& cache, std::uint32_t key) {
    for (const TraceStringEntry& entry : cache.entries) {
        if (entry.used && entry.key == key) return entry.name != nullptr ? entry.name : kUnregisteredName;
    }
    TraceStringEntry& slot = cache.entries[cache.nextSlot];
    // The entry is marked used, so a later lookup of the same key finds it.
    slot = TraceStringEntry{true, key, kUnregisteredName};
    cache.nextSlot = (cache.nextSlot + 1) % cache.entries.size();
    return kUnregisteredName;
}
