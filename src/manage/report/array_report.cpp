// The array list of the query report: a table with one line per requested array, or (verbose) one block
// per array with its operating-system identity, settings, task and, for each logical device, its type,
// state, capacity, dedicated spares and member elements grouped by span.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "channel/group_record.h"
#include "channel/os_mapping.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "frontend/text_routines.h"
#include "manage/report/os_identity.h"
#include "manage/report/query_report.h"

namespace {

// Exact, case-sensitive comparison, which is why arrayNameField tests "NONE" and "none"
// separately.
bool equals(const char* text, const char* expected) {
    return std::strcmp(text, expected) == 0;
}

// What the array list shows of one array, worked out once.
struct ArrayTexts {
    // True when the OS identity hides the array; its OS name then reads "Hidden" and its Hide
    // column "YES".
    bool hidden;
    bool scan;
    bool hasTask;
    bool hasName;
    // Filled by snprintf, so a longer drive text is cut to 31 characters plus the terminator.
    char osName[32];
    // Points to one of the literals "Yes" or "No".
    const char* systemDevice;
};

// Works out from the array's first logical device what both the table line and the verbose block
// show, so the two views agree.
ArrayTexts arrayTexts(ReportMapping& mapping, int number, const SnapshotLogicalDevice& first) {
    ArrayTexts t{};
    const ArrayOsIdentity os = arrayOsIdentity(mapping, number, first);
    t.hidden = os.hidden;
    t.scan = isScannedArray(first);
    // Any transform type other than "NOT_ACTIVE" counts as a task, including one this file does
    // not name.
    t.hasTask = !equals(first.TransformType, "NOT_ACTIVE");
    t.hasName = first.DeviceName[0] != '\0' && !equals(first.DeviceName, "NONE");
    t.systemDevice = os.systemArray ? "Yes" : "No";
    // Hidden takes precedence over a drive: a hidden array shows "Hidden" even when the identity
    // also has a drive.
    if (t.hidden) {
        std::snprintf(t.osName, sizeof t.osName, "Hidden");
    } else {
        std::snprintf(t.osName, sizeof t.osName, "%s", os.hasDrive ? os.drive : "none");
    }
    return t;
}

// The array number whose first part has this ID, or -1.
int arrayWithId(const ConfigSnapshot& snapshot, std::uint64_t id) {
    // Looks the ID up across every array slot and returns the first part's DeviceRoute, which is
    // the array number the report prints. A COPY line shows -1 for an ID that no array carries.
    for (int slot = 0; slot < arraySlotCount(snapshot); ++slot) {
        const SnapshotLogicalDevice& first = firstPart(snapshot.Arrays[slot]);
        if (first.ID == id) return first.DeviceRoute;
    }
    return -1;
}

// "%-2d" of a disk number when some disk (of any type) has it, else "??".
std::string diskNumberText(const ConfigSnapshot& snapshot, int route) {
    char text[16];
    if (lookupDiskOfAnyType(snapshot, route) < 0) return "??";
    std::snprintf(text, sizeof text, "%-2d", route);
    return text;
}

void printTableLine(ReportMapping& mapping, const ConfigSnapshot& snapshot, int number, int slot) {
    const SnapshotLogicalDevice& first = firstPart(snapshot.Arrays[slot]);
    const ArrayTexts t = arrayTexts(mapping, number, first);
    // Without a task the column gets " ... ", five characters like every progressField result.
    const std::string progress =
        t.hasTask ? progressField(static_cast<double>(first.TransformPercentComplete)) : " ... ";
    print("%2d %8s", number, first.Type);
    print(" %10s ", t.osName);
    print("%-3s ", t.systemDevice);
    // The ID is printed as sixteen hexadecimal digits with leading zeros, filling the 18-character
    // Id column with its "0x".
    print("%-9s %7s %-4s 0x%016llx %-12s %-13s %2s %2s %3s %-12s\n", first.State,
          sizeText(first.Capacity).c_str(), t.hidden ? "YES" : "NO ",
          static_cast<unsigned long long>(first.ID), t.hasTask ? first.TransformType : "no task",
          t.hasTask ? first.TransformState : "     ...", progress.c_str(), first.Cache,
          t.scan ? "Yes " : "No  ", arrayNameField(displayText(first.DeviceName).c_str()).c_str());
}

void printArrayBlock(ReportMapping& mapping, const ConfigSnapshot& snapshot, int number,
                     const SnapshotLogicalDevice& first) {
    const ArrayTexts t = arrayTexts(mapping, number, first);
    print("%s<ARRAY:%d>\n\n", "", number);
    print("      OS Name: .......... %s\n", t.osName);
    print("      System Device: .... %-3s\n", t.systemDevice);
    if (t.hasName) {
        print("   Array name: .......... \"%-s\"\n", displayText(first.DeviceName).c_str());
    } else {
        print("   Array name: .......... <none>\n");
    }
    print("           Id: .......... 0x%016llx\n", static_cast<unsigned long long>(first.ID));
    print("        Cache: .......... %-s\n", first.Cache);
    print("       Hidden: .......... %-s\n", t.hidden ? "YES" : "NO ");
    print(t.scan ? "   Array Scan: .......... Yes\n" : "   Array Scan: .......... No\n");
    if (t.hasTask) {
        if (equals(first.TransformType, "COPY")) {
            print("        Task: ........... %-s ", first.TransformType);
            // A copy names its source and destination by the array numbers found from their IDs.
            print("%d->%d\n", arrayWithId(snapshot, first.CopyFromID), arrayWithId(snapshot, first.CopyToID));
        } else {
            print("        Task: ........... %-s\n", first.TransformType);
        }
        // The stored priority is shown on the 1 to 10 scale of displayedPriority.
        print("        Priority: ....... %-d\n", displayedPriority(first.TaskPriority));
        print("        Completed: ...... %-5.2f%%\n", static_cast<double>(first.TransformPercentComplete));
    }
    print("    LockCount: .......... %d\n", first.ReferenceCount);
}

void printSpares(const ConfigSnapshot& snapshot, const SnapshotLogicalDevice& part,
                 const std::string& indent) {
    print("%sDedicated Spare:  ", indent.c_str());
    const int spares = spareCount(part);
    if (spares == 0) {
        print("<none>\n");
        return;
    }
    for (int s = 0; s < spares; ++s)
        print("%s ", diskNumberText(snapshot, part.Spares[s].DeviceRoute).c_str());
    print("\n");
}

void printMember(const ConfigSnapshot& snapshot, const SnapshotElement& element, const std::string& indent) {
    char state[32];
    const int disk = lookupDiskOfAnyType(snapshot, element.DeviceRoute);
    if (disk < 0) {
        // "%-4s" does not cut "missing"; a known disk's state is padded to at least eight
        // characters.
        std::snprintf(state, sizeof state, "%-4s", "missing");
    } else {
        std::snprintf(state, sizeof state, "%-8s", snapshot.Disks[disk].State);
    }
    print("%s        %-4s  %7s  %7s %7s %7s\n", indent.c_str(),
          diskNumberText(snapshot, element.DeviceRoute).c_str(), sizeText(element.Size).c_str(),
          sizeText(element.Offset).c_str(), state, element.Error);
}

void printMembers(const ConfigSnapshot& snapshot, const SnapshotLogicalDevice& part) {
    const MemberLayout layout = memberLayout(part);
    // Two or more groups are shown as spans, each under its own header carrying the sub-member
    // label (RAID10 spans read RAID1); a single group gets one plain header after a blank line.
    const bool spans = layout.groups >= 2;
    const char* label = spans ? subMemberLabel(part.Type) : "";
    if (!spans) print("\n");
    const std::string indent(12, ' ');
    // The counts come from the driver: show no more spans than the snapshot has elements for.
    const long long perSpan = std::max(layout.members, 1);
    // Groups are capped at the element slots the snapshot holds, rounded up. With 3 members per
    // span and room for 10 elements, (10 + 2) / 3 = 4 groups, the last holding one element.
    const int shownGroups =
        static_cast<int>(std::min<long long>(layout.groups, (kSnapshotMaxElements + perSpan - 1) / perSpan));
    for (int g = 0; g < shownGroups; ++g) {
        if (spans) {
            if (g == 0) print("%s%s\n", std::string(8, ' ').c_str(), "       ");
            print("%s%-7s Disk  Used     Offset  State\n", indent.c_str(), label);
        } else {
            print("%s        Disk  Used     Offset  State\n", indent.c_str());
        }
        print("%s        ----  -------  ------- ---------------\n", indent.c_str());
        for (int m = 0; m < layout.members; ++m) {
            // Computed in long long so that a large reported group or member count cannot
            // overflow; the break stops a partial last group at the end of the element array.
            const long long element = static_cast<long long>(g) * layout.members + m;
            if (element >= static_cast<long long>(kSnapshotMaxElements)) break;
            printMember(snapshot, part.Elements[element], indent);
        }
        print("\n");
    }
}

void printPart(const ConfigSnapshot& snapshot, const SnapshotLogicalDevice& part, int p, const char* task) {
    const std::string indent4(4, ' ');
    // During TRANSFORM or RESTORE the first part is titled Source and every later part
    // Destination; otherwise each part is titled Array Type.
    if (equals(task, "TRANSFORM") || equals(task, "RESTORE")) {
        if (p == 0) {
            print("\n%sSource Type\n", indent4.c_str());
            print("%s-----------\n", indent4.c_str());
        } else {
            print("%sDestination Type\n", indent4.c_str());
            print("%s----------------\n", indent4.c_str());
        }
    } else {
        print("\n%sArray Type\n", indent4.c_str());
        print("%s----------\n", indent4.c_str());
    }
    print("%s%-8s\n\n", indent4.c_str(), part.Type);
    const std::string indent8(8, ' ');
    print("%sState: .......... %-7s\n", indent8.c_str(), part.State);
    print("%sCapacity: ....... %-7s\n", indent8.c_str(), sizeText(part.Capacity).c_str());
    // The spare line appears only for types that isRedundantType accepts.
    if (isRedundantType(part.Type)) printSpares(snapshot, part, indent8);
    printMembers(snapshot, part);
}

void printVerbose(ReportMapping& mapping, const ConfigSnapshot& snapshot, int number, int slot) {
    const SnapshotArray& array = snapshot.Arrays[slot];
    const SnapshotLogicalDevice& first = firstPart(array);
    const char* task = first.TransformType;
    // A create or a check keeps its second logical device to itself.
    const bool hideSecond = equals(task, "CREATE") || equals(task, "CHECK") || equals(task, "CHECK_BITMAP");
    for (int p = 0; p < partCount(array); ++p) {
        // The array block comes once, just before the first part, and is built from that first
        // part.
        if (p == 0) printArrayBlock(mapping, snapshot, number, first);
        // Only the second part is skipped; parts from index 2 on are still printed.
        if (p == 1 && hideSecond) continue;
        printPart(snapshot, array.Parts[p], p, task);
    }
}

}  // namespace

