#include "cli/entry_point.h"

#include "cli/argument_vector.h"
#include "cli/command_handlers.h"
#include "cli/groups.h"
#include "cli/help_pages.h"
#include "cli/log_option.h"
#include "cli/machine_options.h"
#include "cli/top_level_table.h"
#include "config/kx_core.h"
#include "frontend/health.h"
#include "frontend/json_run.h"
#include "frontend/metrics_report.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "manage/report/versions_report.h"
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

// How the command went over the groups: the exit status the text run has (0 or 1), and whether any
// group failed, which leaves a "--health" run without the health of that group.
struct RunOutcome {
    int status;
    bool anyGroupFailed;
};

RunOutcome failedRun() {
    return {1, true};
}

// From the "\n\n" on: the help page, the groups and the command on each of them.
RunOutcome runCommand(ArgumentVector& args, const MachineOptions& machine) {
    platform::consoleUseLineBuffering();
    print("\n\n");

    if (args.count <= 2 || isHelpWord(args.words[1])) {
        print("%s", kTopLevelHelpPage);
        return failedRun();
    }
    if (!checkMachineOptions(machine, args.count, args.words)) return failedRun();

    const KX_ConfigReplyArea replyArea;  // one reply area for every configuration read of the command
    // From here on a run that finds no driver still writes its metrics: vezer_up 0.
    if (machine.metricsFile != nullptr) beginMetricsRun(machine.metricsFile);
    if (!selectGroups(args.count, args.words)) return failedRun();
    labelMetricsGroups(selectedGroupPasses() > 1);

    GroupTally tally;
    for (int pass = 0; pass < selectedGroupPasses(); ++pass) {
        const CommandContext context = enterGroup(pass);
        const bool ran = dispatchCommand(args, context, tally);
        endRunGroupMetrics(context.group);
        if (!ran) return failedRun();
    }
    if (tally.succeeded > 0 && tally.failed > 0)
        print("the command was successful on some controller groups\n");
    // The command was asked for on every selected group: it is done only when it was done on each.
    return {tally.succeeded > 0 && tally.failed == 0 ? 0 : 1, tally.failed > 0};
}

// After the command: the metrics file, the JSON document, the log file, and the exit status ("--health"
// turns a successful query's 0 into the arrays' health).
int finishRun(const RunOutcome& outcome, const MachineOptions& machine) {
    int status = outcome.status;
    if (machine.metricsFile != nullptr && !writeRunMetrics()) {
        print("unable to write metrics file \"%s\"\n", machine.metricsFile);
        status = 1;
    }
    if (jsonRun() && !printDocument(jsonRunDocument(status == 0))) status = 1;
    if (!closeLogFile()) status = 1;
    if (machine.health && status == 0) {
        status = outcome.anyGroupFailed ? 1 : static_cast<int>(reportedHealth());
    }
    return status;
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
    MachineOptions machine;
    if (!runMachineOptionStep(args.count, args.words, &machine)) {
        (void)closeLogFile();  // the run ends with status 1 whether or not the log was written whole
        return 1;
    }
    if (machine.version) {
        print("vezer %s\n", kVezerVersion);
        return closeLogFile() ? 0 : 1;
    }
    if (machine.json) beginJsonRun();
    return finishRun(runCommand(args, machine), machine);
}
