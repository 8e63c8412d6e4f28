/*
 * Turns decoded SMART pages into the report's fixed-layout text. Each public format function first
 * checks the page's valid flag and returns its one "Device reports no ..." line when it is false;
 * otherwise it appends a title block built by title() and then the page's lines. The many register
 * lines go through hexLine and numberLine. The error logs share commandLines, errorLines,
 * extendedInfoLines and stateAndHoursLines, and both self-test logs share selfTestLines. The name,
 * raw value, assessment and status lookups are public so the JSON writer can reuse the same texts.
 */
#include "maintenance/smart_format.h"

#include "channel/le_bytes.h"
#include "maintenance/text_append.h"

namespace {

// One row of the attribute name table; every name is padded with spaces to the same width so the
// attribute lines stay aligned.
struct AttributeName {
    std::uint8_t id;
    const char* name;
};

// Only the ids listed here get a name; smartAttributeName returns nullptr for any other id, for
// example 191, and formatAttributes then leaves that attribute out of the text report.
constexpr AttributeName kAttributeNames[] = {
    {1, "Raw Read Error Rate   "},   {2, "Throughput Performance"},   {3, "Spinup Time           "},
    {4, "Spinup Count          "},   {5, "Reallocation Count    "},   {6, "Read Margin           "},
    {7, "Seek Error Rate       "},   {8, "Seek Time Performance "},   {9, "Poweron Time (Hours)  "},
    {10, "Spin Retry Count      "},  {11, "Calibration Retries   "},  {12, "Power Cycle Count     "},
    {187, "Reported Uncorrect    "}, {189, "High Fly Writes       "}, {190, "Airflow Temperature   "},
    {192, "Emergency Retracts    "}, {193, "Load/Unload Cycles    "}, {194, "Temperature Celsius   "},
    {195, "Recovered ECC Errors  "}, {196, "Reallocation Events   "}, {197, "Pending Sectors       "},
    {198, "Uncorrectable Reads   "}, {199, "CRC Errors            "}, {200, "Write Error Rate      "},
    {201, "Off Track Errors      "}, {202, "DAM Error Rate        "}, {203, "ECC Error Rate        "},
    {204, "Soft ECC Corrections  "}, {205, "Thermal Asperity Rate "}, {207, "Spin High Current     "},
};

// A decoded byte value and the text printed for it, shared by the self-test status and device
// state tables.
struct StatusText {
    std::uint8_t value;
    const char* text;
};

// Keyed by the status after it was taken from bits 7:4; values 9 to 14 have no row and print as
// UNKNOWN.
constexpr StatusText kSelfTestStatus[] = {
    {0, "NO ERROR OR NOT RUN"},
    {1, "ABORTED BY HOST"},
    {2, "INTERRUPTED BY HOST RESET"},
    {3, "TEST NOT COMPLETED, FATAL ERROR"},
    {4, "TEST COMPLETED, FAILURE, ELEMENT UNKNOWN"},
    {5, "TEST COMPLETED, FAILURE, ELECTRICAL ELEMENT"},
    {6, "TEST COMPLETED, FAILURE, SERVO ELEMENT"},
    {7, "TEST COMPLETED, FAILURE, READ ELEMENT"},
    {8, "TEST COMPLETED, FAILURE, HANDLING DAMAGE"},
    {15, "TEST IN PROGRESS"},
};

// Keyed by the state from bits 3:0; 0 and anything above 4 print as UNKNOWN.
constexpr StatusText kDeviceStates[] = {
    {1, "SLEEP"}, {2, "STANDBY"}, {3, "ACTIVE/IDLE, BSY 0"}, {4, "EXECUTING SMART TEST"}};

// A linear search over a small table; taking the array by reference lets the template get its
// length from the type.
template <std::size_t N>
const char* lookup(const StatusText (&table)[N], std::uint8_t value) {
    for (const StatusText& entry : table)
        if (entry.value == value) return entry.text;
    // A value with no row, such as status 9, gives this text instead of null, so callers can
    // append the result without a check.
    return "UNKNOWN";
}

// Attribute ids whose raw value smartRawValueText splits into words instead of printing it as one
// number; 194 also reverses the direction of smartAssessment's threshold test.
constexpr std::uint8_t kSpinUpTime = 3;
constexpr std::uint8_t kTemperature = 194;

// One register line: the label, "0x" and the value in `digits` hexadecimal digits, then the tail. The logs
// print thousands of these, so they are built without printf.
void hexLine(std::string& text, const char* label, std::uint64_t value, int digits, const char* tail = "\n") {
    text += label;
    text += "0x";
    appendHex(text, value, digits);
    text += tail;
}

// A line with one decimal number between two texts.
void numberLine(std::string& text, const char* before, std::uint64_t value, const char* after) {
    text += before;
    appendDecimal(text, value);
    text += after;
}

// Each error log entry holds five command structures. An empty one prints as a single EMPTY line,
// a full one as its eight registers in 2 digits and its millisecond timestamp in 8.
void commandLines(std::string& text, const SmartCommand (&commands)[5]) {
    for (int i = 0; i < 5; ++i) {
        const SmartCommand& c = commands[i];
        if (c.empty) {
            numberLine(text, "   . Command Data Structure ", i + 1, " - EMPTY\n");
            continue;
        }
        numberLine(text, "   . Command Data Structure ", i + 1, "\n");
        hexLine(text, "     > Device Control Reg: ", c.deviceControl, 2);
        hexLine(text, "     > Features Reg:       ", c.features, 2);
        hexLine(text, "     > Sector Count Reg:   ", c.sectorCount, 2);
        hexLine(text, "     > LBA_Low Reg:        ", c.lbaLow, 2);
        hexLine(text, "     > LBA_Mid Reg:        ", c.lbaMid, 2);
        hexLine(text, "     > LBA_High Reg:       ", c.lbaHigh, 2);
        hexLine(text, "     > Device Reg:         ", c.device, 2);
        hexLine(text, "     > Command Reg:        ", c.command, 2);
        hexLine(text, "     > Life Timestamp:     ", c.timestampMs, 8, " (msec)\n");
    }
}

// Prints the 19 bytes as one run of hex pairs, starting a continuation line after the 8th and 16th
// byte, so the rows hold 8, 8 and 3 bytes. The last row has no newline because stateAndHoursLines
// begins with one.
void extendedInfoLines(std::string& text, const std::uint8_t (&info)[19]) {
    text += "     > Extended Err Info:  0x";
    for (int i = 0; i < 19; ++i) {
        appendHex(text, info[i], 2);
        if ((i + 1) % 8 == 0) text += "\n     >                     0x";
    }
}

// The device state and life timestamp lines that end every error data structure.
void stateAndHoursLines(std::string& text, std::uint8_t state, std::uint16_t lifeHours) {
    text += "\n     > Device State:       ";
    text += deviceStateText(state);
    text += '\n';
    hexLine(text, "     > Life Timestamp:     ", lifeHours, 4, " (hours)\n");
}

// The error data structure of the summary (blank line after the timestamp) and the comprehensive log.
void errorLines(std::string& text, const SmartError& e, int number, const char* rule, bool blankAfter) {
    // An empty error structure is a single line with no rules, no register lines and no trailing
    // blank line.
    if (e.empty) {
        text += "   . Error Data Structure - EMPTY !!!\n";
        return;
    }
    // The rule goes both above and below the numbered heading, framing it.
    text += rule;
    numberLine(text, "   . Error Data Structure ", static_cast<std::uint64_t>(number), "\n");
    text += rule;
    hexLine(text, "     > Error Reg:          ", e.error, 2);
    hexLine(text, "     > Sector Count Reg:   ", e.sectorCount, 2);
    hexLine(text, "     > LBA_Low Reg:        ", e.lbaLow, 2);
    hexLine(text, "     > LBA_Mid Reg:        ", e.lbaMid, 2);
    hexLine(text, "     > LBA_High Reg:       ", e.lbaHigh, 2);
    hexLine(text, "     > Device Reg:         ", e.device, 2);
    hexLine(text, "     > Status Reg:         ", e.status, 2);
    extendedInfoLines(text, e.extendedInfo);
    stateAndHoursLines(text, e.state, e.lifeHours);
    if (blankAfter) text += "\n";
}

// A self-test descriptor's lines; the failing LBA has 8 digits in the log, 12 in the extended log.
void selfTestLines(std::string& text, const SmartSelfTest& d, int lbaDigits) {
    hexLine(text, "   > LBA Low Reg:        ", d.lbaLow, 2);
    text += "   > Self-Test Status:   ";
    text += selfTestStatusText(d.status);
    text += '\n';
    hexLine(text, "   > Life Timestamp:     ", d.lifeHours, 4, " (hours)\n");
    hexLine(text, "   > Checkpoint Byte:    ", d.checkpoint, 2);
    hexLine(text, "   > Failing LBA:        ", d.failingLba, lbaDigits);
}

// Each rule string begins with a newline, so the block is a blank line, the rule, the title with
// its version, and the rule again. For version 1 and the directory's rule this gives a blank line,
// the rule, "SMART LOG DIRECTORY:  Version 1", then the rule.
void title(std::string& text, const char* rule, const char* format, unsigned version) {
    text += rule;
    appendFormat(text, format, version);
    text += rule + 1;  // the rule without its leading blank line
}

}  // namespace