// Clamps the stored value to 10..100 and then takes 11 minus its tens. For example 20 gives 9, 60
// gives 5, 5 is raised to 10 and gives 10, and 100 gives 1.
int displayedPriority(std::int32_t taskPriority) {
    const int q = taskPriority < 10 ? 10 : (taskPriority > 90 ? 100 : taskPriority);
    return 11 - q / 10;
}

// The label over each span of a nested type; any type not listed is returned unchanged.
const char* subMemberLabel(const char* type) {
    if (equals(type, "RAID10N")) return "RAID1n";
    if (equals(type, "RAID10")) return "RAID1";
    if (equals(type, "RAID50")) return "RAID5";
    return type;
}

// Centres a name in a 32-wide column. A 10-character name gets (32 - 10) / 2 = 11 leading blanks,
// and a name of 32 characters or more gets none. No name gives 14 blanks and "...".
std::string arrayNameField(const char* deviceName) {
    if (deviceName[0] == '\0' || equals(deviceName, "NONE") || equals(deviceName, "none")) {
        return std::string(14, ' ') + "...";
    }
    const int length = static_cast<int>(std::strlen(deviceName));
    return std::string(length < 32 ? (32 - length) / 2 : 0, ' ') + deviceName;
}

std::string progressField(double percent) {
    constexpr std::size_t kWidth = 5;
    char text[64];
    // Tries the most precise format first and keeps the first result that fits five characters.
    // 42.5 gives "42.50" and 5.5 gives "05.50"; 100 is too wide as "100.00" and becomes "100.0".
    for (const char* format : {"%05.2f", "%5.1f", "%5.0f"}) {
        std::snprintf(text, sizeof text, format, percent);
        if (std::strlen(text) <= kWidth) return text;
    }
    // No driver reports this much (its progress is counted up to 100%): say so in the column's width.
    return "*****";
}

