// Finding the devices a request names in the fresh configuration of its attempt, and the 16-byte reference
// (id, device route, core route, a zero word) the requests carry for each of them.
#pragma once

#include <cstdint>

#include "api/device_lists.h"
#include "channel/le_bytes.h"
#include "config/kx_core.h"

// The array the core reports under routeName, or null.
const KX_C_LogicalDevice* KX_ArrayNamed(const KX_Core& core, const char* routeName);

// The disk named in slot (its 80 bytes need no terminator), or null.
const KX_C_PhysicalDevice* KX_DiskInSlot(const KX_Core& core, const KX_RouteSlot slot);

template <typename Device>
void KX_PutDeviceReference(unsigned char* block, std::uint32_t at, const Device& device) {
    KX_PutU64(block, at, device.ID);
    KX_PutU16(block, at + 8, device.DeviceRoute);
    KX_PutU16(block, at + 10, device.CoreRoute);
    KX_PutU32(block, at + 12, 0);
}
