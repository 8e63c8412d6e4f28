// Controller group discovery: which of the driver's groups answer.
#pragma once

#include <cstdint>

#include "channel/group_record.h"

// Probes the groups under the process-wide lock and writes one record per group whose configuration
// device opens into destination (destinationSize bytes). Returns KX_STS_SUCCESS with *count set (0 when
// no group answers), or KX_STS_BUFFER_TOO_SMALL when a found group does not fit: the records already
// written stay and *count is left alone.
[[nodiscard]] std::uint32_t KX_DiscoverGroups(KX_GroupRecord* destination, std::uint32_t destinationSize,
                                              std::uint32_t* count);
