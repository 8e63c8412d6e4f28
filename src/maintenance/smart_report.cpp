/*
 * Fetches SMART pages of the selected disks from the driver, one request per report, and either
 * prints each decoded page as text or hands the raw reply to a SmartJson builder. smartReport
 * checks its arguments, takes one reply buffer that serves every request, then walks the disks in
 * order and each disk's reports in order. formatSmartReport maps a report number to its decoder
 * and formatter through decodeAndFormat. In a JSON run each disk gets beginDisk, then skipDisk or
 * its addReport and failedReport calls, then endDisk; finish runs once after the last disk.
 */
#include "maintenance/smart_report.h"

#include <cstring>
#include <memory>

#include "api/physical_device_buffer.h"
#include "api/status_names.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "channel/tracked_block.h"
#include "config/snapshot.h"
#include "frontend/json_run.h"
#include "frontend/output.h"
#include "frontend/request_failure.h"
#include "frontend/snapshot_queries.h"
#include "maintenance/smart_format.h"
#include "maintenance/smart_json.h"

namespace {

constexpr std::uint32_t kSasPort = 0x10000;
// 12288 is the 8192-byte reply plus 4096 more; pageAligned takes the reply from inside this block.
constexpr std::uint32_t kReplyBlockSize = 12288;

// Log is deduced from both function pointers, so a decoder and a formatter of different log types
// do not compile together.
template <typename Log>
std::string decodeAndFormat(void (*decode)(const unsigned char*, std::size_t, Log*),
                            std::string (*format)(const Log&), const unsigned char* reply,
                            std::size_t length) {
    // The comprehensive logs are large: keep them off the stack.
    auto log = std::make_unique<Log>();
    // Each decoder starts by resetting *out to a default log, so nothing from the allocation's
    // initial state reaches the formatter.
    decode(reply, length, log.get());
    return format(*log);
}

}  // namespace

// Report 0 is the log directory, 1 the summary error log, 2 the self-test log, 3 the comprehensive
// error log, 4 the extended error log, 5 the extended self-test log, and 6 the attributes. Any
// other number gives an empty string; smartReport rejects such numbers before it calls here.
std::string formatSmartReport(int report, const unsigned char* reply, std::size_t length) {
    switch (report) {
        case 0:
            return decodeAndFormat(decodeLogDirectory, formatLogDirectory, reply, length);
        case 1:
            return decodeAndFormat(decodeSummaryErrorLog, formatSummaryErrorLog, reply, length);
        case 2:
            return decodeAndFormat(decodeSelfTestLog, formatSelfTestLog, reply, length);
        case 3:
            return decodeAndFormat(decodeComprehensiveErrorLog, formatComprehensiveErrorLog, reply, length);
        case 4:
            return decodeAndFormat(decodeExtendedErrorLog, formatExtendedErrorLog, reply, length);
        case 5:
            return decodeAndFormat(decodeExtendedSelfTestLog, formatExtendedSelfTestLog, reply, length);
        case kSmartAttributesReport:
            return decodeAndFormat(decodeAttributes, formatAttributes, reply, length);
        default:
            return {};
    }
}

int smartReport(const ManageRequest& request) {
    if (request.smartLogCount <= 0) {
        print("missing log number or attributes argument\n");
        return 0;
    }
    TrackedBlock block(kReplyBlockSize, "SmartGet");
    // A failed block or a missing snapshot returns 0 with no message of its own; the disk count is
    // checked only after this.
    if (!block.ok() || request.snapshot == nullptr) return 0;
    // One buffer serves every disk and report: each reply is formatted or added before the next
    // request overwrites it.
    unsigned char* reply = block.pageAligned(static_cast<std::uint32_t>(kSmartReplySize));
    if (request.diskCount <= 0) {
        print("no disk argument supplied\n");
        return 0;
    }

    const ConfigSnapshot& snapshot = *request.snapshot;
    int result = 1;
    // A JSON run builds the document beside the text, which goes to the kept messages.
    std::unique_ptr<SmartJson> json;
    if (jsonRun()) json = std::make_unique<SmartJson>(request.group != nullptr ? request.group->number : 0u);
    // Disk entries past kManageMaxDisks are ignored, as report entries past kManageMaxSmartLogs
    // are below.
    for (int d = 0; d < request.diskCount && d < kManageMaxDisks; ++d) {
        const int number = request.disks[d];
        const int index = lookupDisk(snapshot, number);
        if (index < 0) {
            print("disk %d not found\n", number);
            print("disk %d not present or valid\n", number);
            return 0;
        }
        if (json) json->beginDisk(number);
        const char* skipped = nullptr;
        const SnapshotDisk& disk = snapshot.Disks[index];
        // A foreign disk is tested first and skipped silently; a SAS disk prints its line even in
        // a JSON run.
        if (isForeignDisk(snapshot, index, true)) {
            skipped = "foreign";
        } else if ((disk.PortType & kSasPort) != 0) {
            print("SMART not supported on SAS drive %d\n", number);
            skipped = "sas";
        }
        if (skipped != nullptr) {
            if (json) {
                json->skipDisk(skipped);
                json->endDisk();
            }
            continue;
        }
        if (!json) {
            print("\n+++++++++++\n");
            print("+ Disk%3d +\n", number);
            print("+++++++++++\n");
        }

        KX_RouteSlot name = {};
        // name is zero-filled and at most size minus 1 bytes are copied, so its last byte stays
        // zero even when disk.Name fills the slot.
        std::strncpy(name, disk.Name, sizeof name - 1);
        for (int r = 0; r < request.smartLogCount && r < kManageMaxSmartLogs; ++r) {
            const int report = request.smartLogs[r];
            // The number is checked per disk, so an invalid entry stops the run only after the
            // entries before it were requested for the first disk not skipped.
            if (report < 0 || report >= kSmartReportCount) {
                print("invalid smart log number %d\n", report);
                return 0;
            }
            // Report numbers 0 to 6 map to consecutive driver operations starting at
            // KX_DISK_OP_SMART_FIRST.
            const std::uint32_t status = KX_ApiManagePhysicalDeviceBuf(
                request.group, 1, &name, 0, KX_DISK_OP_SMART_FIRST + static_cast<std::uint32_t>(report),
                reply, static_cast<std::uint32_t>(kSmartReplySize), 1);
            // A disk that cannot answer one page is not asked for the others; the report asked for was not
            // given, so the command fails.
            if (status != KX_STS_SUCCESS) {
                printRequestFailure(status, "error reading SMART data of disk %d: %s (%u)\n", number,
                                    KX_StatusText(status), static_cast<unsigned>(status));
                // When the driver has stopped answering, the remaining disks are not tried; any
                // other refusal marks the result 0 and moves on to the next disk.
                if (driverStoppedAnswering(status)) return 0;
                if (json) json->failedReport(report, status);
                result = 0;
                break;
            }
            if (json) {
                // The whole 8192-byte reply is passed, whatever the page's real length.
                json->addReport(report, reply, kSmartReplySize);
            } else {
                print("%s", formatSmartReport(report, reply, kSmartReplySize).c_str());
            }
        }
        if (json) json->endDisk();
    }
    if (json) addJsonGroup(kSmartSchema, json->finish());
    return result;
}
