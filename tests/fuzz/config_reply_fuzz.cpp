// Fuzz target: decoding a configuration reply must stay inside the 65,536-byte reply and end, whatever the
// driver sends. Each input is the record area of a reply (from offset 512); it is decoded in both layouts
// and the decoded objects are written out as text, so every object field is read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/kx_core.h"

namespace {

void decodeAndWrite(const std::vector<unsigned char>& reply, ConfigLayout layout, std::vector<char>* text) {
    KX_Core core(".", "Core1", KX_DetachedCore{});
    core.KX_DecodeConfig(reply.data(), KX_CONFIG_REPLY_SIZE, layout);
    const std::uint32_t counted =
        core.physicalDeviceCount + core.logicalDeviceCount + core.controllerCount + core.sepCount;
    // Every record is at least 64 bytes long.
    if (counted > (KX_CONFIG_REPLY_SIZE - KX_CONFIG_RECORDS_OFFSET) / KX_SEP_RECORD_SIZE) __builtin_trap();
    for (bool markup : {false, true}) {
        const std::uint32_t length = core.KX_WriteConfigText(
            text->data(), static_cast<std::uint32_t>(text->size()), false, true, markup);
        if (length > text->size()) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<unsigned char> reply(KX_CONFIG_REPLY_SIZE);
    static std::vector<char> text(4 * KX_CONFIG_REPLY_SIZE);
    // The reply is zero past the input. Only the bytes the last input wrote beyond this one are cleared:
    // clearing all 64 KiB for every input cost more than the decoding.
    static std::size_t lastUsed = 0;
    const std::size_t room = KX_CONFIG_REPLY_SIZE - KX_CONFIG_RECORDS_OFFSET;
    const std::size_t used = std::min(size, room);
    std::memcpy(reply.data() + KX_CONFIG_RECORDS_OFFSET, data, used);
    if (lastUsed > used) std::memset(reply.data() + KX_CONFIG_RECORDS_OFFSET + used, 0, lastUsed - used);
    lastUsed = used;
    decodeAndWrite(reply, ConfigLayout::kCurrent, &text);
    decodeAndWrite(reply, ConfigLayout::kPrevious, &text);
    return 0;
}
