/*
 * Checks whether a buffer starts with one whole request frame: a decoded fixed-size head followed
 * by dataLength bytes. On success frame->data points into the buffer itself.
 */
#include "server/frame_reader.h"

namespace sim {

FrameStatus firstFrame(const std::uint8_t* bytes, std::size_t size, RequestFrame* frame) {
    if (size < device_frame::kRequestHeadSize) return FrameStatus::kIncomplete;
    if (!device_frame::decodeRequestHead(bytes, &frame->head)) return FrameStatus::kMalformed;
    const std::size_t total = device_frame::kRequestHeadSize + frame->head.dataLength;
    if (size < total) return FrameStatus::kIncomplete;
    frame->data = bytes + device_frame::kRequestHeadSize;
    frame->totalSize = total;
    return FrameStatus::kComplete;
}

}  // namespace sim
