// The controller list and the SEP (enclosure processor) list of the query report.
#include <algorithm>

#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "frontend/text_routines.h"
#include "manage/report/query_report.h"

namespace {

// One table row; the widths follow the dashes controllerReport prints, and the SAS address is
// zero-padded to 16 hex digits.
void printControllerLine(const SnapshotController& c) {
    print("  %d    %-12s %12llx  %2d   0x%04x 0x%04x   0x%04x   0x%04x   0x%016llx %s\n", c.Number,
          displayText(c.Name).c_str(), static_cast<unsigned long long>(c.SerialNumber), c.NumberOfPorts,
          c.PciVendorID, c.PciDeviceID, c.PciSubVendorID, c.PciSubDeviceID,
          static_cast<unsigned long long>(c.ID), displayText(c.BiosBuild).c_str());
}

}  // namespace

int controllerReport(const ManageRequest& request) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    print("\n<CONTROLLER LIST>\n");
    // With no controllers, the column headings are skipped and the result is 0 whatever was asked
    // for.
    if (snapshot.ControllerCount == 0) {
        print("<no controllers found>\n");
        return 0;  // the controllers asked for are not there
    }
    print("                                        PCI    PCI      PCI       PCI\n");
    print(
        "                      Serial     Port  Vendor Device SubVendor SubDevice     SAS Address    BIOS\n");
    print(
        "Number     Type       Number     Count  Id     Id       Id        Id           (WWID)       "
        "Version\n");
    print(
        "------ ------------ ------------ ----- ------ ------ --------- --------- ------------------ "
        "----------\n");
    // Clamping keeps a negative or oversized count inside the request's controllers array.
    const int requested = std::clamp(request.controllerCount, 0, kManageMaxControllers);
    // Stays 1 only when every requested number has a record; a missing one prints a message in
    // place of its row, and the rest still print.
    int result = 1;
    for (int i = 0; i < requested; ++i) {
        const int number = request.controllers[i];
        // A count from the text beyond the one controller record there is room for names nothing more.
        if (number < 0 || number >= controllerRecordCount(snapshot)) {
            print("controller %d not found\n", number);
            result = 0;
            continue;
        }
        printControllerLine(snapshot.Controllers[number]);
    }
    return result;
}

// Rows come straight from the records, indexed from 0, not from a request; the SEP test expects a
// SepCount of 40 to list 16 rows, and the result is always 1.
int sepReport(const ConfigSnapshot& snapshot) {
    print("\n<SEP LIST>                                            Serial\n");
    print("SEP  ID (SAS Address)  VendorID    ProductID     Rev. Number\n");
    print("--- ------------------ -------- ---------------- ---- --------\n");
    for (int i = 0; i < sepRecordCount(snapshot); ++i) {
        const SnapshotSep& sep = snapshot.Seps[i];
        print("%-3d 0x%016llx %-8s %-16s %-4s %-8s\n", i, static_cast<unsigned long long>(sep.ID),
              displayText(sep.Vendor).c_str(), displayText(sep.Product).c_str(),
              displayText(sep.Revision).c_str(), displayText(sep.SerialNumber).c_str());
    }
    return 1;
}
