#include "cli/group_run.h"

#include "cli/output.h"

namespace {

struct DiscoveryResult {
    bool succeeded;
    int groupCount;
};

// Discovery talks to the driver through the driver channel; this build has no channel to the driver yet,
// so no controller group is ever found and every command ends with "main: no controllers found".
DiscoveryResult discoverControllerGroups() { return DiscoveryResult{true, 0}; }

int selectedPasses = 0;

}  // namespace

int selectControllerGroups(std::int32_t& count, const char** words) {
    (void)count;
    (void)words;
    selectedPasses = 0;
    const DiscoveryResult found = discoverControllerGroups();
    if (!found.succeeded) {
        print("error reading from controller(s)\n");
        return 1;
    }
    if (found.groupCount == 0) {
        print("%s: no controllers found\n", "main");
        return 1;
    }
    selectedPasses = found.groupCount;
    return 0;
}

int groupPassCount() { return selectedPasses; }

void enterGroupPass(int pass) { (void)pass; }
