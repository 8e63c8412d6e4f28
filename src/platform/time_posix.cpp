// Local time, the monotonic clock and sleeping on POSIX hosts.
#include <cerrno>
#include <ctime>

#include "platform/platform.h"

namespace platform {

LocalTime localTimeNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime result{};
    result.year = parts.tm_year + 1900;
    result.month = parts.tm_mon + 1;
    result.day = parts.tm_mday;
    result.hour = parts.tm_hour;
    result.minute = parts.tm_min;
    // A leap second reads as 60; the tool's time fields stop at 59.
    result.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;
    result.weekday = parts.tm_wday;
    result.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    result.utcOffsetMinutes = static_cast<int>(parts.tm_gmtoff / 60);
    return result;
}

std::uint64_t monotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000u),
                       static_cast<long>(milliseconds % 1000u) * 1000000L};
    // A signal handler may cut the sleep short; sleep out the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace platform
