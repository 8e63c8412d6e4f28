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

// A page read little-endian, zero past its end. The version and index fields go through the checked
// reads; each structure is taken whole (Structure below), so that its many fields are read without a
// check per byte.
class Page : public LeReader {
  public:
    Page(const unsigned char* bytes, std::size_t length)
        : LeReader(bytes, length), bytes_(bytes), length_(bytes != nullptr ? length : 0) {}
    // True when the structure at offset at starts past the page's end: it decodes as an empty structure,
    // which the log's default value already is, so the decoders stop there.
    bool endsBefore(std::size_t at) const { return at >= length_; }
    const unsigned char* bytes() const { return bytes_; }
    std::size_t length() const { return length_; }

  private:
    const unsigned char* bytes_;
    std::size_t length_;
};

constexpr std::size_t kLargestStructure = kExtErrorEntrySize;

// The size bytes of one structure at offset at: the page's own bytes when they are all there, else a
// copy of what there is, zero past the page's end.
class Structure {
  public:
    Structure(const Page& page, std::size_t at, std::size_t size) {
        if (at + size <= page.length()) {
            bytes_ = page.bytes() + at;
            return;
        }
        std::memset(copy_, 0, size);
        if (at < page.length()) std::memcpy(copy_, page.bytes() + at, page.length() - at);
        bytes_ = copy_;
    }
    Structure(const Structure&) = delete;
    Structure& operator=(const Structure&) = delete;
    const unsigned char* bytes() const { return bytes_; }

  private:
    unsigned char copy_[kLargestStructure];
    const unsigned char* bytes_;
};

bool allZero(const unsigned char* bytes, std::size_t count) {
    static constexpr unsigned char kZeros[kLargestStructure] = {};
    return std::memcmp(bytes, kZeros, count) == 0;
}

// count bytes (at most 8) as one little-endian number: a 48-bit LBA, for one.
std::uint64_t littleEndian(const unsigned char* bytes, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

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
void readByteFields(const unsigned char* bytes, const ByteField<Record> (&fields)[N], Record* out) {
    for (const ByteField<Record>& f : fields) out->*f.field = bytes[f.offset];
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

// The readers below take the bytes of a whole structure.

SmartCommand command(const unsigned char* bytes) {
    SmartCommand c;
    c.empty = allZero(bytes, kCommandSize);
    readByteFields(bytes, kCommandBytes, &c);
    c.timestampMs = KX_GetU32(bytes, 8);
    return c;
}

SmartError errorData(const unsigned char* bytes) {
    SmartError e;
    e.empty = allZero(bytes, kErrorDataSize);
    readByteFields(bytes, kErrorBytes, &e);
    std::memcpy(e.extendedInfo, bytes + 8, sizeof e.extendedInfo);
    e.state = deviceState(bytes[27]);
    e.lifeHours = KX_GetU16(bytes, 28);
    return e;
}

SmartExtendedCommand extendedCommand(const unsigned char* bytes) {
    SmartExtendedCommand c;
    c.empty = allZero(bytes, kExtCommandSize);
    readByteFields(bytes, kExtCommandBytes, &c);
    c.features = static_cast<std::uint16_t>(bytes[2] << 8 | bytes[1]);
    c.sectorCount = static_cast<std::uint16_t>(bytes[3] << 8 | bytes[4]);
    c.lba = littleEndian(bytes + 5, 6);
    c.timestampMs = KX_GetU32(bytes, 14);
    return c;
}

SmartExtendedError extendedError(const unsigned char* bytes) {
    SmartExtendedError e;
    e.empty = allZero(bytes, kExtErrorDataSize);
    readByteFields(bytes, kExtErrorBytes, &e);
    e.sectorCount = static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]);
    e.lba = littleEndian(bytes + 4, 6);
    std::memcpy(e.extendedInfo, bytes + 12, sizeof e.extendedInfo);
    e.state = deviceState(bytes[31]);
    e.lifeHours = KX_GetU16(bytes, 32);
    return e;
}

// An error log entry of either kind at offset at: five command structures, then the error structure.
template <typename Entry, typename ReadCommand, typename ReadError>
Entry errorEntry(const Page& page, std::size_t at, std::size_t commandSize, std::size_t entrySize,
                 ReadCommand readCommand, ReadError readError) {
    const Structure structure(page, at, entrySize);
    const unsigned char* bytes = structure.bytes();
    Entry entry;
    for (std::size_t i = 0; i < 5; ++i) entry.commands[i] = readCommand(bytes + commandSize * i);
    entry.error = readError(bytes + 5 * commandSize);
    return entry;
}

