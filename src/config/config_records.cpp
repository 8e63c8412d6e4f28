/*
 * next() reads the tag at the current offset and derives the record's size: fixed per kind and
 * layout, or read from the record itself for a logical device. It then checks that the record lies
 * inside the reply and advances past it. The first failing check goes through stop(), which stores
 * reason, field, index, offset and tag in end_ and ends the walk for good. A logical device record
 * that fits in the reply but not its own announced contents is handed out as kSkipped, and
 * KX_LogicalRecordMisfit names the fields at fault.
 */
#include "config/config_records.h"

#include "channel/le_bytes.h"
#include "config/kx_core.h"
#include "config/record_layouts.h"

namespace {

constexpr std::uint32_t kTagSize = 4;

}  // namespace

// Checks in order: the fixed part, then the element table, then parent and spare entries in what
// is left, and returns the first failure. Example: 0x10000 × 0x10000 is 2^32, which 32-bit
// arithmetic would wrap to 0 and accept.
const char* KX_LogicalRecordMisfit(const unsigned char* record, std::uint32_t recordSize) {
    if (recordSize < KX_LOGICAL_HEADER_SIZE) return "size (144)";
    // Counted in 64 bits and compared by division: first × second × 64 can exceed 32 bits.
    const std::uint64_t elements =
        static_cast<std::uint64_t>(KX_GetU32(record, logical_record::kFirstCount)) *
        KX_GetU32(record, logical_record::kSecondCount);
    std::uint64_t room = recordSize - KX_LOGICAL_HEADER_SIZE;
    if (elements > room / KX_ELEMENT_ENTRY_SIZE) return "element counts (108, 112)";
    // Cannot underflow: elements is at most room / KX_ELEMENT_ENTRY_SIZE here.
    room -= elements * KX_ELEMENT_ENTRY_SIZE;
    const std::uint64_t references =
        static_cast<std::uint64_t>(KX_GetU32(record, logical_record::kParentCount)) +
        KX_GetU32(record, logical_record::kSpareCount);
    if (references > room / KX_REFERENCE_ENTRY_SIZE) return "parent and spare counts (116, 140)";
    return "";
}

bool KX_LogicalRecordFits(const unsigned char* record, std::uint32_t recordSize) {
    return KX_LogicalRecordMisfit(record, recordSize)[0] == '\0';
}

ConfigRecordWalker::ConfigRecordWalker(const unsigned char* reply, std::uint32_t size, ConfigLayout layout)
    : reply_(reply), size_(size), layout_(layout), offset_(KX_CONFIG_RECORDS_OFFSET) {}

// Always returns false, so a caller can return stop(...) directly. recordIndex is the number of
// records handed out so far, which is the failing record's index.
bool ConfigRecordWalker::stop(const char* reason, const char* field, std::uint32_t tag) {
    end_.reason = reason;
    end_.field = field;
    end_.recordIndex = handedOut_;
    end_.offset = offset_;
    end_.tag = tag;
    return false;
}

bool ConfigRecordWalker::next(ConfigRecord* record) {
    // ended_ is set before any check, so every early return leaves the walk ended, and later calls
    // return false without touching end_.
    if (ended_ || reply_ == nullptr) return false;
    ended_ = true;  // cleared again only when a whole record is found
    const std::uint64_t start = offset_;
    // start is 64-bit, so start + 4 cannot wrap past size_.
    if (start + kTagSize > size_) return stop("", "", 0);
    const std::uint32_t tag = KX_GetU32(reply_, offset_);

    ConfigRecordKind kind;
    std::uint32_t recordSize;
    switch (tag) {
        case KX_TAG_PHYSICAL_DEVICE:
            kind = ConfigRecordKind::kPhysicalDevice;
            // The physical record size depends on the layout the walker was built for.
            recordSize = layout_ == ConfigLayout::kCurrent ? KX_PHYSICAL_RECORD_SIZE
                                                           : KX_PREVIOUS_PHYSICAL_RECORD_SIZE;
            break;
        case KX_TAG_LOGICAL_DEVICE:
            kind = ConfigRecordKind::kLogicalDevice;
            // The size field lies at logical_record::kRecordSize within the record and needs four
            // bytes inside the reply.
            if (start + logical_record::kRecordSize + 4 > size_)
                return stop("size field runs past the reply", "size (144)", tag);
            recordSize = KX_GetU32(reply_, offset_ + logical_record::kRecordSize);
            // A size below the fixed part would loop for ever (0) or overlap the next record.
            if (recordSize < KX_LOGICAL_HEADER_SIZE)
                return stop("size below the fixed part", "size (144)", tag);
            break;
        case KX_TAG_CONTROLLER:
            kind = ConfigRecordKind::kController;
            recordSize = KX_CONTROLLER_RECORD_SIZE;
            break;
        case KX_TAG_SEP:
            kind = ConfigRecordKind::kSep;
            recordSize = KX_SEP_RECORD_SIZE;
            break;
        case 0:
            return stop("", "", 0);  // a zero tag ends the run
        default:
            return stop("unknown tag", "tag", tag);
    }
    // Checked for every kind, so a record that is handed out always lies wholly inside the reply.
    if (start + recordSize > size_) return stop("record runs past the reply", "size", tag);
    record->skipReason = "";
    if (kind == ConfigRecordKind::kLogicalDevice) {
        // A misfit record keeps its offset and size, and the walk still advances past it, so the
        // records after it are still reached.
        record->skipReason = KX_LogicalRecordMisfit(reply_ + offset_, recordSize);
        if (record->skipReason[0] != '\0') kind = ConfigRecordKind::kSkipped;
    }

    record->kind = kind;
    record->offset = offset_;
    record->size = recordSize;
    offset_ += recordSize;
    ++handedOut_;
    ended_ = false;
    return true;
}
