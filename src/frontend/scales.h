// The two scales users and the driver disagree on: sizes (users give and read MB of 1,000,000 bytes, the
// driver counts MiB of 1,048,576 bytes) and task priority (users 1 lowest .. 10 highest, the driver 1
// highest .. 99 lowest).
#pragma once

#include <cstdint>

// MB to MiB, rounding half up. The product by 1,000,000 is taken in single precision, as the driver's
// own tools always have, so large values round to the float's 24 bits first. Unsigned throughout, also
// at 2^63 and above; a result beyond the 64-bit range gives the largest value.
std::uint64_t megabytesToDriverUnits(std::uint64_t megabytes);

// MiB to MB for printing, rounding half up, with the product by 1,048,576 taken in single precision.
// Unsigned as above; a result beyond the 64-bit range gives the largest value.
std::uint64_t driverUnitsToMegabytes(std::uint64_t units);

// The driver's value for user priority p: (11 - p) x 10, where 10 or less becomes 1 and 100 becomes 99
// (10 -> 1, 9 -> 20, ..., 2 -> 90, 1 -> 99). Callers keep p within 1..10.
std::uint32_t driverTaskPriority(int userPriority);
