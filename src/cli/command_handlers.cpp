#include "cli/command_handlers.h"

#include "arrays/create_command.h"
#include "arrays/create_copy_command.h"
#include "arrays/delete_command.h"
#include "arrays/split_command.h"
#include "arrays/transform_command.h"
#include "cli/manage/manage_command.h"
#include "cli/top_level_table.h"
#include "monitor/follow_command.h"

namespace {

// The handler of each top-level command.
const CommandHandlerEntry kHandlers[] = {
    {kCommandManage, manageCommand, 1},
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
