// Fuzz target: decoding a configuration reply must stay inside the 65,536-byte reply and end, whatever the
// driver sends. The first byte of an input picks the layout (bit 0: the previous one) and the text form
// (bit 1: markup); the rest is the record area of a reply (from offset 512). It is decoded and the decoded
// objects are written out as text, so every object field is read back. (Each input once, not in all four
// ways: writing the text is most of the cost, and the fuzzer reaches every way through the first byte.)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/kx_core.h"

namespace {

void decodeAndWrite(const std::vector<unsigned char>& reply, ConfigLayout layout, bool markup,
                    std::vector<char>* text) {
    KX_Core core(".", "Core1", KX_DetachedCore{});
    core.KX_DecodeConfig(reply.data(), KX_CONFIG_REPLY_SIZE, layout);
    const std::uint32_t counted =
        core.physicalDeviceCount + core.logicalDeviceCount + core.controllerCount + core.sepCount;
    // Every record is at least 64 bytes long.
    if (counted > (KX_CONFIG_REPLY_SIZE - KX_CONFIG_RECORDS_OFFSET) / KX_SEP_RECORD_SIZE) __builtin_trap();
    const std::uint32_t length =
        core.KX_WriteConfigText(text->data(), static_cast<std::uint32_t>(text->size()), false, true, markup);
    if (length > text->size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const ConfigLayout layout = (data[0] & 1) != 0 ? ConfigLayout::kPrevious : ConfigLayout::kCurrent;
    const bool markup = (data[0] & 2) != 0;
    static std::vector<unsigned char> reply(KX_CONFIG_REPLY_SIZE);
    static std::vector<char> text(4 * KX_CONFIG_REPLY_SIZE);
    // The reply is zero past the input. Only the bytes the last input wrote beyond this one are cleared:
    // clearing all 64 KiB for every input cost more than the decoding.
    static std::size_t lastUsed = 0;
    const std::size_t room = KX_CONFIG_REPLY_SIZE - KX_CONFIG_RECORDS_OFFSET;
    const std::size_t used = std::min(size - 1, room);
    std::memcpy(reply.data() + KX_CONFIG_RECORDS_OFFSET, data + 1, used);
    if (lastUsed > used) std::memset(reply.data() + KX_CONFIG_RECORDS_OFFSET + used, 0, lastUsed - used);
    lastUsed = used;
    decodeAndWrite(reply, layout, markup, &text);
    return 0;
}
