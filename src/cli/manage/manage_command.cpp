/*
 * Runs the manage command. It prints the help page for an empty or help request, loads a fresh
 * snapshot for the group and parses the words into a ManageRequest. It then dispatches the request
 * through a table that maps command codes to handler functions. A command of 0 prints the option
 * table instead. A code missing from the table prints that the build does not support it and gives
 * 0. Whatever the chosen routine returns becomes the command's result.
 */
#include "cli/manage/manage_command.h"

#include <cstring>

#include "arrays/initialize_disk.h"
#include "cli/groups.h"
#include "cli/help_pages.h"
#include "cli/manage/array_ops.h"
#include "cli/manage/manage_controller_ops.h"
#include "cli/manage/manage_event_ops.h"
#include "cli/manage/manage_options.h"
#include "cli/manage/manage_parser.h"
#include "cli/manage/settings_ops.h"
#include "cli/manage/spare_ops.h"
#include "cli/manage/task_ops.h"
#include "cli/report/query_report.h"
#include "config/snapshot.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/snapshot_load.h"
#include "maintenance/flash_read.h"
#include "maintenance/flash_update.h"
#include "maintenance/smart_report.h"
#include "maintenance/statistics_report.h"

namespace {

using ManageOperation = int (*)(const ManageRequest& request);

// For the operations whose routines are not part of this build yet: says so and fails, so that nothing
// looks done that was not.
int notSupported(const ManageRequest&) {
    print("operation not supported by this build\n");
    // Returning 0 makes an unsupported operation fail like any other refused operation.
    return 0;
}

struct ManageOperationEntry {
    std::int32_t command;
    ManageOperation operation;
};

// Searched from the top with the first match winning, so each command code should appear only
// once.
const ManageOperationEntry kOperations[] = {
    {kManageQuery, queryReport},
    {kManageAddSpare, addDedicatedSpares},
    {kManageRemoveSpare, removeDedicatedSpares},
    {kManageRemoveAllSpares, removeAllSpares},
    {kManageAddGlobalSpare, addGlobalSpares},
    {kManageRemoveGlobalSpare, removeGlobalSpares},
    {kManageCacheArray, setArrayCache},
    {kManageCacheDisk, setDiskCache},
    {kManageCheckStart, checkStart},
    {kManageCheckEnd, checkEnd},
    {kManageCheckBitmapStart, bitmapCheckStart},
    {kManageCheckBitmapEnd, bitmapCheckEnd},
    {kManagePriority, setTaskPriority},
    {kManageTask, controlTask},
    {kManageUnlink, unlinkCopy},
    {kManageInitializeDisk, initializeDisk},
    {kManageClearMetadata, clearDiskMetadata},
    {kManagePrepareToRemove, prepareToRemove},
    {kManageRecoverArray, recoverArrays},
    {kManageHide, hideArrays},
    {kManageUnhide, unhideArrays},
    {kManageName, nameArrays},
    {kManageScanArray, setArrayScan},
    {kManageSecureErase, secureEraseArrays},
    {kManageBlink, blink},
    {kManageSmartPoll, setSmartPolling},
    {kManageSetWwid, setWwid},
    {kManageGetEvent, getEvents},
    {kManageRescan, rescanDisks},
    {kManageBuzzOn, buzzerOn},
    {kManageBuzzOff, buzzerOff},
    {kManageSmartGet, smartReport},
    {kManageFlash, flashUpdate},
    {kManageFlashRead, flashRead},
    {kManageGetStats, statisticsReport},
};

bool isHelpWord(const char* word) {
    return std::strcmp(word, "-?") == 0 || std::strcmp(word, "--help") == 0;
}

}  // namespace

int dispatchManageOperation(const ManageRequest& request) {
    // A command of 0 prints the option table without searching kOperations.
    if (request.command == 0) return printOptionTable(kManageOptionTable);
    for (const ManageOperationEntry& entry : kOperations)
        if (entry.command == request.command) return entry.operation(request);
    return notSupported(request);
}

int manageCommand(const CommandContext& context, std::int32_t count, const char** words) {
    // With nothing after words[0], or a help word in words[1], the help page is printed and the
    // result is 1. This happens before any snapshot is loaded.
    if (count <= 1 || isHelpWord(words[1])) {
        print("%s", kManageHelpPage);
        return 1;
    }
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    ManageRequest request;
    request.group = context.group;
    request.snapshot = context.snapshot;
    // A parse failure gives 0 without running any operation.
    if (!parseManageRequest(count, words, &request)) return 0;
    return dispatchManageOperation(request);
}
