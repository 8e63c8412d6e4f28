// What the operating system makes of an array, for the array list and the JSON report: its physical drive
// number and whether it holds the system volume. A hidden array is not asked about: the operating system
// does not see it.
#pragma once

#include "channel/group_record.h"
#include "channel/os_mapping.h"
#include "config/snapshot.h"

// The OS mapping of the report's group, taken when the first array needs it and kept for the rest of the
// report: every array is looked up in one enumeration of the ports, drives and system volume.
class ReportMapping {
  public:
    explicit ReportMapping(const KX_GroupRecord* group) : group_(group) {}
    // Null without a group.
    const KX_OsMapping* get();

  private:
    const KX_GroupRecord* group_;
    bool taken_ = false;
    KX_OsMapping mapping_;
};

struct ArrayOsIdentity {
    bool hidden;
    bool hasDrive;     // false: hidden, or the OS has no drive for it
    char drive[32];    // the physical drive number as decimal text, when hasDrive
    bool systemArray;  // holds the system volume (never for a hidden array)
};

ArrayOsIdentity arrayOsIdentity(ReportMapping& mapping, int number, const SnapshotLogicalDevice& first);

// Bit 9 of the first part's Attributes: the array is hidden from the operating system.
bool isHiddenArray(const SnapshotLogicalDevice& first);
// Bit 10: the array is scanned.
bool isScannedArray(const SnapshotLogicalDevice& first);
