// Lists of device route names (//./Core1/Route0/Device12) as requests carry them: 80-character slots,
// one name per slot. These helpers decide which controller group a list belongs to.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

inline constexpr std::uint32_t KX_ROUTE_NAME_SIZE = 80;
using KX_RouteSlot = char[KX_ROUTE_NAME_SIZE];

// The core number every name of the list shares; 0 when the list is empty or absent, when a name has no
// core number, or when two names differ.
std::uint32_t KX_CommonCoreNumber(const KX_RouteSlot* list, std::uint32_t count);

// When at least one name of the list has core number 1, writes {1, group's path, "Core1"} to destination and
// returns 1; otherwise 0 (a yes or no, not a status). Only group 1 can be produced.
[[nodiscard]] std::uint32_t KX_GroupFromDeviceList(const KX_GroupRecord* group, KX_GroupRecord* destination,
                                                   const KX_RouteSlot* list, std::uint32_t count);

// Copies every name of list whose core number is coreNumber into destination (count slots or more) and
// returns how many. When destination and list are the same array it returns count without copying.
[[nodiscard]] std::uint32_t KX_SelectCoreDevices(std::uint32_t coreNumber, KX_RouteSlot* destination,
                                                 const KX_RouteSlot* list, std::uint32_t count);

// Decides which core two device lists (members and spares, say) belong to. Returns KX_STS_SUCCESS with the
// core number in *coreNumber, KX_STS_INVALID_DEVICE_LIST when the lists are empty or name no group 1 device
// or no common core, KX_STS_DEVICE_LIST_SPAN_MULTI_CORE when the two lists' cores differ,
// KX_STS_NO_MEMORY_AVAILABLE when the work record cannot be allocated. Takes the process-wide lock.
[[nodiscard]] std::uint32_t KX_ValidateCoreDeviceLists(const KX_GroupRecord* group, std::uint32_t countA,
                                                       std::uint32_t countB, const KX_RouteSlot* listA,
                                                       const KX_RouteSlot* listB, std::uint32_t* coreNumber);