SmartErrorEntry errorEntry(const Page& page, std::size_t at) {
    return errorEntry<SmartErrorEntry>(page, at, kCommandSize, kErrorEntrySize, command, errorData);
}

SmartSelfTest selfTest(const Page& page, std::size_t at, std::size_t size, std::size_t lbaBytes) {
    const Structure structure(page, at, size);
    const unsigned char* bytes = structure.bytes();
    SmartSelfTest d;
    d.empty = allZero(bytes, size);
    d.lbaLow = bytes[0];
    d.status = selfTestStatus(bytes[1]);
    d.lifeHours = KX_GetU16(bytes, 2);
    d.checkpoint = bytes[4];
    d.failingLba = littleEndian(bytes + 5, lbaBytes);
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
    for (std::size_t e = 0; e < 5 && !page.endsBefore(kErrorEntryOffsets[e]); ++e)
        out->entries[e] = errorEntry(page, kErrorEntryOffsets[e]);
}

void decodeSelfTestLog(const unsigned char* bytes, std::size_t length, SmartSelfTestLog* out) {
    const Page page(bytes, length);
    *out = SmartSelfTestLog{};
    readVersionAndIndex(page, 508, out);
    for (std::size_t d = 0; d < 21 && !page.endsBefore(2 + kSelfTestSize * d); ++d)
        out->descriptors[d] = selfTest(page, 2 + kSelfTestSize * d, kSelfTestSize, 4);
}

void decodeComprehensiveErrorLog(const unsigned char* bytes, std::size_t length,
                                 SmartComprehensiveErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartComprehensiveErrorLog{};
    readVersionAndIndex(page, 1, out);
    out->errorCount = page.u16(452);
    for (std::size_t n = 0; n < kSmartReplySectors; ++n) {
        for (std::size_t e = 0; e < 5; ++e) {
            const std::size_t at = kSmartSectorSize * n + kErrorEntryOffsets[e];
            if (page.endsBefore(at)) return;
            out->entries[n][e] = errorEntry(page, at);
        }
    }
}

void decodeExtendedErrorLog(const unsigned char* bytes, std::size_t length, SmartExtendedErrorLog* out) {
    const Page page(bytes, length);
    *out = SmartExtendedErrorLog{};
    readVersionAndIndex(page, 2, out);
    out->errorCount = page.u16(500);
    for (std::size_t n = 0; n < kSmartReplySectors; ++n) {
        for (std::size_t e = 0; e < 4; ++e) {
            const std::size_t at = kSmartSectorSize * n + kExtErrorEntryOffsets[e];
            if (page.endsBefore(at)) return;
            out->entries[n][e] = errorEntry<SmartExtendedErrorEntry>(
                page, at, kExtCommandSize, kExtErrorEntrySize, extendedCommand, extendedError);
        }
    }
}

void decodeExtendedSelfTestLog(const unsigned char* bytes, std::size_t length,
                               SmartExtendedSelfTestLog* out) {
    const Page page(bytes, length);
    *out = SmartExtendedSelfTestLog{};
    readVersionAndIndex(page, 2, out);
    for (std::size_t d = 0; d < 19 && !page.endsBefore(4 + kExtSelfTestSize * d); ++d)
        out->descriptors[d] = selfTest(page, 4 + kExtSelfTestSize * d, kExtSelfTestSize, 6);
}

void decodeAttributes(const unsigned char* bytes, std::size_t length, SmartAttributes* out) {
    const Page page(bytes, length);
    *out = SmartAttributes{};
    out->version = page.u16(0);
    out->valid = versionValid(out->version);
    for (std::size_t i = 0; i < 30 && !page.endsBefore(2 + kAttributeSize * i); ++i) {
        const Structure structure(page, 2 + kAttributeSize * i, kAttributeSize);
        const unsigned char* entry = structure.bytes();
        SmartAttribute& a = out->entries[i];
        a.id = entry[0];
        a.flags = KX_GetU16(entry, 1);
        a.current = entry[3];
        a.worst = entry[4];
        std::memcpy(a.raw, entry + 5, sizeof a.raw);
        a.threshold = entry[11];
    }
}
