// Process-wide state of driver trace rendering: the nesting depth that indents trace records and the
// cache of registered trace strings. Single-threaded, like the rest of the tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Nesting depth of "Entering Routine" records; -1 until the first one. Rendering clamps it to 0-40
// before it indents a record and stores the clamped value back.
extern int TraceDepth;

inline constexpr int kTraceIndentWidth = 40;
inline constexpr std::size_t kTraceStringCacheSize = 1000;

struct TraceStringEntry {
    bool used = false;  // so that key 0 never matches an empty slot
    std::uint32_t key = 0;
    const wchar_t* name = nullptr;
};

struct TraceStringCache {
    std::array<TraceStringEntry, kTraceStringCacheSize> entries{};
    std::size_t nextSlot = 0;
};

// The one cache the renderer uses; empty at start.
extern TraceStringCache gTraceStringCache;

// The text registered for key; the first entry with that key wins. An unknown key is entered at the
// next slot (overwriting the oldest entry once all 1,000 are used) with the name "bogus", which is
// returned. Never returns null.
const wchar_t* traceStringLookup(TraceStringCache& cache, std::uint32_t key);
