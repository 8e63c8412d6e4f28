#include "cli/entry_point.h"

#include "cli/argument_vector.h"
#include "cli/command_handlers.h"
#include "cli/groups.h"
#include "cli/help_pages.h"
#include "cli/log_option.h"
#include "cli/top_level_table.h"
#include "config/kx_core.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "platform/platform.h"

namespace {

struct GroupTally {
    int succeeded = 0;
    int failed = 0;
};

// Looks up the command word and runs its command on the current group. Returns false when the word names
// no runnable command: the run then ends at once.
bool dispatchCommand(ArgumentVector& args, const CommandContext& context, GroupTally& tally) {
    clearSeenOptions();
    const std::int32_t id = lookupOption(kTopLevelTable, args.words[1]);
    if (id == kCommandHelp) {
        printOptionTable(kTopLevelTable);
        ++tally.succeeded;
        return true;
    }
    const CommandHandlerEntry* entry = findCommandHandler(id);
    if (entry == nullptr || entry->handler == nullptr) {
        print("unknown top level command, use  -? for help\n");
        return false;
    }
    if (!entry->clearsSeenOptionsItself) clearSeenOptions();
    int result = 0;
    if (asksForHelpPage(*entry, args.count - 2, args.words + 2)) {
        print("%s", entry->helpPage);
        result = entry->helpResult;
    } else {
        result = entry->handler(context, args.count - entry->wordsSkipped, args.words + entry->wordsSkipped);
    }
    if (result != 0) {
        ++tally.succeeded;
    } else {
        ++tally.failed;
    }
    return true;
}

// Ends a run whose exit status is already 1: a failed write to the log file cannot make it worse.
int endFailedRun() {
    (void)closeLogFile();
    return 1;
}

}  // namespace

ArgumentVector& argumentVector() {
    static ArgumentVector instance{};
    return instance;
}

int runEntryPoint(int argc, const char* const* argv) {
    platform::consoleIgnoreBrokenPipe();
    if (argc > kMaxCommandWords) {
        print("Error: Maximum number of command arguments to kxadm is %d.\n", kMaxCommandWords);
        return 1;
    }
    ArgumentVector& args = argumentVector();
    for (int i = 0; i < argc; ++i) args.words[i] = argv[i];
    args.count = argc;

    if (!runLogOptionStep(args.count, args.words)) return 1;
    platform::consoleUseLineBuffering();
    print("\n\n");

    if (args.count <= 2 || isHelpWord(args.words[1])) {
        print("%s", kTopLevelHelpPage);
        return endFailedRun();
    }

    const KX_ConfigReplyArea replyArea;  // one reply area for every configuration read of the command
    if (!selectGroups(args.count, args.words)) return endFailedRun();

    GroupTally tally;
    for (int pass = 0; pass < selectedGroupPasses(); ++pass) {
        const CommandContext context = enterGroup(pass);
        if (!dispatchCommand(args, context, tally)) return endFailedRun();
    }
    if (tally.succeeded > 0 && tally.failed > 0)
        print("the command was successful on some controller groups\n");
    if (!closeLogFile()) return 1;
    // The command was asked for on every selected group: it is done only when it was done on each.
    return tally.succeeded > 0 && tally.failed == 0 ? 0 : 1;
}