const char* selfTestStatusText(std::uint8_t status) {
    return lookup(kSelfTestStatus, status);
}

const char* deviceStateText(std::uint8_t state) {
    return lookup(kDeviceStates, state);
}

// Returns the padded 22-character name, or nullptr for an id missing from the table.
const char* smartAttributeName(std::uint8_t id) {
    for (const AttributeName& entry : kAttributeNames)
        if (entry.id == id) return entry.name;
    return nullptr;
}

// Reads the six raw bytes as three 16-bit words: w0 from bytes 0-1, w1 from 2-3 and w2 from 4-5.
// Only the spin-up time and temperature ids use these words; any other id prints the whole
// six-byte raw field as one decimal number followed by a space.
std::string smartRawValueText(const SmartAttribute& a) {
    const LeReader raw(a.raw, sizeof a.raw);
    const unsigned w0 = raw.u16(0);
    const unsigned w1 = raw.u16(2);
    const unsigned w2 = raw.u16(4);
    std::string text;
    // Spin-up time prints w0 alone, or with w1 as the average when w1 is non-zero: w0 = 4000 and
    // w1 = 3900 gives "4000 (Average 3900)".
    if (a.id == kSpinUpTime) {
        if (w1 != 0)
            appendFormat(text, "%d (Average %d)", w0, w1);
        else
            appendFormat(text, "%d", w0);
        return text;
    }
    // Temperature prints w0 as the reading; when w1 and w2 are both zero nothing follows it.
    if (a.id == kTemperature) {
        appendFormat(text, "%u", w0);
        if (w1 == 0 && w2 == 0) return text;
        // 65535 marks that no bounds were found, so the range test below fails for any reading
        // below 65535 and the raw bytes are printed instead.
        unsigned lo = 65535, hi = 65535;
        // Two layouts are tried for the lifetime bounds: the words w1 and w2 when byte 3 is zero,
        // or the single bytes 2 and 3 when w2 is zero. For example w0 = 35, w1 = 20 and w2 = 45
        // with byte 3 zero gives "35 (Lifetime Min/Max 20/45)".
        if (a.raw[3] == 0) {
            lo = w1;
            hi = w2;
        } else if (w2 == 0) {
            lo = a.raw[2];
            hi = a.raw[3];
        }
        // The bounds may come in either order; the swap makes lo the smaller one.
        if (lo > hi) std::swap(lo, hi);
        // Bounds that do not contain the current reading are not shown as a min/max pair; bytes 5
        // down to 2 are printed one by one instead.
        if (lo <= w0 && w0 <= hi)
            appendFormat(text, " (Lifetime Min/Max %u/%u)", lo, hi);
        else
            appendFormat(text, " (%u %u %u %u)", a.raw[5], a.raw[4], a.raw[3], a.raw[2]);
        return text;
    }
    // The trailing space is part of the text; the JSON writer trims it.
    appendFormat(text, "%llu ", static_cast<unsigned long long>(raw.number(0, sizeof a.raw)));
    return text;
}

