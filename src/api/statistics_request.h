// The driver's statistics record: one read request (read code 4103) whose reply is the record of
// performance and resource counters that the statistics report formats.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

inline constexpr std::uint32_t KX_READ_STATISTICS = 4103;
inline constexpr std::uint32_t KX_STATISTICS_REPLY_SIZE = 8192;

// Reads the statistics record of group into record (size bytes, at most 8,192 used; the rest of record
// is left alone). One attempt. Returns 1 with the record, 8 without a device, 48 without memory, 7 for
// a missing record, or the driver's status; on a failed read record holds whatever the block held.
[[nodiscard]] std::uint32_t KX_ApiGetStats(const KX_GroupRecord* group, unsigned char* record,
                                           std::uint32_t size);
