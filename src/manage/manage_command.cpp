#include "manage/manage_command.h"

#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/snapshot_load.h"
#include "manage/manage_options.h"
#include "manage/manage_parser.h"

int dispatchManageOperation(const ManageRequest& request, const ManageOutsideOperations& outside) {
    if (request.command == 0) return printOptionTable(kManageOptionTable);
    const ManageOptionRow* row = findManageOption(request.command);
    ManageOperation routine = nullptr;
    if (row != nullptr) routine = row->outside != nullptr ? outside.*row->outside : row->routine;
    // An id that names no operation, or a routine the entry point did not hand in: nothing may look done
    // that was not.
    if (routine == nullptr) {
        print("operation not supported by this build\n");
        return 0;
    }
    return routine(request);
}

int manageCommand(const CommandContext& context, std::int32_t count, const char** words,
                  const ManageOutsideOperations& outside) {
    // Commands read a fresh view: the configuration may have moved on since the group was entered.
    if (!loadCommandSnapshot(context.group, context.snapshot)) return 0;
    ManageRequest request;
    request.group = context.group;
    request.snapshot = context.snapshot;
    if (!parseManageRequest(count, words, &request)) return 0;
    return dispatchManageOperation(request, outside);
}
