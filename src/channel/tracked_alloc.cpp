// The tracked allocator. Every buffer exchanged with the driver is one of its blocks, which lets the
// transfer layer refuse a buffer that does not lie wholly inside a live block.
//
// The table is dense: live entries fill slots 0 .. count-1, and freeing moves the last entry into the hole.
// A second array keeps the slot numbers ordered by block address, so that lookups by address are binary
// searches instead of scans over up to 20,000 entries.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "channel/kxtl.h"
#include "channel/lock_guard.h"
#include "platform/platform.h"

namespace {

struct Allocation {
    void* block;
    std::uint64_t size;
    const char* tag;
};

Allocation allocations[KXTL_MAX_ALLOCATIONS];
std::uint32_t allocationCount = 0;
std::uint32_t slotsByAddress[KXTL_MAX_ALLOCATIONS];  // slot numbers, ascending block address

std::uintptr_t addressOfSlot(std::uint32_t slot) {
    return reinterpret_cast<std::uintptr_t>(allocations[slot].block);
}

// The first position in slotsByAddress whose block starts at or after address (afterEqual false) or
// strictly after it (afterEqual true).
std::uint32_t searchByAddress(std::uintptr_t address, bool afterEqual) {
    std::uint32_t low = 0;
    std::uint32_t high = allocationCount;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::uintptr_t start = addressOfSlot(slotsByAddress[middle]);
        if (start < address || (afterEqual && start == address)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

}  // namespace

void* KXTL_Alloc(std::uint64_t size, const char* tag) {
    KXTL_LockGuard lock;
    if (allocationCount >= KXTL_MAX_ALLOCATIONS) return nullptr;
    if (size > SIZE_MAX) return nullptr;
    // A zero-size request still gets a block of its own, so that every tracked block has a distinct address.
    void* block = std::malloc(size == 0 ? 1 : static_cast<std::size_t>(size));
    if (block == nullptr) return nullptr;

    const std::uint32_t slot = allocationCount;
    allocations[slot] = {block, size, tag};
    const std::uint32_t position = searchByAddress(reinterpret_cast<std::uintptr_t>(block), false);
    std::memmove(&slotsByAddress[position + 1], &slotsByAddress[position],
                 (allocationCount - position) * sizeof(slotsByAddress[0]));
    slotsByAddress[position] = slot;
    ++allocationCount;
    return block;
}

std::uint32_t KXTL_Free(void* block) {
    KXTL_LockGuard lock;
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uint32_t position = searchByAddress(address, false);
    if (block == nullptr || position >= allocationCount ||
        addressOfSlot(slotsByAddress[position]) != address) {
        return KX_STS_SPACE_NOT_ALLOCATED;
    }
    const std::uint32_t slot = slotsByAddress[position];
    std::memmove(&slotsByAddress[position], &slotsByAddress[position + 1],
                 (allocationCount - position - 1) * sizeof(slotsByAddress[0]));
    --allocationCount;

    const std::uint32_t last = allocationCount;
    if (slot != last) {
        allocations[slot] = allocations[last];
        slotsByAddress[searchByAddress(addressOfSlot(slot), false)] = slot;
    }
    std::free(block);
    return KX_STS_SUCCESS;
}

std::uint32_t KXTL_IsTracked(const void* address, std::uint32_t length) {
    KXTL_LockGuard lock;
    const auto start = reinterpret_cast<std::uintptr_t>(address);
    // Live blocks never overlap, so only the block starting closest below address can hold it.
    const std::uint32_t position = searchByAddress(start, true);
    if (position == 0) return 0;
    const Allocation& candidate = allocations[slotsByAddress[position - 1]];
    const std::uint64_t into = start - reinterpret_cast<std::uintptr_t>(candidate.block);
    return into < candidate.size && length <= candidate.size - into ? 1 : 0;
}

void KXTL_AllocReport() {
    KXTL_LockGuard lock;
    static const char kHeading[] = "\n\n***** KXTL_Alloc() allocations\n";
    platform::consoleWrite(kHeading, sizeof(kHeading) - 1);
    for (std::uint32_t slot = 0; slot < allocationCount; ++slot) {
        const Allocation& entry = allocations[slot];
        char line[512];
        const int length = std::snprintf(line, sizeof(line), "%p:%d from %s\n", entry.block,
                                         static_cast<int>(static_cast<std::uint32_t>(entry.size)),
                                         entry.tag != nullptr ? entry.tag : "(null)");
        if (length > 0) {
            platform::consoleWrite(line,
                                   std::min<std::size_t>(static_cast<std::size_t>(length), sizeof(line) - 1));
        }
    }
}

std::uint32_t KXTL_AllocCount() {
    KXTL_LockGuard lock;
    return allocationCount;
}

bool KXTL_AllocEntry(std::uint32_t slot, void** block, std::uint64_t* size, const char** tag) {
    KXTL_LockGuard lock;
    if (slot >= allocationCount) return false;
    if (block != nullptr) *block = allocations[slot].block;
    if (size != nullptr) *size = allocations[slot].size;
    if (tag != nullptr) *tag = allocations[slot].tag;
    return true;
}
