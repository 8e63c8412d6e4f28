// The ATA SMART log and data pages as the driver returns them, decoded into values without any I/O. The
// reply of one disk data request is 16 sectors of 512 bytes; single-sector logs use the first. Every
// decoder reads only bytes that lie inside the given length (missing bytes decode as zero) and sets
// `valid` from the page's own version test.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kSmartSectorSize = 512;
inline constexpr std::size_t kSmartReplySize = 8192;  // 16 sectors
inline constexpr int kSmartReplySectors = 16;

// Report numbers: 0 to 5 the logs, 6 the attribute values.
inline constexpr int kSmartReportCount = 7;
inline constexpr int kSmartAttributesReport = 6;

struct SmartLogDirectory {
    bool valid = false;
    std::uint16_t version = 0;
    std::uint16_t summaryErrorSectors = 0;
    std::uint16_t selfTestSectors = 0;
    std::uint16_t comprehensiveErrorSectors = 0;
    std::uint16_t extendedErrorSectors = 0;
    std::uint16_t extendedSelfTestSectors = 0;
};

// A command data structure of an error log entry (12 bytes).
struct SmartCommand {
    bool empty = true;
    std::uint8_t deviceControl = 0, features = 0, sectorCount = 0, lbaLow = 0, lbaMid = 0, lbaHigh = 0;
    std::uint8_t device = 0, command = 0;
    std::uint32_t timestampMs = 0;
};

// An error data structure of an error log entry (30 bytes).
struct SmartError {
    bool empty = true;
    std::uint8_t error = 0, sectorCount = 0, lbaLow = 0, lbaMid = 0, lbaHigh = 0, device = 0, status = 0;
    std::uint8_t extendedInfo[19] = {};
    std::uint8_t state = 0;  // the device state, bits 3:0 of byte +27 (bits 7:4 are vendor specific)
    std::uint16_t lifeHours = 0;
};

// An error log data structure (90 bytes): five commands and the error.
struct SmartErrorEntry {
    SmartCommand commands[5];
    SmartError error;
};

struct SmartSummaryErrorLog {
    bool valid = false;
    std::uint8_t version = 0;
    std::uint8_t index = 0;
    std::uint16_t errorCount = 0;
    SmartErrorEntry entries[5];
};

// Five entries in each of the 16 sectors; entry e of sector n is structure 5 × n + e + 1.
struct SmartComprehensiveErrorLog {
    bool valid = false;
    std::uint8_t version = 0;
    std::uint8_t index = 0;
    std::uint16_t errorCount = 0;
    SmartErrorEntry entries[kSmartReplySectors][5];
};

// An extended command data structure (18 bytes).
struct SmartExtendedCommand {
    bool empty = true;
    std::uint8_t deviceControl = 0;
    std::uint16_t features = 0;     // bytes +2, +1
    std::uint16_t sectorCount = 0;  // bytes +3, +4 in this order
    std::uint64_t lba = 0;          // bytes +10 down to +5
    std::uint8_t device = 0, command = 0;
    std::uint32_t timestampMs = 0;
};

// An extended error data structure (34 bytes).
struct SmartExtendedError {
    bool empty = true;
    std::uint8_t error = 0;
    std::uint16_t sectorCount = 0;  // bytes +2, +3 in this order
    std::uint64_t lba = 0;          // bytes +9 down to +4
    std::uint8_t device = 0, status = 0;
    std::uint8_t extendedInfo[19] = {};
    std::uint8_t state = 0;  // bits 3:0 of byte +31
    std::uint16_t lifeHours = 0;
};

struct SmartExtendedErrorEntry {
    SmartExtendedCommand commands[5];
    SmartExtendedError error;
};

// Four entries in each of the 16 sectors; entry e of sector n is structure 4 × n + e + 1.
struct SmartExtendedErrorLog {
    bool valid = false;
    std::uint8_t version = 0;
    std::uint16_t index = 0;
    std::uint16_t errorCount = 0;
    SmartExtendedErrorEntry entries[kSmartReplySectors][4];
};

struct SmartSelfTest {
    bool empty = true;
    std::uint8_t lbaLow = 0;
    std::uint8_t status = 0;  // the self-test execution status, bits 7:4 of byte +1 (3:0: percent left)
    std::uint16_t lifeHours = 0;
    std::uint8_t checkpoint = 0;
    std::uint64_t failingLba = 0;  // 32 bits in the log, 48 in the extended log
};

struct SmartSelfTestLog {
    bool valid = false;
    std::uint16_t version = 0;
    std::uint8_t index = 0;
    SmartSelfTest descriptors[21];
};

struct SmartExtendedSelfTestLog {
    bool valid = false;
    std::uint8_t version = 0;
    std::uint16_t index = 0;
    SmartSelfTest descriptors[19];
};

struct SmartAttribute {
    std::uint8_t id = 0;
    std::uint16_t flags = 0;  // the text report does not show them
    std::uint8_t current = 0;
    std::uint8_t worst = 0;   // nor the worst value
    std::uint8_t threshold = 0;
    std::uint8_t raw[6] = {};
};

struct SmartAttributes {
    bool valid = false;
    std::uint16_t version = 0;
    SmartAttribute entries[30];
};

void decodeLogDirectory(const unsigned char* page, std::size_t length, SmartLogDirectory* out);
void decodeSummaryErrorLog(const unsigned char* page, std::size_t length, SmartSummaryErrorLog* out);
void decodeSelfTestLog(const unsigned char* page, std::size_t length, SmartSelfTestLog* out);
void decodeComprehensiveErrorLog(const unsigned char* page, std::size_t length,
                                 SmartComprehensiveErrorLog* out);
void decodeExtendedErrorLog(const unsigned char* page, std::size_t length, SmartExtendedErrorLog* out);
void decodeExtendedSelfTestLog(const unsigned char* page, std::size_t length, SmartExtendedSelfTestLog* out);
void decodeAttributes(const unsigned char* page, std::size_t length, SmartAttributes* out);
