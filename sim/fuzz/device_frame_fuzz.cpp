// Any bytes as what a client sends on one device socket: the first byte picks the device, the rest is cut
// into request frames as the server does, and each frame is served. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_model.h"
#include "server/frame_reader.h"
#include "wire/sim_state.h"

namespace {

const char* const kDevices[] = {"KXConfig0",      "Device1_1", "Device0_1", "Device0_30",
                                "physicaldrive0", "C:",        "Scsi0:"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* device = kDevices[data[0] % (sizeof kDevices / sizeof kDevices[0])];
    sim::SimState state(sim::fuzzStartModel());
    state.model.clock.frozen = true;
    const std::uint32_t channel = state.engine.openChannel();
    std::size_t used = 1;
    while (used < size) {
        sim::RequestFrame frame;
        if (sim::firstFrame(data + used, size - used, &frame) != sim::FrameStatus::kComplete) break;
        std::vector<std::uint8_t> bytes(frame.data, frame.data + frame.head.dataLength);
        state.engine.handle(device, channel, frame.head, bytes);
        used += frame.totalSize;
    }
    state.engine.closeChannel(channel);
    return 0;
}
