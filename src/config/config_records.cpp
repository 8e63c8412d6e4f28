#include "config/config_records.h"

#include "config/kx_core.h"
#include "channel/le_bytes.h"

namespace {

constexpr std::uint32_t kLogicalRecordSizeField = 144;  // u32: the logical device record's size
constexpr std::uint32_t kTagSize = 4;

}  // namespace

bool KX_LogicalRecordFits(const unsigned char* record, std::uint32_t recordSize) {
    if (recordSize < KX_LOGICAL_HEADER_SIZE) return false;
    // Counted in 64 bits and compared by division: first × second × 64 can exceed 32 bits.
    const std::uint64_t elements =
        static_cast<std::uint64_t>(KX_GetU32(record, 108)) * KX_GetU32(record, 112);
    std::uint64_t room = recordSize - KX_LOGICAL_HEADER_SIZE;
    if (elements > room / KX_ELEMENT_ENTRY_SIZE) return false;
    room -= elements * KX_ELEMENT_ENTRY_SIZE;
    const std::uint64_t references =
        static_cast<std::uint64_t>(KX_GetU32(record, 116)) + KX_GetU32(record, 140);
    return references <= room / KX_REFERENCE_ENTRY_SIZE;
}

ConfigRecordWalker::ConfigRecordWalker(const unsigned char* reply, std::uint32_t size, ConfigLayout layout)
    : reply_(reply), size_(size), layout_(layout), offset_(KX_CONFIG_RECORDS_OFFSET) {}

bool ConfigRecordWalker::next(ConfigRecord* record) {
    if (ended_ || reply_ == nullptr) return false;
    ended_ = true;  // cleared again only when a whole record is found
    const std::uint64_t start = offset_;
    if (start + kTagSize > size_) return false;
    const std::uint32_t tag = KX_GetU32(reply_, offset_);

    ConfigRecordKind kind;
    std::uint32_t recordSize;
    switch (tag) {
        case KX_TAG_PHYSICAL_DEVICE:
            kind = ConfigRecordKind::kPhysicalDevice;
            recordSize = layout_ == ConfigLayout::kCurrent ? KX_PHYSICAL_RECORD_SIZE
                                                           : KX_PREVIOUS_PHYSICAL_RECORD_SIZE;
            break;
        case KX_TAG_LOGICAL_DEVICE:
            kind = ConfigRecordKind::kLogicalDevice;
            if (start + kLogicalRecordSizeField + 4 > size_) return false;
            recordSize = KX_GetU32(reply_, offset_ + kLogicalRecordSizeField);
            // A size below the fixed part would loop for ever (0) or overlap the next record.
            if (recordSize < KX_LOGICAL_HEADER_SIZE) return false;
            break;
        case KX_TAG_CONTROLLER:
            kind = ConfigRecordKind::kController;
            recordSize = KX_CONTROLLER_RECORD_SIZE;
            break;
        case KX_TAG_SEP:
            kind = ConfigRecordKind::kSep;
            recordSize = KX_SEP_RECORD_SIZE;
            break;
        default:
            return false;  // a zero tag ends the run; an unknown one ends the walk
    }
    if (start + recordSize > size_) return false;
    if (kind == ConfigRecordKind::kLogicalDevice && !KX_LogicalRecordFits(reply_ + offset_, recordSize))
        kind = ConfigRecordKind::kSkipped;

    record->kind = kind;
    record->offset = offset_;
    record->size = recordSize;
    offset_ += recordSize;
    ended_ = false;
    return true;
}
