#include "cli/command_handlers.h"

#include "cli/manage_command.h"
#include "cli/top_level_table.h"

namespace {

// Each command's handler is filled in here as the command is built; until then its entry stays null and
// the entry point reports the command word as unknown.
const CommandHandlerEntry kHandlers[] = {
    {kCommandManage, manageCommand, 1}, {kCommandCreate, nullptr, 2}, {kCommandDelete, nullptr, 2},
    {kCommandTransform, nullptr, 2},    {kCommandSplit, nullptr, 2},  {kCommandFollow, nullptr, 2},
    {kCommandCreateCopy, nullptr, 2},
};

}  // namespace

const CommandHandlerEntry* findCommandHandler(std::int32_t id) {
    for (const CommandHandlerEntry& entry : kHandlers) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}
