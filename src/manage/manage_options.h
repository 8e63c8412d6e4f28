// The manage command's option table ("-M"): 45 entries, looked up with lookupOption; a word that is in no
// entry gives kManageNotFound. The ids are the manage command's own: an operation option's id is also the
// command it sets (except "-qa", which sets the query).
#pragma once

#include <cstdint>

#include "frontend/manage_request.h"
#include "frontend/option_table.h"

enum ManageOption : std::int32_t {
    kManageArray = 1,
    kManageController = 2,
    kManageQuery = 3,
    kManageQueryAll = 4,
    kManageAddSpare = 5,
    kManageRemoveSpare = 6,
    kManageAddGlobalSpare = 7,
    kManageRemoveGlobalSpare = 8,
    kManageCacheArray = 9,
    kManageCacheDisk = 10,
    kManageCheckStart = 11,
    kManageCheckEnd = 12,
    kManageCheckBitmapStart = 13,
    kManageCheckBitmapEnd = 14,
    kManagePriority = 15,
    kManageInitializeDisk = 16,
    kManageClearMetadata = 17,
    kManagePrepareToRemove = 18,
    kManageRecoverArray = 19,
    kManageRescan = 20,
    kManageHide = 21,
    kManageUnhide = 22,
    kManageName = 23,
    kManageDisk = 24,
    kManageVerbose = 25,
    kManageBlink = 27,
    kManageRemoveAllSpares = 28,
    kManageTask = 29,
    kManageUnlink = 30,
    kManageSmartGet = 31,
    kManageLogNumber = 33,
    kManageAttributes = 34,
    kManageFlash = 35,
    kManageScanArray = 36,
    kManageSmartPoll = 37,
    kManageGetStats = 38,
    kManageBuzzOn = 39,
    kManageBuzzOff = 40,
    kManageFlashRead = 41,
    kManageFlashNumber = 42,
    kManageSetWwid = 43,
    kManageGetEvent = 44,
    kManageFlashForce = 45,
    kManageSecureErase = 46,
    kManageLanguage = 47,
};

inline constexpr std::int32_t kManageNotFound = 48;

extern const OptionTable kManageOptionTable;

// A manage operation's routine: runs the request on its group and returns 1, or 0 after its message.
using ManageOperation = int (*)(const ManageRequest& request);

// The routines of the manage operations that live in another command folder: disk initialisation in
// arrays/, the event listing in monitor/, the SMART, flash and statistics reports in maintenance/. A command
// folder includes no other, so the entry point, which sees them all, hands them to the manage command.
struct ManageOutsideOperations {
    ManageOperation initializeDisk;    // "-id"
    ManageOperation clearMetadata;     // "-cm"
    ManageOperation getEvents;         // "-ev"
    ManageOperation smartReport;       // "-sg"
    ManageOperation flashUpdate;       // "-f"
    ManageOperation flashRead;         // "-fr"
    ManageOperation statisticsReport;  // "-gs"
};

// Whether id is an operation option that takes no value: it sets the command and nothing else.
bool isPlainManageOperation(std::int32_t id);
