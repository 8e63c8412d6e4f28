// KX_Core's configuration text writer and the request that asks a group for its text.
#include <cstdio>
#include <cstring>
#include <string>

#include "channel/group_record.h"
#include "channel/kxtl.h"
#include "channel/lock_guard.h"
#include "config/config_text.h"
#include "config/config_text_format.h"
#include "config/kx_core.h"

namespace {

// The head, in its plain form, begins with a 21-character line that reserves the number, so the
// writer can fill the length in at the end without moving any text.
constexpr std::uint32_t kLengthColumn = 12;    // where the number of the length line starts
constexpr std::uint32_t kLengthFieldEnd = 20;  // the number and its blanks end before the line feed

// Builds the head. In plain form it starts with the blank length line, then the Core record's
// opening and first line. The build text comes from the first physical device, whatever its type,
// and stays empty when there is none.
std::string headText(const KX_Core& core, const ConfigTextFlags& flags) {
    const char* build = "";
    if (core.physicalDevices != nullptr && core.physicalDeviceCount > 0 && core.physicalDevices[0] != nullptr)
        build = core.physicalDevices[0]->identity;
    RecordText r(flags, 0);
    std::string text;
    if (!flags.markup) text = "BufferSize:         \n";  // the number is filled in at the end
    r.open("Core");
    r.field("CO:", "Number", decimalText(core.groupNumber));
    r.field("GE:", "Generation", decimalText(static_cast<std::int32_t>(core.generation)));
    r.bareText("NM:", "Name", core.channelPath);
    r.buildText("BN:", "Build", build);
    r.endLine();
    return text + r.text();
}

std::string closingText(const ConfigTextFlags& flags) {
    RecordText r(flags, 1);
    r.close("Core");
    return r.text();
}

// Writes the total into the blank length line. "%-6u " gives at least seven characters. At most 8
// are copied, to columns 12 to 19, so the line feed at column 20 stays and the terminator from
// snprintf is never copied. For 1234 the line reads "BufferSize: 1234", then four blanks, then the
// line feed.
void fillLengthLine(char* buffer, std::uint32_t length) {
    char number[16];
    const int written = std::snprintf(number, sizeof number, "%-6u ", length);
    const std::uint32_t room = kLengthFieldEnd - kLengthColumn;
    const std::uint32_t count = written < 0 ? 0 : static_cast<std::uint32_t>(written);
    std::memcpy(buffer + kLengthColumn, number, count < room ? count : room);
}

}  // namespace

std::uint32_t KX_Core::KX_WriteConfigText(char* buffer, std::uint32_t capacity, bool resolveOsNames,
                                          bool compact, bool markup) {
    // The writer state is set before any check and cleared on both exits, so busy is true only
    // while this call runs. A rejected call also leaves textLength at 0.
    textWriter.buffer = buffer;
    textWriter.capacity = capacity;
    textWriter.length = 0;
    textWriter.busy = true;
    textLength = 0;
    // A null buffer, or one below kConfigTextMinimumCapacity, gets nothing written, not even a
    // terminator. That minimum is also what gives the head room when it is copied below without a
    // capacity check.
    if (buffer == nullptr || capacity < kConfigTextMinimumCapacity) {
        textWriter = KX_TextWriterState{};
        return 0;
    }

    ConfigTextFlags flags;
    flags.markup = markup;
    flags.compact = compact;
    flags.resolveOsNames = resolveOsNames;

    const std::string head = headText(*this, flags);
    std::memcpy(buffer, head.data(), head.size());
    std::uint32_t length = static_cast<std::uint32_t>(head.size());
    buffer[length] = '\0';

    // The records never take the room the markup root's closing needs.
    const std::string closing = closingText(flags);
    const std::uint32_t limit = capacity - static_cast<std::uint32_t>(closing.size());

    // Each record writer takes the current length and this limit and returns the new length. Each
    // loop stops once the length reaches the limit. Records go out in this order: controllers,
    // physical devices, logical devices, SEPs.
    for (std::uint32_t i = 0; controllers != nullptr && i < controllerCount && length < limit; ++i) {
        if (controllers[i] != nullptr)
            length = KX_WriteControllerText(*controllers[i], length, buffer, limit, flags);
    }
    for (std::uint32_t i = 0; physicalDevices != nullptr && i < physicalDeviceCount && length < limit; ++i) {
        if (physicalDevices[i] != nullptr)
            length = KX_WritePhysicalDeviceText(*physicalDevices[i], i, length, buffer, limit, flags);
    }
    for (std::uint32_t i = 0; logicalDevices != nullptr && i < logicalDeviceCount && length < limit; ++i) {
        if (logicalDevices[i] != nullptr)
            length = KX_WriteLogicalDeviceText(*logicalDevices[i], i, length, buffer, limit, flags);
    }
    for (std::uint32_t i = 0; seps != nullptr && i < sepCount && length < limit; ++i) {
        if (seps[i] != nullptr) length = KX_WriteSepText(*seps[i], i, length, buffer, limit, flags);
    }

    std::memcpy(buffer + length, closing.data(), closing.size());
    length += static_cast<std::uint32_t>(closing.size());
    buffer[length] = '\0';
    // The length line is filled last, so its number counts the whole text, including the line
    // itself and the closing. The markup form has no such line.
    if (!markup) fillLengthLine(buffer, length);

    textLength = length;
    textWriter = KX_TextWriterState{};
    return length;
}

std::uint32_t KX_ApiGetCoreConfigString(const KX_GroupRecord* group, char* buffer, std::uint32_t capacity,
                                        bool resolveOsNames, bool compact, bool markup) {
    // The null checks come before the lock is taken. The caller gets back a status, not the text
    // length.
    if (group == nullptr || buffer == nullptr) return KXTL_STS_INVALID_PARAMETER;
    KXTL_LockGuard lock;
    KX_Core core(group->path, group->name);
    // A device that opens but gives no channel has no configuration to give either.
    if (core.channelHandle == 0 || core.channelId == 0) return KX_STS_INVALID_CORE_HANDLE;
    core.KX_WriteConfigText(buffer, capacity, resolveOsNames, compact, markup);
    return KX_STS_SUCCESS;
}
