#include "maintenance/smart_pages.h"

#include <cstring>

#include "channel/le_bytes.h"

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

// A page read little-endian, zero past its end, with the two byte-run checks the logs need.
class Page : public LeReader {
  public:
    using LeReader::LeReader;
    bool allZero(std::size_t at, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i)
            if (u8(at + i) != 0) return false;
        return true;
    }
    void copy(std::size_t at, std::uint8_t* out, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) out[i] = u8(at + i);
    }
};

// A version word is valid when neither 0 nor with 0xFF in its low byte; a version byte when neither 0 nor
// 0xFF.
bool versionValid(std::uint16_t word) {
    return word != 0 && (word & 0xFF) != 0xFF;
}

bool versionValid(std::uint8_t version) {
    return version != 0 && version != 0xFF;
}

// Reads a page's version (a byte or a word at offset 0, as the log's field is) and its index (a byte or a
// word at indexAt); the page is valid with a valid version and a non-zero index.
template <typename Log>
void readVersionAndIndex(const Page& page, std::size_t indexAt, Log* out) {
    if constexpr (sizeof out->version == 2)
        out->version = page.u16(0);
    else
        out->version = page.u8(0);
    if constexpr (sizeof out->index == 2)
        out->index = page.u16(indexAt);
    else
        out->index = page.u8(indexAt);
    out->valid = versionValid(out->version) && out->index != 0;
}

// One byte of a structure and the field it fills: the byte fields of each structure are one table.
template <typename Record>
struct ByteField {
    std::size_t offset;
    std::uint8_t Record::*field;
};

template <typename Record, std::size_t N>
void readByteFields(const Page& page, std::size_t at, const ByteField<Record> (&fields)[N], Record* out) {
    for (const ByteField<Record>& f : fields) out->*f.field = page.u8(at + f.offset);
}

constexpr ByteField<SmartCommand> kCommandBytes[] = {
    {0, &SmartCommand::deviceControl}, {1, &SmartCommand::features}, {2, &SmartCommand::sectorCount},
    {3, &SmartCommand::lbaLow},        {4, &SmartCommand::lbaMid},   {5, &SmartCommand::lbaHigh},
    {6, &SmartCommand::device},        {7, &SmartCommand::command},
};

constexpr ByteField<SmartError> kErrorBytes[] = {
    {1, &SmartError::error},  {2, &SmartError::sectorCount}, {3, &SmartError::lbaLow},
    {4, &SmartError::lbaMid}, {5, &SmartError::lbaHigh},     {6, &SmartError::device},
    {7, &SmartError::status},
};

constexpr ByteField<SmartExtendedCommand> kExtCommandBytes[] = {
    {0, &SmartExtendedCommand::deviceControl},
    {11, &SmartExtendedCommand::device},
    {12, &SmartExtendedCommand::command},
};

constexpr ByteField<SmartExtendedError> kExtErrorBytes[] = {
    {1, &SmartExtendedError::error},
    {10, &SmartExtendedError::device},
    {11, &SmartExtendedError::status},
};

// A drive writes the self-test execution status in bits 7:4 of its byte and the part of the test still to
// run, in tens of percent, in bits 3:0: 0x73 is a read failure with 30% left, 0xF9 a test in progress.
std::uint8_t selfTestStatus(std::uint8_t byte) {
    return static_cast<std::uint8_t>(byte >> 4);
}

// The device state of an error data structure sits in bits 3:0; bits 7:4 are the drive vendor's own.
std::uint8_t deviceState(std::uint8_t byte) {
    return static_cast<std::uint8_t>(byte & 0x0F);
}

SmartCommand command(const Page& page, std::size_t at) {
    SmartCommand c;
    c.empty = page.allZero(at, kCommandSize);
    readByteFields(page, at, kCommandBytes, &c);
    c.timestampMs = page.u32(at + 8);
    return c;
}

SmartError errorData(const Page& page, std::size_t at) {
    SmartError e;
    e.empty = page.allZero(at, kErrorDataSize);
    readByteFields(page, at, kErrorBytes, &e);
    page.copy(at + 8, e.extendedInfo, sizeof e.extendedInfo);
    e.state = deviceState(page.u8(at + 27));
    e.lifeHours = page.u16(at + 28);
    return e;
}

SmartExtendedCommand extendedCommand(const Page& page, std::size_t at) {
    SmartExtendedCommand c;
    c.empty = page.allZero(at, kExtCommandSize);
    readByteFields(page, at, kExtCommandBytes, &c);
    c.features = static_cast<std::uint16_t>(page.u8(at + 2) << 8 | page.u8(at + 1));
    c.sectorCount = static_cast<std::uint16_t>(page.u8(at + 3) << 8 | page.u8(at + 4));
    c.lba = page.number(at + 5, 6);
    c.timestampMs = page.u32(at + 14);
    return c;
}

