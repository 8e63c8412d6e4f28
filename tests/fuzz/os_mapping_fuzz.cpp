// Fuzz target: the replies of the storage device controls behind the OS device mapping (the adapters'
// inquiry data, the array page of a pass-through inquiry, a volume's extents). The first byte picks the
// reply, the rest is what the device returned: each reader stays inside those bytes, ends, and gives a
// result within its range.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "channel/os_mapping_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // A copy of exactly the reply's length, so that a read past it is caught.
    const std::vector<unsigned char> reply(data + 1, data + size);
    switch (data[0] % 3) {
        case 0:
            (void)KX_InquiryReplyHasConfigDevice(reply.data(), reply.size());
            break;
        case 1:
            if (KX_ArrayNumberOfPageReply(reply.data(), reply.size()) < -1) __builtin_trap();
            break;
        default: {
            int disks[KX_MAX_VOLUME_DISKS];
            const int count = KX_DiskNumbersOfExtentsReply(reply.data(), reply.size(), disks);
            if (count < -1 || count > KX_MAX_VOLUME_DISKS) __builtin_trap();
            break;
        }
    }
    return 0;
}
