/*
 * Maps status codes to names through an 83-entry table indexed by code. KX_StatusText and
 * KX_StatusName look up by index alone and never read an entry's stored code, so entry 6 answers
 * "KXTL_STS_INVALID_BUFFER" even though it stores 21. Codes past the table fall back to one shared
 * unknown name.
 */
#include "api/status_names.h"

#include "platform/fixed_text.h"

namespace {

// Returned for codes 83 and above. Inside the table, entries 0 and 12 to 19 carry the same text.
constexpr const char* kUnknown = "KX_STS_UNKNOWN";

// Indexed by code. The stored codes are the driver's catalogue as it is, odd entries included.
constexpr KX_StatusEntry kStatusTable[KX_STATUS_TABLE_LENGTH] = {
    {82, "KX_STS_UNKNOWN"},
    {1, "KX_STS_SUCCESS"},
    {2, "KX_STS_EOF"},
    {3, "KX_STS_FAILURE"},
    {4, "KX_STS_ARRAY_TOO_SMALL"},
    {5, "KX_STS_SPACE_NOT_ALLOCATED"},
    {21, "KXTL_STS_INVALID_BUFFER"},
    {7, "KXTL_STS_INVALID_PARAMETER"},
    {8, "KX_STS_INVALID_CORE_HANDLE"},
    {9, "KX_STS_TRANSFORM_FAILURE"},
    {10, "KX_STS_LOGICAL_DEVICE_NOT_FOUND"},
    {11, "KX_STS_PHYSICAL_DEVICE_NOT_FOUND"},
    {12, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {82, "KX_STS_UNKNOWN"},
    {20, "KX_STS_BAD_FUNCTION"},
    {21, "KX_STS_INVALID_BUFFER"},
    {22, "KX_STS_BAD_CONFIG_FUNCTION"},
    {23, "KX_STS_READ_COMMAND_PENDING"},
    {24, "KX_STS_NO_CFG_READ_CMD_FOUND"},
    {25, "KX_STS_IO_ERROR"},
    {26, "KX_STS_BUFFER_TOO_SMALL"},
    {27, "KX_STS_OUT_OF_BOUNDS"},
    {28, "KX_STS_DRIVER_SPECIFIC"},
    {29, "KX_STS_DEVICE_NOT_FOUND"},
    {30, "KX_STS_NOT_IMPLEMENTED"},
    {31, "KX_STS_CONNECTION_ABORTED"},
    {32, "KX_STS_XOR_RESULT_NOT_ZERO"},
    {33, "KX_STS_COMPARE_NO_MATCH"},
    {34, "KX_STS_INJECTED_ERROR"},
    {35, "KX_STS_TIMER_FAILED"},
    {36, "KX_STS_INVALID_ROUTING_PATH"},
    {37, "KX_STS_MEDIA_ERROR"},
    {38, "KX_STS_INVALID_GENERATION_NUMBER"},
    {39, "KX_STS_ACCEPT_CONFIG_CHANGE_PENDING"},
    {40, "KX_STS_DEVICE_IS_BUSY"},
    {41, "KX_STS_DEVICE_IS_CRITICAL"},
    {42, "KX_STS_DEVICE_OFFLINE"},
    {43, "KX_STS_NOT_SUPPORT"},
    {44, "KX_STS_DUPLICATE_DEVICES"},
    {45, "KX_STS_NO_SPACE_AVAILABLE"},
    {46, "KX_STS_NO_RESOURCE_AVAILABLE"},
    {47, "KX_STS_NO_SPARE_AVAILABLE"},
    {48, "KX_STS_NO_MEMORY_AVAILABLE"},
    {49, "KX_STS_ARRAY_IDENTICAL"},
    {50, "KX_STS_DEVICE_RESERVED"},
    {51, "KX_STS_CHECK_DEVICE_DATA"},
    {52, "KX_STS_DEVICE_ID_MISMATCH"},
    {53, "KX_STS_VALID_USER_MESSAGE"},
    {54, "KX_STS_NO_USER_MESSAGE"},
    {55, "KX_STS_DEVICE_NOT_INITIALIZE"},
    {56, "KX_STS_UNSUPPORT_FEATURE_SET"},
    {57, "KX_STS_MEMORY_ERROR"},
    {58, "KX_STS_MEMORY_ERROR_DELAYED"},
    {59, "KX_STS_CORE_STOPPED"},
    {60, "KX_STS_UNSUPPORTED_API_VERSION"},
    {61, "KX_STS_DEVICE_LIST_SPAN_MULTI_CORE"},
    {62, "KX_STS_INVALID_LOGICAL_DEVICE"},
    {63, "KX_STS_INVALID_DEVICE_LIST"},
    {64, "KX_STS_CONTROLLER_DEVICE_NOT_FOUND"},
    {65, "KX_STS_CRC_ERROR"},
    {66, "KX_STS_INVALID_SEQUENCE_NUMBER"},
    {67, "KX_STS_UNALIGN_OFFSET"},
    {68, "KX_STS_INVALID_SECTOR_SIZE"},
    {69, "KX_STS_READ_SECTOR_ERROR"},
    {70, "KX_STS_WRITE_SECTOR_ERROR"},
    {71, "KX_STS_IO_SIZE_TOO_LARGE"},
    {72, "KX_STS_INVALID_CHECKSUM"},
    {73, "KX_STS_INVALID_PCI_ID"},
    {74, "KX_STS_UNKNOWN_DEVICE"},
    {75, "KX_STS_DEVICE_SMART_ERROR"},
    {76, "KX_STS_UNALIGN_SECTOR_SIZE"},
    {77, "KX_STS_LOGICAL_DEVICE_IN_USE"},
    {78, "KX_STS_UNUSED"},
    {79, "KX_STS_DOUBLE_MEDIA_ERROR"},
    {80, "KX_STS_RETRY_MEDIA_ERROR"},
    {82, "KX_STS_RESERVED"},
    {83, "KX_STS_LAST_ERROR"},
};

}  // namespace

// Hands out the table itself, which has static storage and stays valid for the life of the
// program.
const KX_StatusEntry* KX_StatusTable() {
    return kStatusTable;
}

const char* KX_StatusText(std::uint32_t status) {
    // A single bounds check guards the index. For example, 82 gives "KX_STS_LAST_ERROR", while 83
    // or 0xFFFFFFFF gives kUnknown.
    return status < KX_STATUS_TABLE_LENGTH ? kStatusTable[status].name : kUnknown;
}

std::uint32_t KX_StatusName(std::uint32_t status, char* destination, std::uint32_t destinationSize) {
    // A null destination or a size of 0 writes nothing, yet the return value is still computed
    // below.
    if (destination != nullptr && destinationSize > 0) {
        // Caps the copy at 65 bytes: 64 name characters and a terminator. A smaller destination
        // sets the bound, so size 8 keeps "KX_STS_" plus its terminator.
        const std::uint32_t capacity =
            destinationSize < KX_STATUS_NAME_SIZE + 1 ? destinationSize : KX_STATUS_NAME_SIZE + 1;
        KX_CopyFixedText(destination, capacity, KX_StatusText(status));
    }
    // A 1 means the code lies inside the table, not that it has a real name: 12 returns 1 with the
    // unknown text, and 83 returns 0.
    return status < KX_STATUS_TABLE_LENGTH ? 1 : 0;
}
