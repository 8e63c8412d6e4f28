// Sending one chunk of flash data as chunk requests (command 37): the part the update run and the region
// write share. Runs under the caller's lock.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

struct KX_ChunkTarget {
    const KX_GroupRecord* group;
    std::uint64_t key;
    std::uint16_t vendor;
    std::uint16_t device;
    std::uint32_t callerWord;
};

// How resends on a stale generation (KX_STS_INVALID_GENERATION_NUMBER) are counted.
enum class KX_ResendBudget { kPerChunk, kPerPiece };

// Sends chunkLength bytes of data for flash address target in pieces of up to 4,096 bytes through request (a
// cleared block of 5,120 bytes). Returns KX_STS_SUCCESS, the first other status, or
// KX_STS_INVALID_CORE_HANDLE without a device.
[[nodiscard]] std::uint32_t KX_SendFlashChunk(const KX_ChunkTarget& target, unsigned char* request,
                                              const unsigned char* data, std::uint32_t chunkLength,
                                              std::uint32_t address, KX_ResendBudget budget);
