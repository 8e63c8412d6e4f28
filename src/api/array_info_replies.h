// Decoders of the replies of the two information reads (array_requests.h): what the driver says about a
// prospective layout. They read only the bytes the builders copy out to the caller, and do no I/O.
#pragma once

#include <cstdint>
#include <span>

#include "api/array_requests.h"

// The largest size in MiB an array of the layout can have on its disks, from the 168 bytes
// KX_ApiGetCreateInfo copied out.
[[nodiscard]] std::uint64_t KX_CreateInfoLargestSize(
    std::span<const unsigned char, KX_CREATE_INFO_REPLY_SIZE> reply);

// The largest size in MiB the array can have in its new layout, from the 140 bytes KX_ApiGetTransformInfo
// copied out.
[[nodiscard]] std::uint64_t KX_TransformInfoLargestSize(
    std::span<const unsigned char, KX_TRANSFORM_INFO_REPLY_SIZE> reply);
