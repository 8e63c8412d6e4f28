/*
 * Reads how the operating system sees an array: two attribute bits of its first part mark it
 * hidden or scanned. For a visible array, the group's mapping, taken on first use, gives its
 * physical drive text and whether it is the system array.
 */
#include "manage/report/os_identity.h"

namespace {

constexpr std::uint32_t kAttributeHidden = 1u << 9;
constexpr std::uint32_t kAttributeScan = 1u << 10;

}  // namespace

const KX_OsMapping* ReportMapping::get() {
    if (group_ == nullptr) return nullptr;
    // Only the first call that has a group takes the mapping, and later calls return the kept
    // copy; without a group nothing is ever taken.
    if (!taken_) KX_TakeOsMappingLocked(group_->number, &mapping_);
    taken_ = true;
    return &mapping_;
}

bool isHiddenArray(const SnapshotLogicalDevice& first) {
    return (first.Attributes & kAttributeHidden) != 0;
}

bool isScannedArray(const SnapshotLogicalDevice& first) {
    return (first.Attributes & kAttributeScan) != 0;
}

ArrayOsIdentity arrayOsIdentity(ReportMapping& mapping, int number, const SnapshotLogicalDevice& first) {
    ArrayOsIdentity identity{};
    identity.hidden = isHiddenArray(first);
    if (identity.hidden) return identity;
    const KX_OsMapping* os = mapping.get();
    identity.hasDrive =
        os != nullptr && KX_PhysicalDriveOfArrayIn(*os, number, identity.drive, sizeof identity.drive) == 1;
    // Clears drive whenever the lookup fails, so callers see empty text rather than whatever the
    // lookup left in the buffer.
    if (!identity.hasDrive) identity.drive[0] = '\0';
    identity.systemArray = os != nullptr && KX_IsSystemArrayIn(*os, number) == 1;
    return identity;
}