MemberLayout memberLayout(const SnapshotLogicalDevice& part) {
    // Negative counts are treated as 0.
    MemberLayout layout{std::max(part.FirstCount, 0), std::max(part.SecondCount, 0)};
    // Several groups of one member each are shown as one group of that many members; for example
    // groups 4 and members 1 become 1 and 4.
    if (layout.groups > 1 && layout.members == 1) std::swap(layout.groups, layout.members);
    return layout;
}

int arrayReport(const ManageRequest& request) {
    // Clamped so that a count beyond the request's array capacity is never used to read past it.
    const int requested = std::clamp(request.arrayCount, 0, kManageMaxArrays);
    // Nothing was asked for: no output and success.
    if (requested == 0) return 1;
    const ConfigSnapshot& snapshot = *request.snapshot;
    if (snapshot.ArrayCount == 0) {
        print("\n<no arrays present>\n");
        return 0;  // the arrays asked for are not there
    }
    print("\n<ARRAY LIST>\n");
    if (request.verbose) {
        print("\n");
    } else {
        print("\n");
        // The "%%" is needed because print takes a printf-style format; it shows a single percent
        // sign over the progress column.
        print(
            "A    Type    OS Name   Sys  State     Size   Hide        Id             Task       Task State   "
            "  %%   "
            "CA Scan                Name\n");
        print(
            "-- -------- ---------- --- --------- ------- ---- ------------------ ------------ ------------- "
            "----- -- "
            "---- -------------------------------\n");
    }
    // One mapping serves every array in this report.
    ReportMapping mapping(request.group);
    int result = 1;
    for (int i = 0; i < requested; ++i) {
        const int number = request.arrays[i];
        const int slot = findArray(snapshot, number);
        // An unknown number is reported on its own line and makes the result 0, but the remaining
        // arrays are still printed.
        if (slot < 0) {
            print("array %d is not a valid array\n", number);
            result = 0;
            continue;
        }
        if (request.verbose) {
            printVerbose(mapping, snapshot, number, slot);
        } else {
            printTableLine(mapping, snapshot, number, slot);
        }
    }
    return result;
}
