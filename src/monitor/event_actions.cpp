#include "monitor/event_actions.h"

#include <cstring>

#include "api/system_log_request.h"
#include "channel/kx_status.h"
#include "frontend/output.h"
#include "monitor/console_text.h"
#include "monitor/follow_settings.h"
#include "monitor/message_catalogue.h"
#include "monitor/severity.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t kInformationalBits = 0x40000000u;
constexpr std::uint32_t kWarningBits = 0x80000000u;
constexpr std::uint32_t kErrorBits = 0xC0000000u;

}  // namespace

int runEventProgram(const char* commandLine) {
    char copy[kSettingCapacity] = {};
    std::strncpy(copy, commandLine, sizeof copy - 1);
    const char* words[kProgramMaxWords + 1] = {};
    std::size_t count = 0;
    for (char* p = copy; *p != '\0' && count < kProgramMaxWords;) {
        while (*p == ' ') *p++ = '\0';
        if (*p == '\0') break;
        words[count++] = p;
        while (*p != '\0' && *p != ' ') ++p;
    }
    for (std::size_t i = 0; i < count; ++i) print("argv[%d]:%s\n", static_cast<int>(i), words[i]);
    if (count == 0) return 1;
    if (platform::startProgram(words[0], words, count)) {
        print("Executing <%s>\n", words[0]);
    } else {
        print("unable to execute <%s>\n", words[0]);
    }
    return 1;
}

bool systemLogEventCode(std::uint32_t messageId, int severityNumber, std::uint32_t* code) {
    std::uint32_t bits = 0;
    switch (severityNumber) {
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
