// Names of the status codes every request and channel operation returns (channel/kx_status.h).
#pragma once

#include <cstdint>

inline constexpr std::uint32_t KX_STATUS_NAME_SIZE = 64;
inline constexpr std::uint32_t KX_STATUS_TABLE_LENGTH = 83;  // codes 0 to 82

// One catalogue entry. The lookup goes by index; the stored code of most entries equals the index, but the
// catalogue the driver shares keeps a few others (82 for the unnamed entries, 21 in entry 6, ...).
struct KX_StatusEntry {
    std::uint32_t code;
    char name[KX_STATUS_NAME_SIZE];
};

// The whole catalogue, KX_STATUS_TABLE_LENGTH entries indexed by code.
const KX_StatusEntry* KX_StatusTable();

// Copies the name of status into destination: at most 64 characters and at most destinationSize - 1,
// always terminated when destinationSize is not 0. Returns 1 for a code inside the catalogue (unnamed
// ones give "KX_STS_UNKNOWN"), 0 for code 83 and above, which also give "KX_STS_UNKNOWN".
std::uint32_t KX_StatusName(std::uint32_t status, char* destination, std::uint32_t destinationSize);

// The name of status, "KX_STS_UNKNOWN" when it has none.
const char* KX_StatusText(std::uint32_t status);
