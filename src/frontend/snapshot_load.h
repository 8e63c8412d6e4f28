// A command's fresh view of its group's configuration. A configuration with more disks, enclosures,
// arrays, members or dedicated spares than the snapshot has room for must not be reported in part as if
// it were whole: the command stops with a message naming what did not fit.
#pragma once

#include <string>

#include "config/snapshot.h"

// Loads the group's snapshot. Returns false after printing snapshotTooLargeMessage when the configuration
// did not fit, or "the driver stopped answering\n" when the driver's device no longer opens (a command
// must not read an empty system as "disk 1 not found"); any other failed load leaves the command to carry
// on with what the snapshot holds.
[[nodiscard]] bool loadCommandSnapshot(const KX_GroupRecord* group, ConfigSnapshot* snapshot);

// "configuration too large to report: more than 64 disks\n", "...: array 5 has more than 64 members\n"
// and the like, for an error of kind kTooLarge.
std::string snapshotTooLargeMessage(const SnapshotLoadError& error);
