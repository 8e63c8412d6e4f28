// The manage command ("-M"/"--manage"): parses its words into a ManageRequest and runs the one operation
// the request names on the current controller group.
#pragma once

#include <cstdint>

#include "frontend/command_context.h"
#include "frontend/manage_request.h"
#include "manage/manage_options.h"

// words[0] is the "-M" word itself, words[1..count) the options (the entry point prints the help page
// instead when there is none or the first asks for help). Reloads the context's snapshot, parses, and
// runs the operation: returns its result (non-zero on success), or 0 after the parser's message. With no
// operation given, lists the manage options and returns 1.
// outside holds the routines of the operations that live in other command folders.
[[nodiscard]] int manageCommand(const CommandContext& context, std::int32_t count, const char** words,
                                const ManageOutsideOperations& outside);

// Runs the routine of the operation row whose id is request.command; with no command, lists the manage
// options and returns 1. An id with no operation row, or an outside routine left null, prints "operation
// not supported by this build\n" and returns 0.
[[nodiscard]] int dispatchManageOperation(const ManageRequest& request,
                                          const ManageOutsideOperations& outside);