// A zero threshold never fails. Otherwise a normal attribute must stay strictly above its
// threshold, so a current value of 36 against a threshold of 36 prints the warning.
const char* smartAssessment(const SmartAttribute& a) {
    if (a.threshold == 0) return "Always Passing ";
    if (a.id == kTemperature) {
        // The temperature counts downwards from its threshold: a negative reading is taken as its size.
        const std::uint8_t value =
            (a.current & 0x80) != 0 ? static_cast<std::uint8_t>(0 - a.current) : a.current;
        // For temperature the test is reversed: the value must stay strictly below the threshold.
        // A current byte of 0xF0 is taken as 16, which is normal against a threshold of 20.
        return value < a.threshold ? "Value is Normal" : "WARNING - THRESHOLD CROSSED!";
    }
    return a.current > a.threshold ? "Value is Normal" : "WARNING - THRESHOLD CROSSED!";
}

std::string formatLogDirectory(const SmartLogDirectory& log) {
    // A page whose valid flag is false yields only its one-line message, with no title block;
    // every format function starts this way.
    if (!log.valid) return "Device reports no SMART Log Directory, or not supported.\n";
    std::string text;
    title(text, "\n==============================\n", "SMART LOG DIRECTORY:  Version %d\n", log.version);
    // %02d pads each sector count to two digits, so 1 prints as "01".
    appendFormat(text, "   - (Log 1) Summary Error Log Size:                %02d (sectors)\n",
                 log.summaryErrorSectors);
    appendFormat(text, "   - (Log 2) Self-Test Log Size:                    %02d (sectors)\n",
                 log.selfTestSectors);
    appendFormat(text, "   - (Log 3) Comprehensive Error Log Size:          %02d (sectors)\n",
                 log.comprehensiveErrorSectors);
    appendFormat(text, "   - (Log 4) Extended Comprehensive Error Log Size: %02d (sectors)\n",
                 log.extendedErrorSectors);
    appendFormat(text, "   - (Log 5) Extended Self-Test Log Size:           %02d (sectors)\n",
                 log.extendedSelfTestSectors);
    return text;
}

