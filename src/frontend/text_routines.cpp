/*
 * Turns raw numbers and driver strings from the snapshot into display text. Port and feature bits
 * are tested in a fixed priority order, so a value with several bits set yields one name. The disk
 * type and state routines pass every other string through unchanged. displayText masks control
 * bytes in a copy of its input.
 */
#include "frontend/text_routines.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kPortSpeed1_5 = 0x1;
constexpr std::uint32_t kPortSpeed3 = 0x2;
constexpr std::uint32_t kPortSpeed6 = 0x4;
constexpr std::uint32_t kPortSata = 0x100;
constexpr std::uint32_t kPortSataNcq = 0x200;
constexpr std::uint32_t kPortSataSsd = 0x800;
constexpr std::uint32_t kPortExternal = 0x1000;
constexpr std::uint32_t kPort4kNative = 0x8000;
constexpr std::uint32_t kPortSas = 0x10000;

constexpr std::uint32_t kFeatureSmartPoll = 1u << 2;
constexpr std::uint32_t kFeatureWriteBack = 1u << 22;
constexpr std::uint32_t kFeatureReadCache = 1u << 24;

// SAS is tested first and ignores the external bit. Among the SATA forms, NCQ beats SSD and SSD
// beats plain SATA, so 0x200|0x800|0x100 gives "SATA-II/NCQ".
const char* portKind(std::uint32_t portType) {
    const bool external = (portType & kPortExternal) != 0;
    if (portType & kPortSas) return "SAS";
    if (portType & kPortSataNcq) return external ? "eSATA-II/NCQ" : "SATA-II/NCQ";
    if (portType & kPortSataSsd) return external ? "eSATA/SSD" : "SATA/SSD";
    if (portType & kPortSata) return external ? "eSATA" : "SATA";
    return "";
}

}  // namespace

std::string sizeText(std::uint64_t sectors) {
    if (sectors == 0 || sectors >= (std::uint64_t{1} << 63)) return "0.0MB";
    // Single precision throughout: it decides the last digit shown for very large sizes.
    const float megabytes = static_cast<float>(sectors) * 512.0f / 1000000.0f;
    char text[32];
    // The unit changes at exactly 1000. 1953125 sectors are 1000 MB and print "1.0GB". 1953124
    // sectors, 999.999488 MB, stay in MB and round to "1000.0MB".
    if (megabytes < 1000.0f) {
        std::snprintf(text, sizeof text, "%0.1fMB", static_cast<double>(megabytes));
    } else if (megabytes < 1000000.0f) {
        std::snprintf(text, sizeof text, "%0.1fGB", static_cast<double>(megabytes / 1000.0f));
    } else {
        std::snprintf(text, sizeof text, "%0.1fTB", static_cast<double>(megabytes / 1000000.0f));
    }
    return text;
}

std::string portTypeText(std::uint32_t portType) {
    std::string text = portKind(portType);
    if (portType & kPort4kNative) text += " 4KN";
    return text;
}

const char* speedText(std::uint32_t portType) {
    if (portType & kPortSpeed6) return "6Gb/sec";
    // 1.5 Gb/s is tested before 3 Gb/s, so bits 0x1 and 0x2 together give "1.5Gb/s".
    if (portType & kPortSpeed1_5) return "1.5Gb/s";
    if (portType & kPortSpeed3) return "3Gb/sec";
    return "";
}

const char* cacheText(std::uint32_t features) {
    const bool writeBack = (features & kFeatureWriteBack) != 0;
    const bool read = (features & kFeatureReadCache) != 0;
    if (read && writeBack) return "RW";
    if (read) return "R ";
    if (writeBack) return "W ";
    return "NC";
}

const char* smartPollText(std::uint32_t features) {
    return (features & kFeatureSmartPoll) ? " on  " : " off ";
}

const char* diskTypeText(const char* type) {
    return std::strcmp(type, "Unknown") == 0 ? "New" : type;
}

const char* diskStateText(const char* state) {
    return std::strcmp(state, "SMART_error") == 0 ? "SmartErr" : state;
}

std::string displayText(const char* driverText) {
    std::string shown = driverText;
    for (char& c : shown) {
        // The cast to unsigned char keeps bytes of 0x80 and above unchanged, instead of seeing
        // them as negative chars below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = kControlStandIn;
    }
    return shown;
}
