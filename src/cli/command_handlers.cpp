#include "cli/command_handlers.h"

#include "arrays/create_command.h"
#include "arrays/create_copy_command.h"
#include "arrays/delete_command.h"
#include "arrays/initialize_disk.h"
#include "arrays/split_command.h"
#include "arrays/transform_command.h"
#include "cli/top_level_table.h"
#include "maintenance/flash_read.h"
#include "maintenance/flash_update.h"
#include "maintenance/smart_report.h"
#include "maintenance/statistics_report.h"
#include "manage/manage_command.h"
#include "monitor/event_listing.h"
#include "monitor/follow_command.h"

namespace {

const ManageOutsideOperations kManageOutsideOperations = {
    .initializeDisk = initializeDisk,
    .clearMetadata = clearDiskMetadata,
    .getEvents = getEvents,
    .smartReport = smartReport,
    .flashUpdate = flashUpdate,
    .flashRead = flashRead,
    .statisticsReport = statisticsReport,
};

// The manage command with the operations of the other command folders.
int manage(const CommandContext& context, std::int32_t count, const char** words) {
    return manageCommand(context, count, words, kManageOutsideOperations);
}

// The handler of each top-level command.
const CommandHandlerEntry kHandlers[] = {
    {kCommandManage, manage, 1},
    {kCommandCreate, createCommand, 2},
    {kCommandDelete, deleteCommand, 2},
    {kCommandTransform, transformCommand, 2},
    {kCommandSplit, splitCommand, 2},
    {kCommandFollow, followCommand, 2},
    {kCommandCreateCopy, createCopyCommand, 2, true},
};

}  // namespace

const CommandHandlerEntry* findCommandHandler(std::int32_t id) {
    for (const CommandHandlerEntry& entry : kHandlers) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}
