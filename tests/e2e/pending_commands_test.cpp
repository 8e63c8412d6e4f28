// The top-level commands' help pages, through the real vezer against the simulator: each prints its own
// help page when asked, with the exit status the command gives after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/simulator.h"

namespace {

TEST(PendingCommands, HelpPagesAndRefusals) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    static const struct {
        std::vector<std::string> args;
        const char* firstLine;  // the page's first line, after the entry point's two empty lines
        int exitStatus;
    } cases[] = {
        {{"-C", "-?"}, "", 0},        {{"--create", "--help"}, "", 0}, {{"-CC", "-?"}, "", 0},
        {{"-D", "-?"}, "", 1},        {{"-S", "--help"}, "", 1},       {{"-F", "-?"}, "", 1},
        {{"-T", "-?"}, "       ", 1},
    };
    for (const auto& c : cases) {
        const auto result = sim.runVezer(c.args);
        const std::string& out = result.standardOutput;
        std::string line = c.args[0] + " " + c.args[1];
        EXPECT_EQ(c.exitStatus, result.exitStatus) << line;
        // Two empty lines from the entry point, then the page: "\n" (or seven blanks for transform)
        // and its heading line naming the command.
        ASSERT_EQ(0u, out.rfind(std::string("\n\n") + c.firstLine + "\n", 0)) << line << "\n" << out;
        EXPECT_NE(std::string::npos, out.find("EXAMPLES")) << line;
        EXPECT_EQ(std::string::npos, out.find("not supported")) << line;
    }
}

}  // namespace
