// The driver's statistics record: one read request (read code 4103) whose reply is the record of
// performance and resource counters that the statistics report formats.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

inline constexpr std::uint32_t KX_READ_STATISTICS = 4103;
inline constexpr std::uint32_t KX_STATISTICS_REPLY_SIZE = 8192;

// Reads the statistics record of group into record (size bytes, at most 8,192 used; the rest of record is
// left alone). One attempt. Returns KX_STS_SUCCESS with the record, KX_STS_INVALID_CORE_HANDLE without a
// device, KX_STS_NO_MEMORY_AVAILABLE without memory, KXTL_STS_INVALID_PARAMETER for a missing record, or the
// driver's status; on a failed read record holds whatever the block held.
[[nodiscard]] std::uint32_t KX_ApiGetStats(const KX_GroupRecord* group, unsigned char* record,
                                           std::uint32_t size);
