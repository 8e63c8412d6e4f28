/*
 * Carries out two of follow mode's actions for a critical or fatal event: starting the configured
 * program with the event in its environment, and writing the event to the system event log through
 * the driver. eventEnvironment turns EventFacts into six name/value pairs, and runEventProgram
 * hands them to platform::startProgram together with the split command-line words.
 * writeSystemEventLog looks the id up in MessageCatalogue and maps its severity to an event code
 * with systemLogEventCode. Only then does it call KX_ApiWriteSystemLog. Every failure is reported
 * through printToConsole, so it appears on standard output only.
 */
#include "monitor/event_actions.h"

#include <cstdio>
#include <cstring>

#include "api/system_log_request.h"
#include "channel/kx_status.h"
#include "frontend/output.h"
#include "monitor/console_text.h"
#include "monitor/message_catalogue.h"
#include "monitor/program_words.h"
#include "monitor/severity.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kInformationalBits = 0x40000000u;
constexpr std::uint32_t kWarningBits = 0x80000000u;
constexpr std::uint32_t kErrorBits = 0xC0000000u;

}  // namespace

std::array<EventVariable, kEventVariableCount> eventEnvironment(const EventFacts& facts) {
    const platform::LocalTime& t = facts.time;
    // The sign is printed as its own character, so hours and minutes are taken from the absolute
    // offset.
    const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    char time[40];
    // An offset of -330 gives '-', then 330 / 60 = 5 and 330 % 60 = 30, so the time ends in
    // "-05:30". The % 100 holds the hour field to two digits.
    std::snprintf(time, sizeof time, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.utcOffsetMinutes < 0 ? '-' : '+', (offset / 60) % 100,
                  offset % 60);
    // The entries are listed in the order the test checks them, and the array size
    // kEventVariableCount fixes their number at six.
    return {{
        {"VEZER_EVENT_SEQUENCE", std::to_string(facts.sequence)},
        {"VEZER_EVENT_ID", std::to_string(facts.messageId)},
        {"VEZER_EVENT_SEVERITY", SeverityName(facts.severityIndex)},
        {"VEZER_EVENT_TIME", time},
        {"VEZER_EVENT_TEXT", facts.englishText},
        {"VEZER_CONTROLLER_GROUP", std::to_string(facts.group)},
    }};
}

int runEventProgram(const char* commandLine, const EventFacts& facts) {
    ProgramWords words;
    // The settings refused a line of more words than this; whatever fits is used.
    (void)splitProgramWords(commandLine, &words);
    // The words are printed before the empty check, so a blank line prints nothing and starts
    // nothing.
    for (std::size_t i = 0; i < words.count; ++i) print("argv[%d]:%s\n", static_cast<int>(i), words.words[i]);
    if (words.count == 0) return 1;
    const std::array<EventVariable, kEventVariableCount> variables = eventEnvironment(facts);
    // Each entry points into a string owned by variables, so variables must stay alive until
    // startProgram has returned.
    std::array<platform::EnvironmentEntry, kEventVariableCount> environment{};
    for (std::size_t i = 0; i < kEventVariableCount; ++i)
        environment[i] = {variables[i].name, variables[i].value.c_str()};
    if (platform::startProgram(words.words[0], words.words, words.count, environment.data(),
                               environment.size())) {
        print("Executing <%s>\n", words.words[0]);
    } else {
        print("unable to execute <%s>\n", words.words[0]);
    }
    // The caller gets 1 whether or not the program started; only the console line tells the two
    // apart.
    return 1;
}

bool systemLogEventCode(std::uint32_t messageId, int severityNumber, std::uint32_t* code) {
    std::uint32_t bits = 0;
    switch (severityNumber) {
        // Severity numbers 1 and 2 share the informational bits, and 4 and 5 share the error bits.
        // Any other number gives no code.
        case kSeverityVeryLow:
        case kSeverityInformational:
            bits = kInformationalBits;
            break;
        case kSeverityWarning:
            bits = kWarningBits;
            break;
        case kSeverityCritical:
        case kSeverityFatal:
            bits = kErrorBits;
            break;
        default:
            return false;
    }
    *code = (messageId & 0xFFFFu) | kSystemLogFacility | bits;
    return true;
}

SystemLogResult writeSystemEventLog(std::uint32_t messageId, const MessageArguments& arguments) {
    // Both lookups are made before the driver is called, so an unknown id or a severity without a
    // code never opens the device.
    const CatalogueEntry* entry = findCatalogueEntry(MessageCatalogue, messageId);
    std::uint32_t code = 0;
    if (entry == nullptr) {
        printToConsole("Couldn't translate message number %d\n", static_cast<int>(messageId));
        return SystemLogResult::kFailed;
    }
    if (!systemLogEventCode(messageId, entry->Severity, &code)) {
        printToConsole("Couldn't translate priority %d\n", static_cast<int>(entry->Severity));
        return SystemLogResult::kFailed;
    }
    std::uint32_t error = 0;
    // Each driver status gets its own console message. For an open failure or any other failure,
    // error carries the driver's number.
    switch (KX_ApiWriteSystemLog(code, arguments, &error)) {
        case KX_STS_SUCCESS:
            return SystemLogResult::kWritten;
        case KX_STS_INVALID_CORE_HANDLE:
            printToConsole("Error: CreatFile Failed : %d\n", static_cast<int>(error));
            break;
        case KX_STS_NO_MEMORY_AVAILABLE:
            printToConsole("Couldn't allocate %d bytes for error mesage.\n",
                           static_cast<int>(KX_SYSTEM_LOG_BLOCK_SIZE));
            break;
        default:
            printToConsole("Error log:0x%x\n", error);
            break;
    }
    return SystemLogResult::kFailed;
}
