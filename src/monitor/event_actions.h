// What follow mode does for a critical or fatal event besides mail: start the configured program and
// record the event in the system event log through the driver.
#pragma once

#include <cstdint>

#include "monitor/message_render.h"

// The device control that writes the system event log, and its block.
inline constexpr std::uint32_t kSystemLogControlCode = 0x42003;  // 270,339
inline constexpr std::uint32_t kSystemLogBlockSize = 44;
inline constexpr std::uint32_t kSystemLogFacility = 0x1E00000;

// Splits commandLine at blanks, prints "argv[i]:word" for each word, starts the first word (an absolute
// path, no shell, no path search) with all words as its arguments and does not wait. Prints
// "Executing <%s>\n" when it started, "unable to execute <%s>\n" when it did not. Returns 1.
[[nodiscard]] int runEventProgram(const char* commandLine);

// The event code of the system log entry for a catalogue severity number (1-5); false for others.
[[nodiscard]] bool systemLogEventCode(std::uint32_t messageId, int severityNumber, std::uint32_t* code);

// Records the event in the system event log through the driver's device control. Returns 1 written,
// 3 failed (after a message to standard output only).
[[nodiscard]] int writeSystemEventLog(std::uint32_t messageId, const MessageArguments& arguments);
