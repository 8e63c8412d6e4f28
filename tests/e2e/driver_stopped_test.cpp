// A driver that stops answering in the middle of a command: the tool says so, instead of reading the
// empty answer as "disk 4 not found", "controller 0 not found" or refused arguments, and exits 1.
// `rorudo-sim ctl vanish` takes the driver's devices away at once or once it has served a given request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/journal.h"
#include "support/pty_session.h"
#include "support/simulator.h"

namespace {

using testsupport::Simulator;
using Words = std::vector<std::string>;

const std::string kStopped = "the driver stopped answering\n";

// The configuration reads before a command reads its own: discovery's and the group's.
const std::string kReadsBeforeTheCommand = "2";

struct Case {
    Words args;
    Words vanish;        // the ctl vanish options
    std::string output;  // after the entry point's two empty lines
};

TEST(DriverStopped, CommandsSaySoAndFail) {
    testsupport::TempDir files;
    const Case cases[] = {
        // The command's own configuration read finds no driver.
        {{"-C", "-r1", "-d", "4", "5"}, {"--after", "4096", "--count", kReadsBeforeTheCommand}, kStopped},
        {{"-M", "-fr", files.file("flash.bin"), "-ct", "0"},
         {"--after", "4096", "--count", kReadsBeforeTheCommand},
         kStopped},
        {{"-D", "-a", "1", "-na"}, {"--after", "4096", "--count", kReadsBeforeTheCommand}, kStopped},
        // The driver goes after answering the size question: the create request finds none.
        {{"-C", "-r1", "-d", "4", "5"}, {"--after", "4109"}, kStopped},
        // After the first array's request: said once, and the walk stops there.
        {{"-M", "-sa", "on", "-a", "1", "3"}, {"--after", "7"}, "array 1 scan enabled\n" + kStopped},
    };
    for (const Case& c : cases) {
        Simulator sim(testsupport::defaultSimulatorOptions(testsupport::testScenario("exit_statuses.json")));
        ASSERT_TRUE(sim.ready()) << sim.startError();
        Words vanish{"vanish"};
        vanish.insert(vanish.end(), c.vanish.begin(), c.vanish.end());
        ASSERT_EQ(0, sim.ctl(vanish).exitStatus);
        testsupport::expectVezer(sim, c.args, "", "\n\n" + c.output, 1);
    }
}

// The driver goes while the question waits: the answer finds no configuration to confirm against.
TEST(DriverStopped, WhileTheQuestionWaits) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    testsupport::PtySession deleting({VEZER_BINARY, "-D", "-a", "3"}, {{"RORUDO_DEVICE_DIR", sim.dir()}});
    ASSERT_TRUE(deleting.waitFor("are you sure?(YES,NO):  ", 20000)) << deleting.output();
    ASSERT_EQ(0, sim.ctl({"vanish"}).exitStatus);
    testsupport::clearJournal(sim);
    deleting.type("YES\n");
    EXPECT_EQ(1, deleting.waitExit(20000));
    EXPECT_EQ("\n\n\n\nDelete Array 3, are you sure?(YES,NO):  " + kStopped, deleting.output());
    EXPECT_TRUE(testsupport::readJournal(sim).empty());
}

}  // namespace
