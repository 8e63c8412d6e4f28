// The manage command's parser as a user meets it: the real vezer against the simulator's built-in system
// (disks 1 to 11, arrays 1, 2 and 3, one controller). Every refused line prints its one message after
// the two opening blank lines and exits with status 1; nothing reaches the driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

class ManageMessages : public testsupport::SharedSimulatorTest {};

TEST_F(ManageMessages, RefusedLines) {
    std::vector<std::string> tooManyDisks{"-M", "-q", "-d"};
    tooManyDisks.insert(tooManyDisks.end(), 65, "1");
    const std::string name32(32, 'n');
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"-M", "-q", "-zz"}, "bad argument\n-M -q >-zz< \n"},
        {{"-M", "-q", "-a", "1", "x"}, "bad argument\n-M -q -a 1 >x< \n"},
        {{"-M", "-as", "-rs"}, "only one command at a time please\n"},
        {{"-M", "-a", "1", "-a", "2"}, "duplicate argument <-a>\n"},
        {{"-M", "-q", "-a", "9"}, "invalid array number 9\n"},
        {{"-M", "-q", "-a", "20"}, "invalid array number 20\n"},
        {{"-M", "-q", "-a", "x"}, "no arrays specified\n"},
        {{"-M", "-q", "-a"}, "-a or --array missing array list\n"},
        {{"-M", "-q", "-d", "12", "15"}, "disk 12 not found\ndisk 15 not found\n"},
        {{"-M", "-q", "-d", "0"}, "disk 0 not found\n"},  // the group's own device is no disk
        {{"-M", "-q", "-d", "1x"}, "disk number, bad argument <1x>\n"},
        {{"-M", "-q", "-ct", "10"}, "controller number, bad argument <10>\n"},
        {{"-M", "-sg", "-l", "9"}, "SMART logs go from 0-5, <9> is not valid.\n"},
        {{"-M", "-p", "0"}, "Priority must be between 1 and 10, with 10 being the highest\n"},
        {{"-M", "-p", "11"}, "Priority must be between 1 and 10, with 10 being the highest\n"},
        {{"-M", "-p", "0010"}, "priority, bad argument <0010>\n"},
        {{"-M", "-n", name32}, "array name limited to 31 characters <" + name32 + ">\n"},
        {{"-M", "-ca", "x"}, "cache option not one of <nc,r,w,rw>\n"},
        {{"-M", "-ww", "0x12zz"}, "wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n"},
        {{"-M", "-lang", "-1"}, "language index must be from 0 to 12\n"},
        {{"-M", "-lang", "13"}, "language index must be from 0 to 12\n"},
        {tooManyDisks, "too many disks specified, at most 64\n"},
    };
    for (const auto& c : cases) {
        testsupport::expectVezer(*sim_, c.args, "", "\n\n" + c.message, 1);
    }
}

TEST_F(ManageMessages, HelpAndOptionTable) {
    const auto help = sim_->runVezer({"-M", "--help"});
    EXPECT_EQ(0, help.exitStatus);
    EXPECT_EQ(0u, help.standardOutput.find("\n\n\nvezer -M\n\n   MANAGE\n   ------\n"))
        << help.standardOutput;

    // No operation: the option table, and success.
    const auto table = sim_->runVezer({"-M", "-v"});
    EXPECT_EQ(0, table.exitStatus);
    EXPECT_EQ(0u,
              table.standardOutput.find("\n\n-q    --query               - Lists information for specific "
                                        "controllers, disks, and\n                              arrays\n"))
        << table.standardOutput;
    EXPECT_NE(std::string::npos,
              table.standardOutput.find("\n-lang --language            - Language locale to "
                                        "use for display.\n"));
}

// "-qa" clears the verbose flag given before it, not one given after it.
TEST_F(ManageMessages, QueryAllAndVerboseOrder) {
    const auto verbose = sim_->runVezer({"-M", "-qa", "-v"});
    EXPECT_EQ(0, verbose.exitStatus);
    EXPECT_NE(std::string::npos, verbose.standardOutput.find("<ARRAY:1>"));
    const auto plain = sim_->runVezer({"-M", "-v", "-qa"});
    EXPECT_EQ(0, plain.exitStatus);
    EXPECT_EQ(std::string::npos, plain.standardOutput.find("<ARRAY:1>"));
    EXPECT_NE(std::string::npos, plain.standardOutput.find("<ARRAY LIST>"));
}

}  // namespace
