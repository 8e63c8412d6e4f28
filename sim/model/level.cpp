/*
 * Maps level names to class codes through the kLevels table with an exact, case-sensitive linear
 * search, and maps back with levelName. Several names share a class code and are told apart only
 * by the span count f and the members per span s, so mapping back needs both counts.
 */
#include "model/level.h"

namespace sim {
namespace {

constexpr std::uint32_t kParity = 7157;
constexpr std::uint32_t kMirrorStripe = 7158;
constexpr std::uint32_t kVolume = 7159;
constexpr std::uint32_t kLegacy = 7161;
constexpr std::uint32_t kDualParity = 7162;
constexpr std::uint32_t kRaidable = 7163;
constexpr std::uint32_t kForeign = 7164;

constexpr LevelInfo kLevels[] = {
    {"VOLUME", kVolume},       {"RAID0", kMirrorStripe},  {"RAID1", kMirrorStripe},
    {"RAID1N", kMirrorStripe}, {"RAID10", kMirrorStripe}, {"RAID10N", kMirrorStripe},
    {"RAID5", kParity},        {"RAID50", kParity},       {"RAID6", kDualParity},
    {"RAID60", kDualParity},   {"LEGACY", kLegacy},       {"RAIDABLE", kRaidable},
    {"PROMISE", kForeign},
};

}  // namespace

const LevelInfo* findLevel(const std::string& name) {
    for (const auto& level : kLevels)
        if (name == level.name) return &level;
    return nullptr;
}

// The count tests run in order, and a combination none of them matches falls out of the switch to
// "UNKNOWN". The parity class with f=1, s=4 gives RAID5, but with s=2 it gives UNKNOWN, as does
// the mirror-stripe class with f=1, s=1.
std::string levelName(std::uint32_t classCode, std::uint32_t f, std::uint32_t s) {
    switch (classCode) {
        case kDualParity:
            if (f == 1 && s > 2) return "RAID6";
            if (f > 1 && s > 2) return "RAID60";
            break;
        case kParity:
            if (f == 1 && s > 2) return "RAID5";
            if (f > 1 && s > 2) return "RAID50";
            break;
        case kMirrorStripe:
            if (f == 1 && s == 2) return "RAID1";
            if (f == 1 && s > 2) return "RAID1N";
            if (f > 1 && s == 1) return "RAID0";
            if (f > 1 && s == 2) return "RAID10";
            if (f > 1 && s > 2) return "RAID10N";
            break;
        // These four classes name the level whatever the counts.
        case kVolume:
            return "VOLUME";
        case kLegacy:
            return "LEGACY";
        case kRaidable:
            return "RAIDABLE";
        case kForeign:
            return "PROMISE";
        default:
            break;
    }
    return "UNKNOWN";
}

}  // namespace sim
