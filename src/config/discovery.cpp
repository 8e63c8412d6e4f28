#include "config/discovery.h"

#include <cstdio>
#include <memory>
#include <new>

#include "channel/kx_status.h"
#include "config/core_number.h"
#include "config/kx_core.h"
#include "channel/tracked_block.h"

namespace {

// The driver serves one group: only Core1 is probed.
constexpr std::uint32_t kLastCandidate = 1;

}  // namespace

std::uint32_t KX_DiscoverGroups(KX_GroupRecord* destination, std::uint32_t destinationSize,
                                std::uint32_t* count) {
    KXTL_LockGuard lock;
    std::uint32_t written = 0;
    for (std::uint32_t candidate = 1; candidate <= kLastCandidate; ++candidate) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%u", "Core", static_cast<unsigned>(candidate));
        // Constructing the core opens the device and reads the whole configuration; only the open decides.
        std::unique_ptr<KX_Core> core(new (std::nothrow) KX_Core(".", name));
        if (core == nullptr || core->channelHandle == 0) continue;

        KX_GroupRecord record;
        KX_MakeGroupRecord(&record, KX_CoreNumber(name), ".", name);
        if (destination == nullptr ||
            destinationSize < static_cast<std::uint64_t>(written + 1) * KX_GROUP_RECORD_SIZE)
            return KX_STS_BUFFER_TOO_SMALL;
        destination[written++] = record;
    }
    if (count != nullptr) *count = written;
    return KX_STS_SUCCESS;
}
