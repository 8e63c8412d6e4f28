// What follow mode does for a critical or fatal event besides mail: start the configured program and
// record the event in the system event log through the driver.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "monitor/message_render.h"
#include "platform/platform.h"

// The facility bits of a system log event code.
inline constexpr std::uint32_t kSystemLogFacility = 0x1E00000;

// What the event program learns about the event, in its environment.
struct EventFacts {
    std::uint32_t sequence = 0;   // as the console line shows it
    std::uint32_t messageId = 0;
    int severityIndex = 0;        // SeverityName's index
    platform::LocalTime time{};   // when follow mode read the event
    std::string englishText;      // the event's text in English, whatever the language of the console
    int group = 0;                // the controller group's index
};

inline constexpr std::size_t kEventVariableCount = 6;

struct EventVariable {
    const char* name;
    std::string value;
};

// The variables the event program gets: VEZER_EVENT_SEQUENCE, VEZER_EVENT_ID (decimal),
// VEZER_EVENT_SEVERITY (the severity's name), VEZER_EVENT_TIME (local time, "2026-12-13T22:54:34+01:00"),
// VEZER_EVENT_TEXT and VEZER_CONTROLLER_GROUP (decimal index).
std::array<EventVariable, kEventVariableCount> eventEnvironment(const EventFacts& facts);

// Splits commandLine into words (program_words.h), prints "argv[i]:word" for each word, starts the
// first word (an absolute path, no shell, no path search) with all words as its arguments and the event
// in its environment, and does not wait. Prints "Executing <%s>\n" when it started, "unable to execute
// <%s>\n" when it did not. Returns 1.
[[nodiscard]] int runEventProgram(const char* commandLine, const EventFacts& facts);

// The event code of the system log entry for a catalogue severity number (1-5); false for others.
[[nodiscard]] bool systemLogEventCode(std::uint32_t messageId, int severityNumber, std::uint32_t* code);

// What writing the system event log gave.
enum class SystemLogResult { kWritten = 1, kFailed = 3 };

// Records the event in the system event log through the driver (api/system_log_request.h). Returns
// kWritten, or kFailed after a message to standard output only: "Couldn't translate message number %d\n"
// for an id the catalogue does not hold, "Couldn't translate priority %d\n" for a severity without an
// event code (the device is not opened for either), "Error: CreatFile Failed : %d\n" when the device does
// not open, "Couldn't allocate 44 bytes for error mesage.\n" without memory for the block, "Error log:0x%x\n"
// when the device control fails.
[[nodiscard]] SystemLogResult writeSystemEventLog(std::uint32_t messageId, const MessageArguments& arguments);
