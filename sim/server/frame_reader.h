// Finds the request frames in what a device connection has sent so far (shared/device_frame.h gives the
// framing): the first frame whole, or that more bytes are needed, or that the bytes are no frame at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/device_frame.h"

namespace sim {

enum class FrameStatus { kIncomplete, kComplete, kMalformed };

struct RequestFrame {
    device_frame::RequestHead head;
    const std::uint8_t* data = nullptr;  // head.dataLength bytes, inside the given buffer
    std::size_t totalSize = 0;           // head and data: how far the next frame starts
};

FrameStatus firstFrame(const std::uint8_t* bytes, std::size_t size, RequestFrame* frame);

}  // namespace sim
