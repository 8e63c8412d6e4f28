// What a command says when a request to the driver was not carried out.
#pragma once

#include <cstdint>

// "the driver stopped answering\n"
extern const char* const kDriverStoppedMessage;

// True when status says the driver did not answer at all: its configuration device no longer opens or
// gives no channel (KX_STS_INVALID_CORE_HANDLE), as when the driver stops in the middle of a command.
[[nodiscard]] bool driverStoppedAnswering(std::uint32_t status);

// Prints kDriverStoppedMessage when status says the driver stopped answering, else the command's own
// message (printf-style): a request that found no driver must not read as refused arguments.
void printRequestFailure(std::uint32_t status, const char* format, ...) __attribute__((format(printf, 2, 3)));
