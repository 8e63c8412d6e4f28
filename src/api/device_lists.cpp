/*
 * Reads 80-byte route-name slots, takes each name's core number through KX_CoreNumber, and uses
 * those numbers to decide whether lists of names agree on one core. KX_ValidateCoreDeviceLists
 * builds on the other helpers: it needs a group 1 record from each non-empty list and a common
 * core number for the first list, and it does this work under the process-wide lock.
 */
#include "api/device_lists.h"

#include <cstring>
#include <new>

#include "channel/kx_status.h"
#include "config/core_number.h"
#include "channel/tracked_block.h"

namespace {

// A slot need not be terminated: its name is read up to 80 characters.
std::uint32_t coreNumberOfSlot(const KX_RouteSlot& slot) {
    // One byte more than a slot, so a name that fills all 80 bytes still gets a terminator before
    // KX_CoreNumber reads it.
    char name[KX_ROUTE_NAME_SIZE + 1];
    std::memcpy(name, slot, KX_ROUTE_NAME_SIZE);
    name[KX_ROUTE_NAME_SIZE] = '\0';
    return KX_CoreNumber(name);
}

}  // namespace

std::uint32_t KX_CommonCoreNumber(const KX_RouteSlot* list, std::uint32_t count) {
    if (list == nullptr || count == 0) return 0;
    const std::uint32_t first = coreNumberOfSlot(list[0]);
    // Once the first name has core 0 the loop stops and 0 is returned, so a list whose first name
    // has no core number never matches.
    for (std::uint32_t i = 1; i < count && first != 0; ++i) {
        if (coreNumberOfSlot(list[i]) != first) return 0;
    }
    return first;
}

std::uint32_t KX_GroupFromDeviceList(const KX_GroupRecord* group, KX_GroupRecord* destination,
                                     const KX_RouteSlot* list, std::uint32_t count) {
    if (list == nullptr || destination == nullptr) return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (coreNumberOfSlot(list[i]) == 1) {
            KX_MakeGroupRecord(destination, 1, group != nullptr ? group->path : "", "Core1");
            return 1;
        }
    }
    return 0;
}

std::uint32_t KX_SelectCoreDevices(std::uint32_t coreNumber, KX_RouteSlot* destination,
                                   const KX_RouteSlot* list, std::uint32_t count) {
    // This test comes before the null test, so two null pointers also return count.
    if (destination == list) return count;
    if (destination == nullptr || list == nullptr) return 0;
    std::uint32_t selected = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (coreNumberOfSlot(list[i]) == coreNumber)
            std::memcpy(destination[selected++], list[i], KX_ROUTE_NAME_SIZE);
    }
    return selected;
}

std::uint32_t KX_ValidateCoreDeviceLists(const KX_GroupRecord* group, std::uint32_t countA,
                                         std::uint32_t countB, const KX_RouteSlot* listA,
                                         const KX_RouteSlot* listB, std::uint32_t* coreNumber) {
    if ((countA == 0 && countB == 0) || (listA == nullptr && listB == nullptr))
        return KX_STS_INVALID_DEVICE_LIST;
    // The guard lives to the end of the function, so every return below, the early ones included,
    // runs under the lock.
    KXTL_LockGuard lock;
    TrackedBlock block(KX_GROUP_RECORD_SIZE, "KX_ValidateCoreDeviceLists");
    if (!block.ok()) return KX_STS_NO_MEMORY_AVAILABLE;
    // derived is scratch only: the record KX_GroupFromDeviceList writes into it is never read,
    // only its yes or no.
    auto* derived = new (block.get()) KX_GroupRecord;

    if (KX_GroupFromDeviceList(group, derived, listA, countA) != 1) return KX_STS_INVALID_DEVICE_LIST;
    std::uint32_t coreB = 0;
    if (countB != 0) {
        if (KX_GroupFromDeviceList(group, derived, listB, countB) != 1) return KX_STS_INVALID_DEVICE_LIST;
        coreB = KX_CommonCoreNumber(listB, countB);
    }
    const std::uint32_t coreA = KX_CommonCoreNumber(listA, countA);
    // This is tested before coreA, so a mixed A with B on Core1 reports a span over cores rather
    // than an invalid list. A B whose own common core is 0 never conflicts.
    if (coreB != 0 && coreB != coreA) return KX_STS_DEVICE_LIST_SPAN_MULTI_CORE;
    if (coreA == 0) return KX_STS_INVALID_DEVICE_LIST;
    if (coreNumber != nullptr) *coreNumber = coreA;
    return KX_STS_SUCCESS;
}
