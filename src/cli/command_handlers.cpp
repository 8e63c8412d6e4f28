#include "cli/command_handlers.h"

#include "arrays/create_command.h"
#include "arrays/create_copy_command.h"
#include "arrays/delete_command.h"
#include "arrays/split_command.h"
#include "arrays/transform_command.h"
#include "cli/manage/manage_command.h"
#include "cli/pending_commands.h"
#include "cli/top_level_table.h"

namespace {

// A command whose work is not built yet has a pending handler: it prints its help page when asked and
// otherwise fails with "command not supported by this build".
const CommandHandlerEntry kHandlers[] = {
    {kCommandManage, manageCommand, 1},
    {kCommandCreate, createCommand, 2},
    {kCommandDelete, deleteCommand, 2},
    {kCommandTransform, transformCommand, 2},
    {kCommandSplit, splitCommand, 2},
    {kCommandFollow, pendingFollowCommand, 2},
    {kCommandCreateCopy, createCopyCommand, 2, true},
};

}  // namespace

const CommandHandlerEntry* findCommandHandler(std::int32_t id) {
    for (const CommandHandlerEntry& entry : kHandlers) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}
