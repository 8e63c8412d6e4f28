/*
 * Copies the physical drive name found for an array into the caller's buffer, truncating to fit.
 */
#include "channel/os_names.h"

#include "channel/kx_status.h"
#include "channel/os_mapping.h"

bool KX_OsNameOfArray(std::uint32_t group, std::uint32_t deviceRoute, char* out, std::uint32_t capacity) {
    // Routes above 0x7FFFFFFF are refused because the lookup takes an int.
    if (out == nullptr || capacity == 0 || deviceRoute > 0x7FFFFFFFu) return false;
    char drive[16] = {};
    if (KX_PhysicalDriveOfArray(group, static_cast<int>(deviceRoute), drive, sizeof drive) != KX_STS_SUCCESS)
        return false;
    std::uint32_t length = 0;
    while (drive[length] != '\0' && length + 1 < capacity) {
        out[length] = drive[length];
        ++length;
    }
    out[length] = '\0';
    return true;
}
