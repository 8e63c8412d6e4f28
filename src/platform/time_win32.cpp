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
    // Bias is UTC minus local time in minutes; the daylight bias applies while daylight time is on.
    TIME_ZONE_INFORMATION zone{};
    const DWORD mode = GetTimeZoneInformation(&zone);
    long bias = zone.Bias;
    if (mode == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    if (mode == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    result.utcOffsetMinutes = static_cast<int>(-bias);
    return result;
}

std::uint64_t monotonicMilliseconds() {
    return GetTickCount64();
}

void sleepMilliseconds(std::uint32_t milliseconds) {
    Sleep(milliseconds);
}

}  // namespace platform
