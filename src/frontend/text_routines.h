// Display texts shared by the reports and the manage operations: sizes, disk port types and link speeds,
// cache and SMART polling settings, and the friendlier names of some disk types and states. Each routine
// is a pure function of the snapshot value it is given.
#pragma once

#include <cstdint>
#include <string>

// A size given in 512-byte sectors as "%0.1fMB", "%0.1fGB" or "%0.1fTB" of 10^6, 10^9 and 10^12 bytes.
// The megabytes are computed in single precision, which decides the last digit of very large sizes. Zero
// and values of 2^63 and above give "0.0MB". At most 15 characters.
std::string sizeText(std::uint64_t sectors);

// The port kind from a disk's PortType bits, first match wins: SAS, SATA-II/NCQ, SATA/SSD, SATA (an "e"
// in front of the SATA forms for an external port); " 4KN" is appended for a 4K-native disk, also to the
// empty text of an unknown port.
std::string portTypeText(std::uint32_t portType);

// The link speed from a disk's PortType bits: "6Gb/sec", "1.5Gb/s", "3Gb/sec" or empty.
const char* speedText(std::uint32_t portType);

// A disk's cache setting from its Features bits: "NC", "W ", "R " or "RW" (always two columns).
const char* cacheText(std::uint32_t features);

// A disk's SMART polling setting from its Features bits: " on  " or " off " (always five columns).
const char* smartPollText(std::uint32_t features);

// A disk's Type as shown: "Unknown" (a disk without metadata) reads "New"; others are unchanged.
const char* diskTypeText(const char* type);

// A disk's State as shown: "SMART_error" reads "SmartErr"; others are unchanged.
const char* diskStateText(const char* state);

// Text from the driver (names, models, serial numbers, firmware, vendors) as shown: every control byte
// (below 0x20, and 0x7F) becomes kControlStandIn, so that the driver can neither steer the terminal nor
// break a line of a table. The width stays the same.
inline constexpr char kControlStandIn = '?';
std::string displayText(const char* driverText);
