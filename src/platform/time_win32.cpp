// Local time, the monotonic clock and sleeping on Windows.
#include <windows.h>

#include "platform/platform.h"

namespace platform {

LocalTime localTimeNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    LocalTime result{};
    result.year = now.wYear;
    result.month = now.wMonth;
    result.day = now.wDay;
    result.hour = now.wHour;
    result.minute = now.wMinute;
    result.second = now.wSecond;
    result.weekday = now.wDayOfWeek;  // 0 = Sunday, as LocalTime counts
    result.millisecond = now.wMilliseconds;
    return result;
}

std::uint64_t monotonicMilliseconds() {
    return GetTickCount64();
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

}  // namespace platform
