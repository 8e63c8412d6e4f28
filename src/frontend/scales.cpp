#include "frontend/scales.h"

namespace {

constexpr double kTwoTo64 = 18446744073709551616.0;

// Truncates a non-negative double to 64 bits; values the type cannot hold give its largest value
// instead of undefined behaviour.
std::uint64_t truncateUnsigned(double value) {
    if (!(value >= 0)) return 0;
    if (value >= kTwoTo64) return UINT64_MAX;
    return static_cast<std::uint64_t>(value);
}

}  // namespace

std::uint64_t megabytesToDriverUnits(std::uint64_t megabytes) {
    const float bytes = static_cast<float>(megabytes) * 1000000.0f;
    return truncateUnsigned(static_cast<double>(bytes) * 9.5367431640625e-07 + 0.5);
}

std::uint64_t driverUnitsToMegabytes(std::uint64_t units) {
    const float bytes = static_cast<float>(units) * 1048576.0f;
    return truncateUnsigned(static_cast<double>(bytes) / 1000000.0 + 0.5);
}

std::uint32_t driverTaskPriority(int userPriority) {
    const int value = (11 - userPriority) * 10;
    if (value <= 10) return 1;
    if (value >= 100) return 99;
    return static_cast<std::uint32_t>(value);
}
