/*
 * Tests the tracked allocator through its public calls: the slot table read back entry by entry,
 * frees by address, range checks, the capacity limit and the console report. The table is shared
 * by the whole process, so each test notes the count it started with, looks only at slots appended
 * after it and frees every block it made.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "channel/kxtl.h"
#include "support/console_capture.h"

namespace {

struct Entry {
    void* block;
    std::uint64_t size;
    const char* tag;
};

// Snapshot of every live slot in slot order, so tests can see where a free moved an entry.
std::vector<Entry> tableNow() {
    std::vector<Entry> entries(KXTL_AllocCount());
    for (std::uint32_t slot = 0; slot < entries.size(); ++slot) {
        EXPECT_TRUE(KXTL_AllocEntry(slot, &entries[slot].block, &entries[slot].size, &entries[slot].tag));
    }
    return entries;
}

TEST(TrackedAlloc, FreeMovesTheLastEntryIntoTheHole) {
    const std::uint32_t before = KXTL_AllocCount();
    void* a = KXTL_Alloc(10, "a");
    void* b = KXTL_Alloc(20, "b");
    void* c = KXTL_Alloc(30, "c");
    void* d = KXTL_Alloc(40, "d");
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(before + 4, KXTL_AllocCount());

    EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(b));
    const std::vector<Entry> entries = tableNow();
    ASSERT_EQ(before + 3, entries.size());
    // Freeing b, in slot before + 1, moves d from the last slot, before + 3, into that hole, while
    // a and c keep their slots.
    EXPECT_EQ(a, entries[before].block);
    EXPECT_EQ(d, entries[before + 1].block) << "the former last entry fills the freed slot";
    EXPECT_EQ(40u, entries[before + 1].size);
    EXPECT_STREQ("d", entries[before + 1].tag);
    EXPECT_EQ(c, entries[before + 2].block);
    EXPECT_FALSE(KXTL_AllocEntry(before + 3, nullptr, nullptr, nullptr));

    // d changed slot but kept its address, so the address index must have been updated to the new
    // slot number.
    EXPECT_EQ(1u, KXTL_IsTracked(d, 40)) << "the moved entry is still found by address";
    EXPECT_EQ(0u, KXTL_IsTracked(b, 1));
    for (void* block : {a, c, d}) EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(block));
    EXPECT_EQ(before, KXTL_AllocCount());
}

TEST(TrackedAlloc, OnlyATrackedBlockStartCanBeFreed) {
    const std::uint32_t before = KXTL_AllocCount();
    auto* block = static_cast<unsigned char*>(KXTL_Alloc(64, "test"));
    ASSERT_NE(nullptr, block);
    int onStack = 0;
    // An interior pointer, a stack address and null are each refused, and the count stays at
    // before + 1.
    EXPECT_EQ(KX_STS_SPACE_NOT_ALLOCATED, KXTL_Free(block + 1));
    EXPECT_EQ(KX_STS_SPACE_NOT_ALLOCATED, KXTL_Free(&onStack));
    EXPECT_EQ(KX_STS_SPACE_NOT_ALLOCATED, KXTL_Free(nullptr));
    EXPECT_EQ(before + 1, KXTL_AllocCount());
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(block));
    EXPECT_EQ(KX_STS_SPACE_NOT_ALLOCATED, KXTL_Free(block)) << "a second free leaves the heap alone";
    EXPECT_EQ(before, KXTL_AllocCount());
}

TEST(TrackedAlloc, IsTrackedNeedsTheWholeRangeInsideOneBlock) {
    auto* block = static_cast<unsigned char*>(KXTL_Alloc(1000, "test"));
    ASSERT_NE(nullptr, block);
    struct Case {
        std::ptrdiff_t from;
        std::uint32_t length;
        std::uint32_t tracked;
    };
    // The block spans offsets 0 to 999: a range fits when its start is inside and its length fits
    // in the rest, so 999 with length 0 fits but 1000 with length 0 does not, and 0xFFFFFFFF from
    // 500 overruns.
    const Case cases[] = {
        {0, 1000, 1}, {0, 1001, 0}, {900, 100, 1}, {900, 200, 0},         {999, 1, 1},
        {999, 0, 1},  {1000, 0, 0}, {1000, 1, 0},  {500, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.tracked, KXTL_IsTracked(block + c.from, c.length)) << c.from << "+" << c.length;
    }
    int onStack = 0;
    EXPECT_EQ(0u, KXTL_IsTracked(&onStack, 1));
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(block));
    EXPECT_EQ(0u, KXTL_IsTracked(block, 1));
}

TEST(TrackedAlloc, ZeroSizeBlocksAreDistinctAndHoldNothing) {
    void* first = KXTL_Alloc(0, "empty");
    void* second = KXTL_Alloc(0, "empty");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    // A zero-size block is recorded with size 0, so no offset lies inside it, not even a
    // zero-length range at its start.
    EXPECT_EQ(0u, KXTL_IsTracked(first, 0));
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(first));
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(second));
}

// The address index must agree with a plain scan of the table after any mix of allocations and frees.
TEST(TrackedAlloc, AddressLookupsAgreeWithAScanOfTheTable) {
    // Fixed seed, so the same mix of 3000 steps repeats on every run; about two steps in three
    // allocate.
    std::mt19937 random(7);
    std::vector<void*> live;
    for (int round = 0; round < 3000; ++round) {
        if (live.empty() || random() % 3 != 0) {
            void* block = KXTL_Alloc(1 + random() % 300, "mixed");
            ASSERT_NE(nullptr, block);
            live.push_back(block);
        } else {
            const std::size_t pick = random() % live.size();
            ASSERT_EQ(KX_STS_SUCCESS, KXTL_Free(live[pick]));
            // Removes the freed pointer by moving the last one into its place.
            live[pick] = live.back();
            live.pop_back();
        }
    }
    const std::vector<Entry> entries = tableNow();
    for (const Entry& entry : entries) {
        auto* start = static_cast<unsigned char*>(entry.block);
        const auto size = static_cast<std::uint32_t>(entry.size);
        EXPECT_EQ(1u, KXTL_IsTracked(start, size));
        EXPECT_EQ(1u, KXTL_IsTracked(start + size - 1, 1));
        // Starting one byte in with the full size runs one byte past the end.
        EXPECT_EQ(0u, KXTL_IsTracked(start + 1, size));
    }
    for (void* block : live) ASSERT_EQ(KX_STS_SUCCESS, KXTL_Free(block));
}

TEST(TrackedAlloc, TheTableHoldsTwentyThousandBlocks) {
    std::vector<void*> blocks;
    // Fills the table to KXTL_MAX_ALLOCATIONS from whatever count earlier tests left.
    while (KXTL_AllocCount() < KXTL_MAX_ALLOCATIONS) {
        void* block = KXTL_Alloc(8, "fill");
        ASSERT_NE(nullptr, block);
        blocks.push_back(block);
    }
    EXPECT_EQ(nullptr, KXTL_Alloc(8, "one too many"));
    EXPECT_EQ(KXTL_MAX_ALLOCATIONS, KXTL_AllocCount());
    // Freeing one block must make room again.
    EXPECT_EQ(KX_STS_SUCCESS, KXTL_Free(blocks.back()));
    blocks.pop_back();
    void* again = KXTL_Alloc(8, "room again");
    EXPECT_NE(nullptr, again);
    blocks.push_back(again);
    for (void* block : blocks) ASSERT_EQ(KX_STS_SUCCESS, KXTL_Free(block));
}

TEST(TrackedAlloc, ReportListsEveryEntryInSlotOrder) {
    const std::uint32_t before = KXTL_AllocCount();
    void* first = KXTL_Alloc(4096, "KX_ApiSendMessage");
    void* second = KXTL_Alloc(69632, "KX_Core::KX_GetConfig");
    std::string report;
    {
        testsupport::ConsoleCapture capture;
        KXTL_AllocReport();
        report = capture.text();
    }

    char expected[256];
    std::snprintf(expected, sizeof(expected),
                  "%p:4096 from KX_ApiSendMessage\n%p:69632 from KX_Core::KX_GetConfig\n", first, second);
    EXPECT_EQ(0u, report.find("\n\n***** KXTL_Alloc() allocations\n"));
    EXPECT_NE(std::string::npos, report.find(expected)) << report;
    // The report lists the whole table, so an exact match is possible only when no blocks were
    // live beforehand.
    if (before == 0) {
        EXPECT_EQ(std::string("\n\n***** KXTL_Alloc() allocations\n") + expected, report);
    }
    KXTL_Free(first);
    KXTL_Free(second);
}

}  // namespace
