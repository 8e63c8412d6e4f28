// The disk list of the query report: one line per requested disk, in two layouts (the verbose one adds the
// raw feature bits).
#include <algorithm>
#include <cstdio>

#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "frontend/text_routines.h"
#include "manage/report/query_report.h"

namespace {

// Each layout's dashes must stay aligned with printDiskLine's format; the verbose one adds a
// ten-dash Features column between the spare flag and the cache column.
void printHeader(bool verbose) {
    print("\n<DISK LIST>                                           Largest\n");
    if (verbose) {
        print(
            "                Disk         Port        Port            Free   Free    G               SMART "
            "Ctrl  "
            "            Model       Firmware      Serial\n");
        print(
            "Disk  State     Type         Type        Speed   Size    Space  Space   S  Features  Ca Poll  "
            "Chan "
            "Vendor       Number      Version       Number\n");
        print(
            "---- -------- -------- ---------------- ------- ------- ------- ------- - ---------- -- ----- "
            "---- "
            "-------- --------------- -------- ---------------\n");
    } else {
        print(
            "                Disk         Port        Port            Free   Free    G    SMART Ctrl         "
            "     "
            "Model       Firmware      Serial\n");
        print(
            "Disk  State     Type         Type        Speed   Size    Space  Space   S Ca Poll  Chan Vendor  "
            "     "
            "Number      Version       Number\n");
        print(
            "---- -------- -------- ---------------- ------- ------- ------- ------- - -- ----- ---- "
            "-------- "
            "--------------- -------- ---------------\n");
    }
}

void printDiskLine(int number, const SnapshotDisk& disk, bool verbose) {
    // Left empty outside verbose so the %s after the spare flag adds nothing; in verbose it holds
    // a space and eight hex digits, which fill that Features column.
    char features[16] = "";
    if (verbose) std::snprintf(features, sizeof features, " 0x%08x", disk.Features);
    // Sixteen bytes leave room for the terminator after 15 characters.
    char model[16];
    std::snprintf(model, sizeof model, "%.15s", displayText(disk.Model).c_str());  // the first 15 characters
    // Controller and channel print as 0:03, with the channel zero-padded to two digits; each text
    // column is left-aligned and padded to the width of its dashes.
    print("%-4d %-8s %-8s %-16s %-7s %7s %7s %7s %s%s %s %s %1d:%02d %-8s %-15s %-8s %-s\n", number,
          diskStateText(disk.State), diskTypeText(disk.Type), portTypeText(disk.PortType).c_str(),
          speedText(disk.PortType), sizeText(disk.Capacity).c_str(), sizeText(disk.LargestFreeSpace).c_str(),
          sizeText(disk.TotalFreeSpace).c_str(), disk.GlobalSpare != 0 ? "Y" : "-", features,
          cacheText(disk.Features), smartPollText(disk.Features), disk.Controller, disk.Channel,
          displayText(disk.VendorID).c_str(), model, displayText(disk.FirmwareRevision).c_str(),
          displayText(disk.SerialNumber).c_str());
}

}  // namespace

int diskReport(const ManageRequest& request) {
    // Clamping keeps the loop inside the request's disks array.
    const int requested = std::clamp(request.diskCount, 0, kManageMaxDisks);
    // No disks asked for means no output at all, not even the header, and a result of 1.
    if (requested == 0) return 1;
    const ConfigSnapshot& snapshot = *request.snapshot;
    printHeader(request.verbose);
    int result = 1;
    for (int i = 0; i < requested; ++i) {
        const int number = request.disks[i];
        // A negative index means the number has no disk record; each such number prints two lines
        // and sets the result to 0, and the loop goes on.
        const int index = lookupDisk(snapshot, number);
        if (index < 0) {
            print("disk %d not found\n", number);
            print("disk %d invalid\n", number);
            result = 0;
            continue;
        }
        // The line shows the number that was asked for; the index only picks the record.
        printDiskLine(number, snapshot.Disks[index], request.verbose);
    }
    return result;
}
