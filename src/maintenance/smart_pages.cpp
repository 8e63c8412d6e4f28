#include "maintenance/smart_pages.h"

#include <cstring>

namespace {

// Sizes of the ATA structures, as the standard gives them.
constexpr std::size_t kCommandSize = 12;
constexpr std::size_t kErrorDataSize = 30;
constexpr std::size_t kErrorEntrySize = 90;
constexpr std::size_t kExtCommandSize = 18;
constexpr std::size_t kExtErrorDataSize = 34;
constexpr std::size_t kExtErrorEntrySize = 124;
constexpr std::size_t kSelfTestSize = 24;
constexpr std::size_t kExtSelfTestSize = 26;
constexpr std::size_t kAttributeSize = 12;
static_assert(kErrorEntrySize == 5 * kCommandSize + kErrorDataSize, "error log entry: 5 commands, 1 error");
static_assert(kExtErrorEntrySize == 5 * kExtCommandSize + kExtErrorDataSize, "extended error log entry");
static_assert(2 + 5 * kErrorEntrySize + 2 <= kSmartSectorSize,
              "five error entries and the count in a sector");
static_assert(4 + 4 * kExtErrorEntrySize + 2 <= kSmartSectorSize, "four extended entries in a sector");
static_assert(2 + 21 * kSelfTestSize <= 508, "21 self-test descriptors before the index");
static_assert(4 + 19 * kExtSelfTestSize <= kSmartSectorSize, "19 extended descriptors in a sector");
static_assert(2 + 30 * kAttributeSize <= kSmartSectorSize, "30 attributes in a sector");

constexpr std::size_t kErrorEntryOffsets[5] = {2, 92, 182, 272, 362};
constexpr std::size_t kExtErrorEntryOffsets[4] = {4, 128, 252, 376};

// Little-endian reads that give zero for bytes outside the page.
class Page {
  public:
    Page(const unsigned char* bytes, std::size_t length) : bytes_(bytes), length_(bytes ? length : 0) {}
    std::uint8_t u8(std::size_t at) const { return at < length_ ? bytes_[at] : 0; }
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(u8(at) | (u8(at + 1) << 8)); }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    }
    // Bytes at+count-1 down to at, as one big-endian-printed number.
    std::uint64_t descending(std::size_t at, std::size_t count) const {
        std::uint64_t value = 0;
        for (std::size_t i = count; i-- > 0;) value = (value << 8) | u8(at + i);
        return value;
    }
    bool allZero(std::size_t at, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i)
            if (u8(at + i) != 0) return false;
        return true;
    }
    void copy(std::size_t at, std::uint8_t* out, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) out[i] = u8(at + i);
    }

  private:
    const unsigned char* bytes_;
    std::size_t length_;
};

bool versionWordValid(std::uint16_t word) {
    return word != 0 && (word & 0xFF) != 0xFF;
}

bool versionByteValid(std::uint8_t version) {
    return version != 0 && version != 0xFF;
}

SmartCommand command(const Page& page, std::size_t at) {
    SmartCommand c;
    c.empty = page.allZero(at, kCommandSize);
    c.deviceControl = page.u8(at);
    c.features = page.u8(at + 1);
    c.sectorCount = page.u8(at + 2);
    c.lbaLow = page.u8(at + 3);
    c.lbaMid = page.u8(at + 4);
    c.lbaHigh = page.u8(at + 5);
    c.device = page.u8(at + 6);
    c.command = page.u8(at + 7);
    c.timestampMs = page.u32(at + 8);
    return c;
}

SmartError errorData(const Page& page, std::size_t at) {
    SmartError e;
    e.empty = page.allZero(at, kErrorDataSize);
    e.error = page.u8(at + 1);
    e.sectorCount = page.u8(at + 2);
    e.lbaLow = page.u8(at + 3);
    e.lbaMid = page.u8(at + 4);
    e.lbaHigh = page.u8(at + 5);
    e.device = page.u8(at + 6);
    e.status = page.u8(at + 7);
    page.copy(at + 8, e.extendedInfo, sizeof e.extendedInfo);
    e.state = page.u8(at + 27);
    e.lifeHours = page.u16(at + 28);
    return e;
}

SmartErrorEntry errorEntry(const Page& page, std::size_t at) {
    SmartErrorEntry entry;
    for (std::size_t i = 0; i < 5; ++i) entry.commands[i] = command(page, at + kCommandSize * i);
    entry.error = errorData(page, at + 5 * kCommandSize);
    return entry;
}

SmartExtendedCommand extendedCommand(const Page& page, std::size_t at) {
    SmartExtendedCommand c;
    c.empty = page.allZero(at, kExtCommandSize);
    c.deviceControl = page.u8(at);
    c.features = static_cast<std::uint16_t>(page.u8(at + 2) << 8 | page.u8(at + 1));
    c.sectorCount = static_cast<std::uint16_t>(page.u8(at + 3) << 8 | page.u8(at + 4));
    c.lba = page.descending(at + 5, 6);
    c.device = page.u8(at + 11);
    c.command = page.u8(at + 12);
    c.timestampMs = page.u32(at + 14);
    return c;
}

