/*
 * Binds each top-level command id to its handler, the count of leading words it skips, its help
 * page and the result returned after that page, and answers lookups by id. The manage command gets
 * routines from other command folders through one struct of function pointers built here.
 */
#include "cli/command_handlers.h"

#include "arrays/create_command.h"
#include "arrays/create_copy_command.h"
#include "arrays/delete_command.h"
#include "arrays/help_pages.h"
#include "arrays/initialize_disk.h"
#include "arrays/split_command.h"
#include "arrays/transform_command.h"
#include "cli/top_level_table.h"
#include "frontend/option_table.h"
#include "maintenance/flash_read.h"
#include "maintenance/flash_update.h"
#include "maintenance/smart_report.h"
#include "maintenance/statistics_report.h"
#include "manage/help_page_manage.h"
#include "manage/manage_command.h"
#include "monitor/event_listing.h"
#include "monitor/follow_command.h"
#include "monitor/help_page_follow.h"

// Must hold a routine for each of the seven manage options that name an outside operation.
const ManageOutsideOperations kManageOutsideOperations = {
    .initializeDisk = initializeDisk,
    .clearMetadata = clearDiskMetadata,
    .getEvents = getEvents,
    .smartReport = smartReport,
    .flashUpdate = flashUpdate,
    .flashRead = flashRead,
    .statisticsReport = statisticsReport,
};

namespace {

// The manage command with the operations of the other command folders.
int manage(const CommandContext& context, std::int32_t count, const char** words) {
    return manageCommand(context, count, words, kManageOutsideOperations);
}

// The handler of each top-level command and its help page.
const CommandHandlerEntry kHandlers[] = {
    {kCommandManage, manage, 1, kManageHelpPage, 1, true},
    {kCommandCreate, createCommand, 2, kCreateHelpPage, 1, true},
    {kCommandDelete, deleteCommand, 2, kDeleteHelpPage, 0, true},
    {kCommandTransform, transformCommand, 2, kTransformHelpPage, 0, true},
    {kCommandSplit, splitCommand, 2, kSplitHelpPage, 0, true},
    {kCommandFollow, followCommand, 2, kFollowHelpPage, 0, false},
    {kCommandCreateCopy, createCopyCommand, 2, kCreateCopyHelpPage, 1, true, true},
};

}  // namespace

// Linear scan of the seven rows; ids without a row, such as copy, log file and help, get null.
const CommandHandlerEntry* findCommandHandler(std::int32_t id) {
    for (const CommandHandlerEntry& entry : kHandlers) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

bool asksForHelpPage(const CommandHandlerEntry& entry, std::int32_t count, const char* const* words) {
    // With no words left, only helpWithoutWords decides, so follow runs instead of printing its
    // page; otherwise only the first word is tested.
    if (count <= 0) return entry.helpWithoutWords;
    return isHelpWord(words[0]);
}