std::string formatSummaryErrorLog(const SmartSummaryErrorLog& log) {
    if (!log.valid) return "Device reports no Summary SMART Error log, or not supported.\n";
    std::string text;
    title(text, "\n==============================\n", "SUMMARY ERROR LOG:  Version %d\n", log.version);
    appendFormat(text, " - Error Log Index:         %d\n", log.index);
    appendFormat(text, " - Device Error Count:      %d\n", log.errorCount);
    // The summary log has five entry structures, each printed even when empty, with a blank line
    // after each filled error structure.
    for (int e = 0; e < 5; ++e) {
        appendFormat(text, " - Error Log Entry Structure %d\n", e + 1);
        commandLines(text, log.entries[e].commands);
        errorLines(text, log.entries[e].error, e + 1, "   =========================\n", true);
    }
    return text;
}

std::string formatSelfTestLog(const SmartSelfTestLog& log) {
    if (!log.valid) return "Device reports no SMART Self-Test log, or not supported.\n";
    std::string text;
    title(text, "\n==============================\n", "SELF-TEST LOG:  Version %d\n", log.version);
    appendFormat(text, " - Current Log Index:        %d\n", log.index);
    // The self-test log has 21 descriptors; an empty one is a single EMPTY line.
    for (int d = 0; d < 21; ++d) {
        if (log.descriptors[d].empty) {
            numberLine(text, " - Self-Test Log Descriptor ", d + 1, " - EMPTY\n");
            continue;
        }
        numberLine(text, " - Self-Test Log Descriptor ", d + 1, "\n");
        selfTestLines(text, log.descriptors[d], 8);
    }
    return text;
}

std::string formatComprehensiveErrorLog(const SmartComprehensiveErrorLog& log) {
    if (!log.valid) return "Device reports no Comprehensive SMART Error log, or not supported.\n";
    std::string text;
    title(text, "\n=====================================\n", "COMPREHENSIVE ERROR LOG:  Version %d\n",
          log.version);
    appendFormat(text, " - Error Log Index:              %d\n", log.index);
    appendFormat(text, " - Device Error Count:           %d\n", log.errorCount);
    for (int n = 0; n < kSmartReplySectors; ++n) {
        for (int e = 0; e < 5; ++e) {
            const SmartErrorEntry& entry = log.entries[n][e];
            // Entries are numbered across sectors as 5n + e + 1, so entry 2 of sector 2 is
            // structure 7. The number is compared with log.index only after the entry is printed:
            // with index 7, printing ends after structure 7 if its error is filled, or after the
            // next filled one otherwise.
            const int number = 5 * n + e + 1;
            numberLine(text, " - SECTOR ", n + 1, ": Error Log Entry Structure ");
            numberLine(text, "", e + 1, "\n");
            commandLines(text, entry.commands);
            // This log prints no blank line after each error structure.
            errorLines(text, entry.error, number, "   ==========================\n", false);
            // The log index names the newest entry: nothing after it is of interest.
            if (!entry.error.empty && number >= log.index) return text;
        }
    }
    return text;
}

