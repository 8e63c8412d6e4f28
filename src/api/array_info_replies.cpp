/*
 * Reads the largest-size field out of the copied information replies, with no I/O.
 */
#include "api/array_info_replies.h"

#include "channel/le_bytes.h"

// Compile-time proof that each 8-byte read lies inside its fixed-size span.
static_assert(KX_CREATE_INFO_LARGEST + 8 <= KX_CREATE_INFO_REPLY_SIZE);
static_assert(KX_TRANSFORM_INFO_LARGEST + 8 <= KX_TRANSFORM_INFO_REPLY_SIZE);

std::uint64_t KX_CreateInfoLargestSize(std::span<const unsigned char, KX_CREATE_INFO_REPLY_SIZE> reply) {
    return KX_GetU64(reply.data(), KX_CREATE_INFO_LARGEST);
}

std::uint64_t KX_TransformInfoLargestSize(
    std::span<const unsigned char, KX_TRANSFORM_INFO_REPLY_SIZE> reply) {
    return KX_GetU64(reply.data(), KX_TRANSFORM_INFO_LARGEST);
}
