#include "monitor/event_actions.h"

#include <cstring>

#include "channel/le_bytes.h"
#include "frontend/output.h"
#include "monitor/console_text.h"
#include "monitor/follow_settings.h"
#include "monitor/message_catalogue.h"
#include "platform/platform.h"

namespace {

constexpr char kFirstConfigDevice[] = "\\\\.\\KXConfig0";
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
        case 1:
        case 2:
            bits = kInformationalBits;
            break;
        case 3:
            bits = kWarningBits;
            break;
        case 4:
        case 5:
            bits = kErrorBits;
            break;
        default:
            return false;
    }
    *code = (messageId & 0xFFFFu) | kSystemLogFacility | bits;
    return true;
}

int writeSystemEventLog(std::uint32_t messageId, const MessageArguments& arguments) {
    const platform::DeviceHandle device = platform::deviceOpen(
        kFirstConfigDevice, platform::Disposition::kOpenExisting, platform::kShareNone, 0);
    if (device == 0) {
        printToConsole("Error: CreatFile Failed : %d\n", static_cast<int>(platform::deviceOpenError()));
        return 3;
    }
    int result = 3;
    const CatalogueEntry* entry = findCatalogueEntry(MessageCatalogue, messageId);
    std::uint32_t code = 0;
    if (entry == nullptr) {
        printToConsole("Couldn't translate message number %d\n", static_cast<int>(messageId));
    } else if (!systemLogEventCode(messageId, entry->Severity, &code)) {
        printToConsole("Couldn't translate priority %d\n", static_cast<int>(entry->Severity));
    } else {
        unsigned char block[kSystemLogBlockSize] = {};
        KX_PutU32(block, 0, code);
        KX_PutU32(block, 4, code);
        KX_PutU32(block, 8, 8);
        for (std::uint32_t i = 0; i < 8; ++i) KX_PutU32(block, 12 + 4 * i, arguments[i]);
        std::uint32_t returned = 0;
        const std::uint32_t error = platform::deviceControl(device, kSystemLogControlCode, block,
                                                            sizeof block, block, sizeof block, &returned);
        if (error == 0) {
            result = 1;
        } else {
            printToConsole("Error log:0x%x\n", error);
        }
    }
    platform::deviceClose(device);
    return result;
}
