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
    std::uint32_t offset = 0;  // from the start of the reply
    std::uint32_t size = 0;    // the whole record lies in [offset, offset + size) inside the reply
};

class ConfigRecordWalker {
  public:
    // reply holds size bytes; records begin at offset 512.
    ConfigRecordWalker(const unsigned char* reply, std::uint32_t size, ConfigLayout layout);

    // Stores the next record and returns true; false once the walk has ended.
    bool next(ConfigRecord* record);

  private:
    const unsigned char* reply_;
    std::uint32_t size_;
    ConfigLayout layout_;
    std::uint32_t offset_;
    bool ended_ = false;
};

// True when a logical device record of recordSize bytes holds the elements (first × second count),
// parent entries and dedicated spare entries its header announces, after its 512-byte fixed part.
bool KX_LogicalRecordFits(const unsigned char* record, std::uint32_t recordSize);
