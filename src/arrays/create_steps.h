// The steps create and create-copy share after their options are read: naming the disks to the driver and
// asking it for the largest size of the layout.
#pragma once

#include <cstdint>

#include "api/array_requests.h"
#include "arrays/create_levels.h"
#include "arrays/create_options.h"

struct ConfigSnapshot;
struct KX_GroupRecord;

inline constexpr std::uint64_t kMinimumFreeUnits = 50;  // MiB
inline constexpr std::uint64_t kSectorsPerUnit = 2048;  // 512-byte sectors in a MiB

// The route names of the spares and the disks, in command-line order.
struct CreateDiskNames {
    KX_RouteSlot spares[kCreateMaxSpares] = {};
    KX_RouteSlot disks[kCreateMaxDisks] = {};
};

// What the level rules judge of the request: its level, disks, sub-members and which options were given.
LevelChoice createLevelChoice(const CreateRequest& request);

// The driver's layout of the request: the level's type and shape, the counts, the cache bits, the named
// disks and spares (null without spares) and optionBits.
KX_CreateLayout createLayout(const CreateRequest& request, const LevelLayout& layout,
                             const CreateDiskNames& names, std::uint32_t optionBits);

// Refuses a spare that is also in the disk list, then checks every spare and disk usable (findUsableDisk)
// and copies its name. Returns false after a message.
[[nodiscard]] bool resolveCreateDisks(const ConfigSnapshot& snapshot, const CreateRequest& request,
                                      CreateDiskNames* names);

// Sends the create information for the layout (no cache or option bits) and stores the largest size in MiB.
// Prints the SMART message for KX_STS_DEVICE_SMART_ERROR, the disabled-level message for
// KX_STS_UNSUPPORT_FEATURE_SET when namesUnsupportedLevel is set, and the general message for any other
// refusal; returns false then.
[[nodiscard]] bool askLargestSize(const KX_GroupRecord* group, KX_CreateLayout layout,
                                  bool namesUnsupportedLevel, std::uint64_t* largest);
