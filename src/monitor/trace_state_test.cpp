/*
 * Checks that unknown keys are entered once as "bogus", that the lowest-placed entry with a key
 * wins, and that the ring wraps after 1,000 keys.
 */
#include "monitor/trace_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TraceStringCache, UnknownKeysAreEnteredAsBogus) {
    TraceStringCache cache;
    EXPECT_EQ(std::wstring(traceStringLookup(cache, 0)), L"bogus");
    EXPECT_EQ(std::wstring(traceStringLookup(cache, 0)), L"bogus");
    EXPECT_EQ(cache.nextSlot, 1u) << "a key already entered is found, not entered again";
    EXPECT_EQ(std::wstring(traceStringLookup(cache, 77)), L"bogus");
    EXPECT_EQ(cache.entries[1].key, 77u);
    EXPECT_EQ(cache.nextSlot, 2u);
}

TEST(TraceStringCache, FirstEntryWithTheKeyWins) {
    TraceStringCache cache;
    // Slot 3 is written before slot 1; the scan from slot 0 still finds slot 1 first, and nothing
    // new is entered.
    cache.entries[3] = {true, 9, L"second"};
    cache.entries[1] = {true, 9, L"first"};
    EXPECT_EQ(std::wstring(traceStringLookup(cache, 9)), L"first");
    EXPECT_EQ(cache.nextSlot, 0u);
}

TEST(TraceStringCache, WrapsAfterAThousandKeys) {
    TraceStringCache cache;
    for (std::uint32_t key = 0; key < kTraceStringCacheSize; ++key) traceStringLookup(cache, key + 100);
    EXPECT_EQ(cache.nextSlot, 0u);
    // Key 5 is new, so it goes to slot 0.
    traceStringLookup(cache, 5);
    EXPECT_EQ(cache.entries[0].key, 5u) << "the oldest slot is reused";
    EXPECT_EQ(cache.nextSlot, 1u);
}

}  // namespace