// The same walk as the comprehensive log, but with four entries per sector, numbered 4n + e + 1,
// and wider registers: features and sector count in 4 digits and the LBA as one 12-digit value.
std::string formatExtendedErrorLog(const SmartExtendedErrorLog& log) {
    if (!log.valid) return "Device reports no Extended Comprehensive SMART Error log, or not supported.\n";
    std::string text;
    title(text, "\n==============================================\n",
          "EXTENDED COMPREHENSIVE ERROR LOG:  Version %d\n", log.version);
    appendFormat(text, " - Error Log Index:         %d\n", log.index);
    appendFormat(text, " - Device Error Count:      %d\n", log.errorCount);
    for (int n = 0; n < kSmartReplySectors; ++n) {
        for (int e = 0; e < 4; ++e) {
            const SmartExtendedErrorEntry& entry = log.entries[n][e];
            const int number = 4 * n + e + 1;
            numberLine(text, " - SECTOR ", n + 1, ": Extended Error Log Entry Structure ");
            numberLine(text, "", e + 1, "\n");
            for (int i = 0; i < 5; ++i) {
                const SmartExtendedCommand& c = entry.commands[i];
                if (c.empty) {
                    numberLine(text, "   . Extended Command Data Structure ", i + 1, " - EMPTY\n");
                    continue;
                }
                numberLine(text, "   . Extended Command Data Structure ", i + 1, "\n");
                hexLine(text, "     > Device Control Reg: ", c.deviceControl, 2);
                hexLine(text, "     > Features Reg:       ", c.features, 4);
                hexLine(text, "     > Sector Count Reg:   ", c.sectorCount, 4);
                hexLine(text, "     > LBA:                ", c.lba, 12);
                hexLine(text, "     > Device Reg:         ", c.device, 2);
                hexLine(text, "     > Command Reg:        ", c.command, 2);
                hexLine(text, "     > Life Timestamp:     ", c.timestampMs, 8, " (msec)\n");
            }
            const SmartExtendedError& x = entry.error;
            // An empty error structure skips the index test below, so printing stops only after a
            // filled structure whose number reaches log.index.
            if (x.empty) {
                text += "   . Extended Error Data Structure - EMPTY !!!\n";
                continue;
            }
            text += "   ===================================\n";
            numberLine(text, "   . Extended Error Data Structure ", static_cast<std::uint64_t>(number), "\n");
            text += "   ===================================\n";
            hexLine(text, "     > Error Reg:          ", x.error, 2);
            hexLine(text, "     > Sector Count Reg:   ", x.sectorCount, 4);
            hexLine(text, "     > LBA:                ", x.lba, 12);
            hexLine(text, "     > Device Reg:         ", x.device, 2);
            hexLine(text, "     > Status Reg:         ", x.status, 2);
            extendedInfoLines(text, x.extendedInfo);
            stateAndHoursLines(text, x.state, x.lifeHours);
            // With an index of 0, printing ends after the first filled error structure.
            if (number >= log.index) return text;
        }
    }
    return text;
}

std::string formatExtendedSelfTestLog(const SmartExtendedSelfTestLog& log) {
    if (!log.valid) return "Device reports no SMART Extended Self-Test log, or not supported.\n";
    std::string text;
    title(text, "\n=====================================\n", "EXTENDED SELF-TEST LOG:  Version %d\n",
          log.version);
    appendFormat(text, " - Current Log Index:           %d\n", log.index);
    // This log has 19 descriptors instead of 21, and each failing LBA is printed with 12 digits.
    for (int d = 0; d < 19; ++d) {
        if (log.descriptors[d].empty) {
            numberLine(text, " - Extended Self-Test Log Descriptor ", d + 1, " - EMPTY\n");
            continue;
        }
        numberLine(text, " - Extended Self-Test Log Descriptor ", d + 1, "\n");
        selfTestLines(text, log.descriptors[d], 12);
    }
    return text;
}

// Attributes with id 0 or an id missing from kAttributeNames are left out of the text, while the
// JSON report keeps the unnamed ones.
std::string formatAttributes(const SmartAttributes& attributes) {
    if (!attributes.valid) return "Device reports no SMART Attribute values, or not supported.\n";
    std::string text;
    title(text, "\n===============================\n", "SMART ATTRIBUTES:  Version %d\n", attributes.version);
    for (const SmartAttribute& a : attributes.entries) {
        const char* name = smartAttributeName(a.id);
        if (a.id == 0 || name == nullptr) continue;
        // Each attribute is one line: the id and padded name, the threshold and current value in
        // three digits, the assessment, and the raw value text.
        appendFormat(text, " - Attribute ID:      0x%02x (%s), ", a.id, name);
        appendFormat(text, "     Threshold Value: %03d, ", a.threshold);
        appendFormat(text, "     Current Value: %03d (%s),", a.current, smartAssessment(a));
        appendFormat(text, "     Raw Value: %s\n", smartRawValueText(a).c_str());
    }
    return text;
}
