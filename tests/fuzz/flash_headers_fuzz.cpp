// Fuzz target: the read-back's header walk over any flash contents, in each layout. It reads only the
// blocks it is given and ends, whatever the next-header offsets say.
#include <cstddef>
#include <cstdint>
#include <string>

#include "maintenance/flash_headers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (FlashHeaderLayout layout : {FlashHeaderLayout::kMpi1, FlashHeaderLayout::kMpi2}) {
        FlashHeaderWalk walk(layout);
        std::string text;
        for (std::size_t at = 0; at < size && !walk.done(); at += kFlashBlockSize) {
            const std::size_t left = size - at;
            walk.takeBlock(data + at,
                           static_cast<std::uint32_t>(left < kFlashBlockSize ? left : kFlashBlockSize),
                           static_cast<std::uint32_t>(at), text);
        }
    }
    return 0;
}
