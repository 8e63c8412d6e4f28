// Walks the tagged records of a configuration reply. The reply comes from the driver, so every record is
// checked before it is handed out: the walk stops at a zero or unknown tag and at a record whose size does
// not cover its fixed part or that runs past the reply; a logical device record whose elements, parents and
// spares do not fit inside its own size is reported as skipped and the walk steps over it.
#pragma once

#include <cstdint>

#include "config/device_classes.h"

enum class ConfigRecordKind { kPhysicalDevice, kLogicalDevice, kController, kSep, kSkipped };

struct ConfigRecord {
    ConfigRecordKind kind = ConfigRecordKind::kSkipped;
    std::uint32_t offset = 0;     // from the start of the reply
    std::uint32_t size = 0;       // the whole record lies in [offset, offset + size) inside the reply
    const char* skipReason = "";  // kSkipped: the fields that do not fit, e.g. "element counts (108, 112)"
};

// Why the walk ended, for tests and fuzz findings (what the tool makes of the records is unchanged): the
// record (its index in the walk, its offset and tag) and the field at fault. A zero tag, or the end of the
// reply where a tag would begin, is the ordinary end: reason and field are then empty.
struct ConfigWalkEnd {
    const char* reason = "";  // "unknown tag", "size below the fixed part", "record runs past the reply", ...
    const char* field = "";   // "tag", "size (144)", ...
    std::uint32_t recordIndex = 0;  // records handed out before it
    std::uint32_t offset = 0;
    std::uint32_t tag = 0;
};

class ConfigRecordWalker {
  public:
    // reply holds size bytes; records begin at offset 512.
    ConfigRecordWalker(const unsigned char* reply, std::uint32_t size, ConfigLayout layout);

    // Stores the next record and returns true; false once the walk has ended.
    bool next(ConfigRecord* record);

    // Once next() has returned false: why.
    const ConfigWalkEnd& end() const { return end_; }

  private:
    bool stop(const char* reason, const char* field, std::uint32_t tag);

    const unsigned char* reply_;
    std::uint32_t size_;
    ConfigLayout layout_;
    std::uint32_t offset_;
    std::uint32_t handedOut_ = 0;
    bool ended_ = false;
    ConfigWalkEnd end_;
};

// True when a logical device record of recordSize bytes holds the elements (first × second count),
// parent entries and dedicated spare entries its header announces, after its 512-byte fixed part.
[[nodiscard]] bool KX_LogicalRecordFits(const unsigned char* record, std::uint32_t recordSize);
// The same, naming the fields that do not fit: "" when the record fits, else "size (144)", "element
// counts (108, 112)" or "parent and spare counts (116, 140)".
const char* KX_LogicalRecordMisfit(const unsigned char* record, std::uint32_t recordSize);
