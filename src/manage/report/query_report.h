// The query report of the manage command ("-q"/"--query" and "-qa"/"--query-all"): the versions block,
// then the controller, disk, SEP and array lists for what the request names. Each list reads the request's
// snapshot (the current group's); numbers that name nothing are reported line by line and do not stop the
// report.
#pragma once

#include <cstdint>
#include <string>

#include "config/snapshot.h"
#include "frontend/manage_request.h"

// Prints the report. Returns 0 after "no controllers, arrays, or disks supplied try -qa instead\n" when
// the request names nothing, and when a number of the request names nothing; else 1.
[[nodiscard]] int queryReport(const ManageRequest& request);

// The sections. The controller, disk and array lists print for the numbers of the request in the order
// given, a line for each number that names nothing, and return 0 when there was one (else 1); the SEP
// list prints every SEP of the snapshot and returns 1.
int controllerReport(const ManageRequest& request);
int diskReport(const ManageRequest& request);
int sepReport(const ConfigSnapshot& snapshot);
int arrayReport(const ManageRequest& request);

// --- Pieces of the array list, for the tests ---

// The task priority as the user set it (10 highest) from the driver's scale: below 20 shows 10, 20-29
// shows 9, ..., 90 shows 2, above 90 shows 1.
int displayedPriority(std::int32_t taskPriority);

// The label over each span's members: "RAID1n", "RAID1" and "RAID5" for the spans of RAID10N, RAID10 and
// RAID50; any other type labels its own spans.
const char* subMemberLabel(const char* type);

// The table's name column: a name of up to 30 characters centred in 32 columns, or 14 blanks and "..."
// for an array without a name (empty, "NONE" or "none").
std::string arrayNameField(const char* deviceName);

// The table's five-column progress of a task: "%05.2f" ("07.50", "99.99"); a value that would not fit,
// such as a completed task's 100, with fewer decimals ("100.0"), so that the columns after it stay in
// place.
std::string progressField(double percent);

// Spans and members per span of a logical device as the verbose view lists them: FirstCount spans of
// SecondCount members, except that FirstCount members of one span are shown as one group. Negative counts
// are taken as 0.
struct MemberLayout {
    int groups;
    int members;
};
MemberLayout memberLayout(const SnapshotLogicalDevice& part);
