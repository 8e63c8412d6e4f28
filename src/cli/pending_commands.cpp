/*
 * runPending prints the help page and returns resultAfterHelp when words[0] is "-?" or "--help".
 * It does the same when the command allows it and there are no words. Otherwise it prints that the
 * command is unsupported and returns 0. For follow, the empty case is not treated as help, and the
 * result after help is also 0.
 */
#include "cli/pending_commands.h"

#include <cstring>

#include "cli/help_pages.h"
#include "frontend/output.h"

namespace {

struct PendingCommand {
    const char* helpPage;
    bool helpWithoutArguments;  // the page is also printed when no word follows the command word
    int resultAfterHelp;        // the result after the page
};

bool asksForHelp(std::int32_t count, const char** words) {
    // The count test and null test keep an empty word list from being read.
    return count > 0 && words[0] != nullptr &&
           (std::strcmp(words[0], "-?") == 0 || std::strcmp(words[0], "--help") == 0);
}

int runPending(const PendingCommand& command, std::int32_t count, const char** words) {
    if (asksForHelp(count, words) || (command.helpWithoutArguments && count <= 0)) {
        print("%s", command.helpPage);
        return command.resultAfterHelp;
    }
    print("command not supported by this build\n");
    return 0;
}

}  // namespace

int pendingFollowCommand(const CommandContext&, std::int32_t count, const char** words) {
    return runPending({kFollowHelpPage, false, 0}, count, words);
}