SmartExtendedError extendedError(const Page& page, std::size_t at) {
    SmartExtendedError e;
    e.empty = page.allZero(at, kExtErrorDataSize);
    readByteFields(page, at, kExtErrorBytes, &e);
    e.sectorCount = static_cast<std::uint16_t>(page.u8(at + 2) << 8 | page.u8(at + 3));
    e.lba = page.number(at + 4, 6);
    page.copy(at + 12, e.extendedInfo, sizeof e.extendedInfo);
    e.state = deviceState(page.u8(at + 31));
    e.lifeHours = page.u16(at + 32);
    return e;
}

// An error log entry of either kind: five command structures, then the error structure.
template <typename Entry, typename ReadCommand, typename ReadError>
Entry errorEntry(const Page& page, std::size_t at, std::size_t commandSize, ReadCommand readCommand,
                 ReadError readError) {
    Entry entry;
    for (std::size_t i = 0; i < 5; ++i) entry.commands[i] = readCommand(page, at + commandSize * i);
    entry.error = readError(page, at + 5 * commandSize);
    return entry;
}

SmartErrorEntry errorEntry(const Page& page, std::size_t at) {
    return errorEntry<SmartErrorEntry>(page, at, kCommandSize, command, errorData);
}

SmartSelfTest selfTest(const Page& page, std::size_t at, std::size_t size, std::size_t lbaBytes) {
    SmartSelfTest d;
    d.empty = page.allZero(at, size);
    d.lbaLow = page.u8(at);
    d.status = selfTestStatus(page.u8(at + 1));
    d.lifeHours = page.u16(at + 2);
    d.checkpoint = page.u8(at + 4);
    d.failingLba = page.number(at + 5, lbaBytes);
    return d;
}

}  // namespace

void decodeLogDirectory(const unsigned char* bytes, std::size_t length, SmartLogDirectory* out) {
    const Page page(bytes, length);
    *out = SmartLogDirectory{};
    out->version = page.u16(0);
    out->valid = versionValid(out->version);
    out->summaryErrorSectors = page.u16(2);
    out->comprehensiveErrorSectors = page.u16(4);
    out->extendedErrorSectors = page.u16(6);
    out->selfTestSectors = page.u16(12);
    out->extendedSelfTestSectors = page.u16(14);
}

void decodeSummaryErrorLog(const unsigned char* bytes, std::size_t length, SmartSummaryErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartSummaryErrorLog{};
    readVersionAndIndex(page, 1, out);
    out->errorCount = page.u16(452);
    for (std::size_t e = 0; e < 5; ++e) out->entries[e] = errorEntry(page, kErrorEntryOffsets[e]);
}

void decodeSelfTestLog(const unsigned char* bytes, std::size_t length, SmartSelfTestLog* out) {
    const Page page(bytes, length);
    *out = SmartSelfTestLog{};
    readVersionAndIndex(page, 508, out);
    for (std::size_t d = 0; d < 21; ++d)
        out->descriptors[d] = selfTest(page, 2 + kSelfTestSize * d, kSelfTestSize, 4);
}

void decodeComprehensiveErrorLog(const unsigned char* bytes, std::size_t length,
                                 SmartComprehensiveErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartComprehensiveErrorLog{};
    readVersionAndIndex(page, 1, out);
    out->errorCount = page.u16(452);
    for (std::size_t n = 0; n < kSmartReplySectors; ++n)
        for (std::size_t e = 0; e < 5; ++e)
            out->entries[n][e] = errorEntry(page, kSmartSectorSize * n + kErrorEntryOffsets[e]);
}

void decodeExtendedErrorLog(const unsigned char* bytes, std::size_t length, SmartExtendedErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartExtendedErrorLog{};
    readVersionAndIndex(page, 2, out);
    out->errorCount = page.u16(500);
    for (std::size_t n = 0; n < kSmartReplySectors; ++n) {
        for (std::size_t e = 0; e < 4; ++e) {
            const std::size_t at = kSmartSectorSize * n + kExtErrorEntryOffsets[e];
            out->entries[n][e] = errorEntry<SmartExtendedErrorEntry>(page, at, kExtCommandSize,
                                                                     extendedCommand, extendedError);
        }
    }
}

void decodeExtendedSelfTestLog(const unsigned char* bytes, std::size_t length,
                               SmartExtendedSelfTestLog* out) {
    const Page page(bytes, length);
    *out = SmartExtendedSelfTestLog{};
    readVersionAndIndex(page, 2, out);
    for (std::size_t d = 0; d < 19; ++d)
        out->descriptors[d] = selfTest(page, 4 + kExtSelfTestSize * d, kExtSelfTestSize, 6);
}

void decodeAttributes(const unsigned char* bytes, std::size_t length, SmartAttributes* out) {
    const Page page(bytes, length);
    *out = SmartAttributes{};
    out->version = page.u16(0);
    out->valid = versionValid(out->version);
    for (std::size_t i = 0; i < 30; ++i) {
        const std::size_t at = 2 + kAttributeSize * i;
        SmartAttribute& a = out->entries[i];
        a.id = page.u8(at);
        a.flags = page.u16(at + 1);
        a.current = page.u8(at + 3);
        a.worst = page.u8(at + 4);
        page.copy(at + 5, a.raw, sizeof a.raw);
        a.threshold = page.u8(at + 11);
    }
}
