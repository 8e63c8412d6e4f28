/*
 * Builds the machine-readable SMART report as one JSON document through SmartJson, which wraps a
 * JsonWriter. The calls must come in a fixed order. The constructor opens the top object and its
 * "disks" array. Each disk is bracketed by beginDisk and endDisk, with any addReport, failedReport
 * or skipDisk calls between them. finish closes everything and returns the text. addReport decodes
 * the raw reply with the same page decoders the text report uses and writes the decoded fields as
 * plain numbers, taking from the text tables only the attribute names and the status and state
 * texts.
 */
#include "maintenance/smart_json.h"

#include <memory>
#include <string>

#include "maintenance/smart_format.h"
#include "maintenance/smart_pages.h"

namespace {

// Indexed by report number, so report 0 is "logDirectory" and report 6 is "attributes"; the order
// must match the cases of writeReportBody.
constexpr const char* kReportKinds[kSmartReportCount] = {
    "logDirectory", "summaryErrorLog",    "selfTestLog", "comprehensiveErrorLog",
    "extendedErrorLog", "extendedSelfTestLog", "attributes"};

// Each byte becomes one number in the array, in byte order.
void writeBytes(JsonWriter& json, const std::uint8_t* bytes, std::size_t count) {
    json.beginArray();
    for (std::size_t i = 0; i < count; ++i) json.number(static_cast<std::uint32_t>(bytes[i]));
    json.endArray();
}

// An empty command is written as null so the commands array keeps all five positions.
void writeCommand(JsonWriter& json, const SmartCommand& c) {
    if (c.empty) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("deviceControl").number(static_cast<std::uint32_t>(c.deviceControl));
    json.key("features").number(static_cast<std::uint32_t>(c.features));
    json.key("sectorCount").number(static_cast<std::uint32_t>(c.sectorCount));
    json.key("lbaLow").number(static_cast<std::uint32_t>(c.lbaLow));
    json.key("lbaMid").number(static_cast<std::uint32_t>(c.lbaMid));
    json.key("lbaHigh").number(static_cast<std::uint32_t>(c.lbaHigh));
    json.key("device").number(static_cast<std::uint32_t>(c.device));
    json.key("command").number(static_cast<std::uint32_t>(c.command));
    json.key("timestampMs").number(c.timestampMs);
    json.endObject();
}

// Follows the same null rule as writeCommand; the state is written as its text, such as "SLEEP",
// not as its number.
void writeError(JsonWriter& json, const SmartError& e) {
    if (e.empty) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("error").number(static_cast<std::uint32_t>(e.error));
    json.key("sectorCount").number(static_cast<std::uint32_t>(e.sectorCount));
    json.key("lbaLow").number(static_cast<std::uint32_t>(e.lbaLow));
    json.key("lbaMid").number(static_cast<std::uint32_t>(e.lbaMid));
    json.key("lbaHigh").number(static_cast<std::uint32_t>(e.lbaHigh));
    json.key("device").number(static_cast<std::uint32_t>(e.device));
    json.key("status").number(static_cast<std::uint32_t>(e.status));
    json.key("extendedInfo");
    writeBytes(json, e.extendedInfo, sizeof e.extendedInfo);
    json.key("state").string(deviceStateText(e.state));
    json.key("lifeHours").number(static_cast<std::uint32_t>(e.lifeHours));
    json.endObject();
}

// Extended commands carry the LBA as one 64-bit number instead of three register bytes.
void writeExtendedCommand(JsonWriter& json, const SmartExtendedCommand& c) {
    if (c.empty) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("deviceControl").number(static_cast<std::uint32_t>(c.deviceControl));
    json.key("features").number(static_cast<std::uint32_t>(c.features));
    json.key("sectorCount").number(static_cast<std::uint32_t>(c.sectorCount));
    json.key("lba").number(c.lba);
    json.key("device").number(static_cast<std::uint32_t>(c.device));
    json.key("command").number(static_cast<std::uint32_t>(c.command));
    json.key("timestampMs").number(c.timestampMs);
    json.endObject();
}

void writeExtendedError(JsonWriter& json, const SmartExtendedError& e) {
    if (e.empty) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("error").number(static_cast<std::uint32_t>(e.error));
    json.key("sectorCount").number(static_cast<std::uint32_t>(e.sectorCount));
    json.key("lba").number(e.lba);
    json.key("device").number(static_cast<std::uint32_t>(e.device));
    json.key("status").number(static_cast<std::uint32_t>(e.status));
    json.key("extendedInfo");
    writeBytes(json, e.extendedInfo, sizeof e.extendedInfo);
    json.key("state").string(deviceStateText(e.state));
    json.key("lifeHours").number(static_cast<std::uint32_t>(e.lifeHours));
    json.endObject();
}

// An error log entry that holds anything, with its structure number.
template <typename Entry, typename WriteCommand, typename WriteError>
void writeEntry(JsonWriter& json, int structure, const Entry& entry, WriteCommand writeCommandOf,
                WriteError writeErrorOf) {
    // An entry whose error and all commands are empty is left out, so "entries" holds only filled
    // structures and "structure" gives each one's position. Unlike the text log, writing does not
    // stop at the log index.
    bool any = !entry.error.empty;
    for (const auto& c : entry.commands) any = any || !c.empty;
    if (!any) return;
    json.beginObject();
    json.key("structure").number(static_cast<std::int64_t>(structure));
    json.key("commands").beginArray();
    for (const auto& c : entry.commands) writeCommandOf(json, c);
    json.endArray();
    json.key("error");
    writeErrorOf(json, entry.error);
    json.endObject();
}

// Empty descriptors are skipped while "descriptor" keeps the 1-based position, so a log with only
// descriptor 3 filled gives one object with descriptor 3.
void writeSelfTests(JsonWriter& json, const SmartSelfTest* descriptors, int count) {
    json.key("descriptors").beginArray();
    for (int i = 0; i < count; ++i) {
        const SmartSelfTest& d = descriptors[i];
        if (d.empty) continue;
        json.beginObject();
        json.key("descriptor").number(static_cast<std::int64_t>(i + 1));
        json.key("lbaLow").number(static_cast<std::uint32_t>(d.lbaLow));
        // The status number is written next to its text, so a reader does not need the lookup
        // table.
        json.key("status").number(static_cast<std::uint32_t>(d.status));
        json.key("statusText").string(selfTestStatusText(d.status));
        json.key("lifeHours").number(static_cast<std::uint32_t>(d.lifeHours));
        json.key("checkpoint").number(static_cast<std::uint32_t>(d.checkpoint));
        json.key("failingLba").number(d.failingLba);
        json.endObject();
    }
    json.endArray();
}

// Assembles the six raw bytes with byte 0 least significant: the bytes 10 02 00 00 00 00 give
// 0x0210, which is 528.
std::uint64_t rawValue(const SmartAttribute& a) {
    std::uint64_t value = 0;
    for (int i = 5; i >= 0; --i) value = value << 8 | a.raw[i];
    return value;
}

// Removes the trailing blanks the text report uses for alignment: the padded attribute names,
// "Always Passing " and the space after a plain raw number.
std::string trimmed(const char* text) {
    std::string name = text;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// Log is deduced from the decoder's parameter type, so each case names only its decoder.
template <typename Log>
std::unique_ptr<Log> decoded(void (*decode)(const unsigned char*, std::size_t, Log*), const unsigned char* reply,
                             std::size_t length) {
    auto log = std::make_unique<Log>();  // the comprehensive logs are large: off the stack
    decode(reply, length, log.get());
    return log;
}

// report selects the page layout: 0 to 5 are the log directory and the summary error, self-test,
// comprehensive error, extended error and extended self-test logs, and any other value is decoded
// as the attribute page. Every case writes valid and version, even when valid is false.
void writeReportBody(JsonWriter& json, int report, const unsigned char* reply, std::size_t length) {
    switch (report) {
        case 0: {
            const auto log = decoded(decodeLogDirectory, reply, length);
            json.key("valid").boolean(log->valid);
            json.key("version").number(static_cast<std::uint32_t>(log->version));
            json.key("summaryErrorSectors").number(static_cast<std::uint32_t>(log->summaryErrorSectors));
            json.key("selfTestSectors").number(static_cast<std::uint32_t>(log->selfTestSectors));
            json.key("comprehensiveErrorSectors")
                .number(static_cast<std::uint32_t>(log->comprehensiveErrorSectors));
            json.key("extendedErrorSectors").number(static_cast<std::uint32_t>(log->extendedErrorSectors));
            json.key("extendedSelfTestSectors")
                .number(static_cast<std::uint32_t>(log->extendedSelfTestSectors));
            return;
        }
        case 1: {
            const auto log = decoded(decodeSummaryErrorLog, reply, length);
            json.key("valid").boolean(log->valid);
            json.key("version").number(static_cast<std::uint32_t>(log->version));
            json.key("index").number(static_cast<std::uint32_t>(log->index));
            json.key("errorCount").number(static_cast<std::uint32_t>(log->errorCount));
            json.key("entries").beginArray();
            for (int e = 0; e < 5; ++e) writeEntry(json, e + 1, log->entries[e], writeCommand, writeError);
            json.endArray();
            return;
        }
        case 2: {
            const auto log = decoded(decodeSelfTestLog, reply, length);
            json.key("valid").boolean(log->valid);
            json.key("version").number(static_cast<std::uint32_t>(log->version));
            json.key("index").number(static_cast<std::uint32_t>(log->index));
            writeSelfTests(json, log->descriptors, 21);
            return;
        }
        case 3: {
            const auto log = decoded(decodeComprehensiveErrorLog, reply, length);
            json.key("valid").boolean(log->valid);
            json.key("version").number(static_cast<std::uint32_t>(log->version));
            json.key("index").number(static_cast<std::uint32_t>(log->index));
            json.key("errorCount").number(static_cast<std::uint32_t>(log->errorCount));
            json.key("entries").beginArray();
            // Structures are numbered 5n + e + 1 across sectors, matching the text log's
            // numbering.
            for (int n = 0; n < kSmartReplySectors; ++n)
                for (int e = 0; e < 5; ++e)
                    writeEntry(json, 5 * n + e + 1, log->entries[n][e], writeCommand, writeError);
            json.endArray();
            return;
        }
        case 4: {
            const auto log = decoded(decodeExtendedErrorLog, reply, length);
            json.key("valid").boolean(log->valid);
            json.key("version").number(static_cast<std::uint32_t>(log->version));
            json.key("index").number(static_cast<std::uint32_t>(log->index));
            json.key("errorCount").number(static_cast<std::uint32_t>(log->errorCount));
            json.key("entries").beginArray();
            // Here there are four entries per sector, numbered 4n + e + 1.
            for (int n = 0; n < kSmartReplySectors; ++n)
                for (int e = 0; e < 4; ++e)
                    writeEntry(json, 4 * n + e + 1, log->entries[n][e], writeExtendedCommand,
                               writeExtendedError);
            json.endArray();
            return;
        }
        case 5: {
            const auto log = decoded(decodeExtendedSelfTestLog, reply, length);
            json.key("valid").boolean(log->valid);
            json.key("version").number(static_cast<std::uint32_t>(log->version));
            json.key("index").number(static_cast<std::uint32_t>(log->index));
            writeSelfTests(json, log->descriptors, 19);
            return;
        }
        default: {
            const auto page = decoded(decodeAttributes, reply, length);
            json.key("valid").boolean(page->valid);
            json.key("version").number(static_cast<std::uint32_t>(page->version));
            json.key("attributes").beginArray();
            for (const SmartAttribute& a : page->entries) {
                // Unlike the text report, attributes with an unknown id are kept, with a null
                // name; only id 0 is dropped.
                if (a.id == 0) continue;
                const char* name = smartAttributeName(a.id);
                json.beginObject();
                json.key("id").number(static_cast<std::uint32_t>(a.id));
                // trimmed returns a temporary string, and its c_str pointer stays valid until the
                // end of this full expression, which covers the stringOrNull call.
                json.key("name").stringOrNull(name != nullptr ? trimmed(name).c_str() : nullptr);
                json.key("flags").number(static_cast<std::uint32_t>(a.flags));
                json.key("current").number(static_cast<std::uint32_t>(a.current));
                json.key("worst").number(static_cast<std::uint32_t>(a.worst));
                json.key("threshold").number(static_cast<std::uint32_t>(a.threshold));
                // The raw value is written as one number here and as decoded text under rawText.
                json.key("raw").number(rawValue(a));
                json.key("rawText").string(trimmed(smartRawValueText(a).c_str()));
                json.key("assessment").string(trimmed(smartAssessment(a)));
                json.endObject();
            }
            json.endArray();
            return;
        }
    }
}

}  // namespace

// Leaves the top object and its "disks" array open; finish closes both.
SmartJson::SmartJson(std::uint32_t group) {
    json_.beginObject();
    json_.key("group").number(group);
    json_.key("disks").beginArray();
}

// Leaves the disk object and its "reports" array open until endDisk. The skip state is reset here
// so that one disk's skip does not carry over to the next.
void SmartJson::beginDisk(int number) {
    json_.beginObject();
    json_.key("disk").number(static_cast<std::int64_t>(number));
    skipped_ = false;
    skipReason_ = nullptr;
    json_.key("reports").beginArray();
}

// Only records the reason, which endDisk writes after the reports. The pointer is stored, not
// copied, so the text must still exist when endDisk runs.
void SmartJson::skipDisk(const char* reason) {
    skipped_ = true;
    skipReason_ = reason;
}

// An out-of-range report number writes nothing. A decoded report carries a null status, while
// failedReport writes the same header with a numeric status and no body.
void SmartJson::addReport(int report, const unsigned char* reply, std::size_t length) {
    if (report < 0 || report >= kSmartReportCount) return;
    json_.beginObject();
    json_.key("report").number(static_cast<std::int64_t>(report));
    json_.key("kind").string(kReportKinds[report]);
    json_.key("status").null();
    writeReportBody(json_, report, reply, length);
    json_.endObject();
}

// Writes only the header: the report number, its kind and the failing status, with no decoded
// fields.
void SmartJson::failedReport(int report, std::uint32_t status) {
    if (report < 0 || report >= kSmartReportCount) return;
    json_.beginObject();
    json_.key("report").number(static_cast<std::int64_t>(report));
    json_.key("kind").string(kReportKinds[report]);
    json_.key("status").number(status);
    json_.endObject();
}

// Closes the reports array before writing "skipped", which is null when skipDisk was not called
// for this disk.
void SmartJson::endDisk() {
    json_.endArray();
    json_.key("skipped").stringOrNull(skipped_ ? skipReason_ : nullptr);
    json_.endObject();
}

// Closes the disks array and the top object, then returns the whole document.
std::string SmartJson::finish() {
    json_.endArray();
    json_.endObject();
    return json_.text();
}
