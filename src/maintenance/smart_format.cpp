#include "maintenance/smart_format.h"

#include "channel/le_bytes.h"
#include "maintenance/text_append.h"

namespace {

struct AttributeName {
    std::uint8_t id;
    const char* name;
};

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

struct StatusText {
    std::uint8_t value;
    const char* text;
};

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

constexpr StatusText kDeviceStates[] = {
    {1, "SLEEP"}, {2, "STANDBY"}, {3, "ACTIVE/IDLE, BSY 0"}, {4, "EXECUTING SMART TEST"}};

template <std::size_t N>
const char* lookup(const StatusText (&table)[N], std::uint8_t value) {
    for (const StatusText& entry : table)
        if (entry.value == value) return entry.text;
    return "UNKNOWN";
}

constexpr std::uint8_t kSpinUpTime = 3;
constexpr std::uint8_t kTemperature = 194;

void commandLines(std::string& text, const SmartCommand (&commands)[5]) {
    for (int i = 0; i < 5; ++i) {
        const SmartCommand& c = commands[i];
        if (c.empty) {
            appendFormat(text, "   . Command Data Structure %d - EMPTY\n", i + 1);
            continue;
        }
        appendFormat(text, "   . Command Data Structure %d\n", i + 1);
        appendFormat(text, "     > Device Control Reg: 0x%02x\n", c.deviceControl);
        appendFormat(text, "     > Features Reg:       0x%02x\n", c.features);
        appendFormat(text, "     > Sector Count Reg:   0x%02x\n", c.sectorCount);
        appendFormat(text, "     > LBA_Low Reg:        0x%02x\n", c.lbaLow);
        appendFormat(text, "     > LBA_Mid Reg:        0x%02x\n", c.lbaMid);
        appendFormat(text, "     > LBA_High Reg:       0x%02x\n", c.lbaHigh);
        appendFormat(text, "     > Device Reg:         0x%02x\n", c.device);
        appendFormat(text, "     > Command Reg:        0x%02x\n", c.command);
        appendFormat(text, "     > Life Timestamp:     0x%08x (msec)\n", c.timestampMs);
    }
}

void extendedInfoLines(std::string& text, const std::uint8_t (&info)[19]) {
    text += "     > Extended Err Info:  0x";
    for (int i = 0; i < 19; ++i) {
        appendFormat(text, "%02x", info[i]);
        if ((i + 1) % 8 == 0) text += "\n     >                     0x";
    }
}

// The error data structure of the summary (blank line after the timestamp) and the comprehensive log.
void errorLines(std::string& text, const SmartError& e, int number, const char* rule, bool blankAfter) {
    if (e.empty) {
        text += "   . Error Data Structure - EMPTY !!!\n";
        return;
    }
    text += rule;
    appendFormat(text, "   . Error Data Structure %d\n", number);
    text += rule;
    appendFormat(text, "     > Error Reg:          0x%02x\n", e.error);
    appendFormat(text, "     > Sector Count Reg:   0x%02x\n", e.sectorCount);
    appendFormat(text, "     > LBA_Low Reg:        0x%02x\n", e.lbaLow);
    appendFormat(text, "     > LBA_Mid Reg:        0x%02x\n", e.lbaMid);
    appendFormat(text, "     > LBA_High Reg:       0x%02x\n", e.lbaHigh);
    appendFormat(text, "     > Device Reg:         0x%02x\n", e.device);
    appendFormat(text, "     > Status Reg:         0x%02x\n", e.status);
    extendedInfoLines(text, e.extendedInfo);
    appendFormat(text, "\n     > Device State:       %s\n", deviceStateText(e.state));
    appendFormat(text, "     > Life Timestamp:     0x%04x (hours)\n", e.lifeHours);
    if (blankAfter) text += "\n";
}

void selfTestLines(std::string& text, const SmartSelfTest& d, const char* lbaFormat) {
    appendFormat(text, "   > LBA Low Reg:        0x%02x\n", d.lbaLow);
    appendFormat(text, "   > Self-Test Status:   %s\n", selfTestStatusText(d.status));
    appendFormat(text, "   > Life Timestamp:     0x%04x (hours)\n", d.lifeHours);
    appendFormat(text, "   > Checkpoint Byte:    0x%02x\n", d.checkpoint);
    appendFormat(text, lbaFormat, static_cast<unsigned long long>(d.failingLba));
}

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

const char* smartAttributeName(std::uint8_t id) {
    for (const AttributeName& entry : kAttributeNames)
        if (entry.id == id) return entry.name;
    return nullptr;
}

std::string smartRawValueText(const SmartAttribute& a) {
    const LeReader raw(a.raw, sizeof a.raw);
    const unsigned w0 = raw.u16(0);
    const unsigned w1 = raw.u16(2);
    const unsigned w2 = raw.u16(4);
    std::string text;
    if (a.id == kSpinUpTime) {
        if (w1 != 0)
            appendFormat(text, "%d (Average %d)", w0, w1);
        else
            appendFormat(text, "%d", w0);
        return text;
    }
    if (a.id == kTemperature) {
        appendFormat(text, "%u", w0);
        if (w1 == 0 && w2 == 0) return text;
        unsigned lo = 65535, hi = 65535;
        if (a.raw[3] == 0) {
            lo = w1;
            hi = w2;
        } else if (w2 == 0) {
            lo = a.raw[2];
            hi = a.raw[3];
        }
        if (lo > hi) std::swap(lo, hi);
        if (lo <= w0 && w0 <= hi)
            appendFormat(text, " (Lifetime Min/Max %u/%u)", lo, hi);
        else
            appendFormat(text, " (%u %u %u %u)", a.raw[5], a.raw[4], a.raw[3], a.raw[2]);
        return text;
    }
    appendFormat(text, "%llu ", static_cast<unsigned long long>(raw.number(0, sizeof a.raw)));
    return text;
}

const char* smartAssessment(const SmartAttribute& a) {
    if (a.threshold == 0) return "Always Passing ";
    if (a.id == kTemperature) {
        // The temperature counts downwards from its threshold: a negative reading is taken as its size.
        const std::uint8_t value =
            (a.current & 0x80) != 0 ? static_cast<std::uint8_t>(0 - a.current) : a.current;
        return value < a.threshold ? "Value is Normal" : "WARNING - THRESHOLD CROSSED!";
    }
    return a.current > a.threshold ? "Value is Normal" : "WARNING - THRESHOLD CROSSED!";
}

std::string formatLogDirectory(const SmartLogDirectory& log) {
    if (!log.valid) return "Device reports no SMART Log Directory, or not supported.\n";
    std::string text;
    title(text, "\n==============================\n", "SMART LOG DIRECTORY:  Version %d\n", log.version);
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
    for (int d = 0; d < 21; ++d) {
        if (log.descriptors[d].empty) {
            appendFormat(text, " - Self-Test Log Descriptor %d - EMPTY\n", d + 1);
            continue;
        }
        appendFormat(text, " - Self-Test Log Descriptor %d\n", d + 1);
        selfTestLines(text, log.descriptors[d], "   > Failing LBA:        0x%08llx\n");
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
            const int number = 5 * n + e + 1;
            appendFormat(text, " - SECTOR %d: Error Log Entry Structure %d\n", n + 1, e + 1);
            commandLines(text, entry.commands);
            errorLines(text, entry.error, number, "   ==========================\n", false);
            // The log index names the newest entry: nothing after it is of interest.
            if (!entry.error.empty && number >= log.index) return text;
        }
    }
    return text;
}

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
            appendFormat(text, " - SECTOR %d: Extended Error Log Entry Structure %d\n", n + 1, e + 1);
            for (int i = 0; i < 5; ++i) {
                const SmartExtendedCommand& c = entry.commands[i];
                if (c.empty) {
                    appendFormat(text, "   . Extended Command Data Structure %d - EMPTY\n", i + 1);
                    continue;
                }
                appendFormat(text, "   . Extended Command Data Structure %d\n", i + 1);
                appendFormat(text, "     > Device Control Reg: 0x%02x\n", c.deviceControl);
                appendFormat(text, "     > Features Reg:       0x%04x\n", c.features);
                appendFormat(text, "     > Sector Count Reg:   0x%04x\n", c.sectorCount);
                appendFormat(text, "     > LBA:                0x%012llx\n",
                             static_cast<unsigned long long>(c.lba));
                appendFormat(text, "     > Device Reg:         0x%02x\n", c.device);
                appendFormat(text, "     > Command Reg:        0x%02x\n", c.command);
                appendFormat(text, "     > Life Timestamp:     0x%08x (msec)\n", c.timestampMs);
            }
            const SmartExtendedError& x = entry.error;
            if (x.empty) {
                text += "   . Extended Error Data Structure - EMPTY !!!\n";
                continue;
            }
            text += "   ===================================\n";
            appendFormat(text, "   . Extended Error Data Structure %d\n", number);
            text += "   ===================================\n";
            appendFormat(text, "     > Error Reg:          0x%02x\n", x.error);
            appendFormat(text, "     > Sector Count Reg:   0x%04x\n", x.sectorCount);
            appendFormat(text, "     > LBA:                0x%012llx\n",
                         static_cast<unsigned long long>(x.lba));
            appendFormat(text, "     > Device Reg:         0x%02x\n", x.device);
            appendFormat(text, "     > Status Reg:         0x%02x\n", x.status);
            extendedInfoLines(text, x.extendedInfo);
            appendFormat(text, "\n     > Device State:       %s\n", deviceStateText(x.state));
            appendFormat(text, "     > Life Timestamp:     0x%04x (hours)\n", x.lifeHours);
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
    for (int d = 0; d < 19; ++d) {
        if (log.descriptors[d].empty) {
            appendFormat(text, " - Extended Self-Test Log Descriptor %d - EMPTY\n", d + 1);
            continue;
        }
        appendFormat(text, " - Extended Self-Test Log Descriptor %d\n", d + 1);
        selfTestLines(text, log.descriptors[d], "   > Failing LBA:        0x%012llx\n");
    }
    return text;
}

std::string formatAttributes(const SmartAttributes& attributes) {
    if (!attributes.valid) return "Device reports no SMART Attribute values, or not supported.\n";
    std::string text;
    title(text, "\n===============================\n", "SMART ATTRIBUTES:  Version %d\n", attributes.version);
    for (const SmartAttribute& a : attributes.entries) {
        const char* name = smartAttributeName(a.id);
        if (a.id == 0 || name == nullptr) continue;
        appendFormat(text, " - Attribute ID:      0x%02x (%s), ", a.id, name);
        appendFormat(text, "     Threshold Value: %03d, ", a.threshold);
        appendFormat(text, "     Current Value: %03d (%s),", a.current, smartAssessment(a));
        appendFormat(text, "     Raw Value: %s\n", smartRawValueText(a).c_str());
    }
    return text;
}