SmartExtendedError extendedError(const Page& page, std::size_t at) {
    SmartExtendedError e;
    e.empty = page.allZero(at, kExtErrorDataSize);
    e.error = page.u8(at + 1);
    e.sectorCount = static_cast<std::uint16_t>(page.u8(at + 2) << 8 | page.u8(at + 3));
    e.lba = page.descending(at + 4, 6);
    e.device = page.u8(at + 10);
    e.status = page.u8(at + 11);
    page.copy(at + 12, e.extendedInfo, sizeof e.extendedInfo);
    e.state = page.u8(at + 31);
    e.lifeHours = page.u16(at + 32);
    return e;
}

SmartSelfTest selfTest(const Page& page, std::size_t at, std::size_t size, std::size_t lbaBytes) {
    SmartSelfTest d;
    d.empty = page.allZero(at, size);
    d.lbaLow = page.u8(at);
    d.status = page.u8(at + 1);
    d.lifeHours = page.u16(at + 2);
    d.checkpoint = page.u8(at + 4);
    d.failingLba = page.descending(at + 5, lbaBytes);
    return d;
}

}  // namespace

void decodeLogDirectory(const unsigned char* bytes, std::size_t length, SmartLogDirectory* out) {
    const Page page(bytes, length);
    *out = SmartLogDirectory{};
    out->version = page.u16(0);
    out->valid = versionWordValid(out->version);
    out->summaryErrorSectors = page.u16(2);
    out->comprehensiveErrorSectors = page.u16(4);
    out->extendedErrorSectors = page.u16(6);
    out->selfTestSectors = page.u16(12);
    out->extendedSelfTestSectors = page.u16(14);
}

void decodeSummaryErrorLog(const unsigned char* bytes, std::size_t length, SmartSummaryErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartSummaryErrorLog{};
    out->version = page.u8(0);
    out->index = page.u8(1);
    out->valid = versionByteValid(out->version) && out->index != 0;
    out->errorCount = page.u16(452);
    for (std::size_t e = 0; e < 5; ++e) out->entries[e] = errorEntry(page, kErrorEntryOffsets[e]);
}

void decodeSelfTestLog(const unsigned char* bytes, std::size_t length, SmartSelfTestLog* out) {
    const Page page(bytes, length);
    *out = SmartSelfTestLog{};
    out->version = page.u16(0);
    out->index = page.u8(508);
    out->valid = versionWordValid(out->version) && out->index != 0;
    for (std::size_t d = 0; d < 21; ++d)
        out->descriptors[d] = selfTest(page, 2 + kSelfTestSize * d, kSelfTestSize, 4);
}

void decodeComprehensiveErrorLog(const unsigned char* bytes, std::size_t length,
                                 SmartComprehensiveErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartComprehensiveErrorLog{};
    out->version = page.u8(0);
    out->index = page.u8(1);
    out->valid = versionByteValid(out->version) && out->index != 0;
    out->errorCount = page.u16(452);
    for (std::size_t n = 0; n < kSmartReplySectors; ++n)
        for (std::size_t e = 0; e < 5; ++e)
            out->entries[n][e] = errorEntry(page, kSmartSectorSize * n + kErrorEntryOffsets[e]);
}

void decodeExtendedErrorLog(const unsigned char* bytes, std::size_t length, SmartExtendedErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartExtendedErrorLog{};
    out->version = page.u8(0);
    out->index = page.u16(2);
    out->valid = versionByteValid(out->version) && out->index != 0;
    out->errorCount = page.u16(500);
    for (std::size_t n = 0; n < kSmartReplySectors; ++n) {
        for (std::size_t e = 0; e < 4; ++e) {
            const std::size_t at = kSmartSectorSize * n + kExtErrorEntryOffsets[e];
            SmartExtendedErrorEntry& entry = out->entries[n][e];
            for (std::size_t i = 0; i < 5; ++i)
                entry.commands[i] = extendedCommand(page, at + kExtCommandSize * i);
            entry.error = extendedError(page, at + 5 * kExtCommandSize);
        }
    }
}

void decodeExtendedSelfTestLog(const unsigned char* bytes, std::size_t length,
                               SmartExtendedSelfTestLog* out) {
    const Page page(bytes, length);
    *out = SmartExtendedSelfTestLog{};
    out->version = page.u8(0);
    out->index = page.u16(2);
    out->valid = versionByteValid(out->version) && out->index != 0;
    for (std::size_t d = 0; d < 19; ++d)
        out->descriptors[d] = selfTest(page, 4 + kExtSelfTestSize * d, kExtSelfTestSize, 6);
}

void decodeAttributes(const unsigned char* bytes, std::size_t length, SmartAttributes* out) {
    const Page page(bytes, length);
    *out = SmartAttributes{};
    out->version = page.u16(0);
    out->valid = versionWordValid(out->version);
    for (std::size_t i = 0; i < 30; ++i) {
        const std::size_t at = 2 + kAttributeSize * i;
        SmartAttribute& a = out->entries[i];
        a.id = page.u8(at);
        a.current = page.u8(at + 3);
        page.copy(at + 5, a.raw, sizeof a.raw);
        a.threshold = page.u8(at + 11);
    }
}
