// The group option as a user meets it, against the simulator's one controller group ("Core1"): the option
// is taken out of the command line wherever it stands, and every wrong use ends the run with its message
// and exit status 1 before any command runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

class GroupOption : public testsupport::SharedSimulatorTest {};

TEST_F(GroupOption, WrongUsesEndTheRunWithTheirMessage) {
    static const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"-cg", "2", "-M", "-qa"}, "controller group 2 is not present\n"},
        {{"-M", "-qa", "--controller-group", "0"}, "controller group 0 is not present\n"},
        {{"-M", "-qa", "-cg", "1", "1"}, "there were 2 controller groups specified and only 1 exist\n"},
        {{"-M", "-qa", "-cg", "1", "1", "7"}, "controller group 7 is not present\n"},
        {{"-M", "-qa", "-cg"}, "no valid controller groups specified\n"},
        {{"-M", "-qa", "-cg", "last"}, "no valid controller groups specified\n"},
        {{"-M", "-qa", "-cg", "x"}, "no valid controller groups specified\n"},
        {{"-M", "-cg", "-qa"}, "no valid controller groups specified\n"},
    };
    for (const auto& c : cases) {
        const auto result = sim_->runVezer(c.args);
        EXPECT_EQ(std::string("\n\n") + c.message, result.standardOutput) << c.args[1] << " " << c.args[2];
        EXPECT_EQ(1, result.exitStatus) << c.message;
    }
}

// With one group, "-cg 1", "-cg *" and no option at all run the same query once, without a banner.
TEST_F(GroupOption, OneGroupRunsOnceWhereverTheOptionStands) {
    const auto plain = sim_->runVezer({"-M", "-qa"});
    ASSERT_EQ(0, plain.exitStatus) << plain.standardOutput;
    ASSERT_NE(std::string::npos, plain.standardOutput.find("<VERSIONS>"));
    EXPECT_EQ(std::string::npos, plain.standardOutput.find("Controller Group"));
    static const std::vector<std::string> variants[] = {
        {"-cg", "1", "-M", "-qa"}, {"-M", "-qa", "-cg", "1"},  {"-M", "--controller-group", "*", "-qa"},
        {"-cg", "*", "-M", "-qa"}, {"-M", "-qa", "-cg", "1x"},  // the number is read up to its first other
                                                                // character
    };
    for (const auto& args : variants) {
        const auto result = sim_->runVezer(args);
        EXPECT_EQ(0, result.exitStatus) << args[0] << " " << args[1] << " " << args[2];
        EXPECT_EQ(plain.standardOutput, result.standardOutput) << args[0] << " " << args[1] << " " << args[2];
    }
}

// The option is removed before the command word is looked up: "-cg 1 --help x" is the top-level help
// command, which prints the option table.
TEST_F(GroupOption, RemovedBeforeTheCommandWordIsRead) {
    const auto result = sim_->runVezer({"-cg", "1", "--help", "x"});
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(0u, result.standardOutput.find("\n\n-?   --help"));
}

}  // namespace
