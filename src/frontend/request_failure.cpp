/*
 * Prints either the fixed driver-stopped message or, for any other status, the caller's
 * printf-style message, both through the front end's print path.
 */
#include "frontend/request_failure.h"

#include <cstdarg>

#include "channel/kx_status.h"
#include "frontend/output.h"

const char* const kDriverStoppedMessage = "the driver stopped answering\n";

bool driverStoppedAnswering(std::uint32_t status) {
    return status == KX_STS_INVALID_CORE_HANDLE;
}

void printRequestFailure(std::uint32_t status, const char* format, ...) {
    if (driverStoppedAnswering(status)) {
        print("%s", kDriverStoppedMessage);
        return;
    }
    std::va_list arguments;
    va_start(arguments, format);
    (void)vprint(format, arguments);
    va_end(arguments);
}
