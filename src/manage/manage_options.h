// The manage command's options ("-M"): one table with a row per option, keyed by the option's id. An
// operation's row carries its words, its help text, the reader of the words that follow it and its
// routine; the id of an operation is also the command it sets. A selector's row ("-a", "-d", "-ct", "-l",
// "-at", "-v", "-qa", "-fn", "-ff", "-lang") carries only the reader that puts its words into the request.
// The option table that lookupOption and the help printer use (45 entries, not-found value 48) is made
// from the rows, in their order.
#pragma once

#include <cstdint>
#include <span>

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

struct ManageParse;  // manage/manage_parser.h

// Reads the words that follow the option at parse.at into the request and moves past the option and them.
// Returns false after printing why they cannot be taken.
using ManageReader = bool (*)(ManageParse& parse);

struct ManageOptionRow {
    OptionEntry option;       // its words, its id and its help text, as the option table lists them
    ManageReader read;        // null: the option is its word alone
    ManageOperation routine;  // an operation of this folder
    ManageOperation ManageOutsideOperations::*outside;  // or an operation of another folder

    constexpr bool isOperation() const { return routine != nullptr || outside != nullptr; }
};

// Every row, in the table's order.
std::span<const ManageOptionRow> manageOptionRows();

// The row of an option id; null for an id no row has.
const ManageOptionRow* findManageOption(std::int32_t id);

extern const OptionTable kManageOptionTable;
