#include "manage/manage_command.h"

#include <cstring>

#include "config/snapshot.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/snapshot_load.h"
#include "manage/array_ops.h"
#include "manage/help_page_manage.h"
#include "manage/manage_controller_ops.h"
#include "manage/manage_options.h"
#include "manage/manage_parser.h"
#include "manage/report/query_report.h"
#include "manage/settings_ops.h"
#include "manage/spare_ops.h"
#include "manage/task_ops.h"

namespace {

// For the operations whose routines are not part of this build yet: says so and fails, so that nothing
// looks done that was not.
int notSupported(const ManageRequest&) {
    print("operation not supported by this build\n");
    return 0;
}

struct ManageOperationEntry {
    std::int32_t command;
    ManageOperation operation;                            // a routine of this folder
    ManageOperation ManageOutsideOperations::*outside{};  // or one the entry point hands in
};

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
    {kManageInitializeDisk, nullptr, &ManageOutsideOperations::initializeDisk},
    {kManageClearMetadata, nullptr, &ManageOutsideOperations::clearMetadata},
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
    {kManageGetEvent, nullptr, &ManageOutsideOperations::getEvents},
    {kManageRescan, rescanDisks},
    {kManageBuzzOn, buzzerOn},
    {kManageBuzzOff, buzzerOff},
    {kManageSmartGet, nullptr, &ManageOutsideOperations::smartReport},
    {kManageFlash, nullptr, &ManageOutsideOperations::flashUpdate},
    {kManageFlashRead, nullptr, &ManageOutsideOperations::flashRead},
    {kManageGetStats, nullptr, &ManageOutsideOperations::statisticsReport},
};

bool isHelpWord(const char* word) {
    return std::strcmp(word, "-?") == 0 || std::strcmp(word, "--help") == 0;
}

}  // namespace

int dispatchManageOperation(const ManageRequest& request, const ManageOutsideOperations& outside) {
    if (request.command == 0) return printOptionTable(kManageOptionTable);
    for (const ManageOperationEntry& entry : kOperations) {
        if (entry.command != request.command) continue;
        const ManageOperation operation = entry.outside != nullptr ? outside.*entry.outside : entry.operation;
        return operation != nullptr ? operation(request) : notSupported(request);
    }
    return notSupported(request);
}

int manageCommand(const CommandContext& context, std::int32_t count, const char** words,
                  const ManageOutsideOperations& outside) {
    if (count <= 1 || isHelpWord(words[1])) {
        print("%s", kManageHelpPage);
        return 1;
    }
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    ManageRequest request;
    request.group = context.group;
    request.snapshot = context.snapshot;
    if (!parseManageRequest(count, words, &request)) return 0;
    return dispatchManageOperation(request, outside);
}
