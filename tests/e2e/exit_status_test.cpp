// The exit status as a script reads it, through the real vezer against rorudo-sim: 0 only when everything
// the command line asked for was done, 1 when anything was refused, failed or not found. Each line prints
// its messages unchanged. The system (tests/scenarios/exit_statuses.json): a RAID5 (array 1, disks 1-3),
// the system array (2, RAID1 on disks 6 and 7), a RAID0 zeroing its disks (3, disks 8 and 9) and a RAID1
// being created (5, disks 11 and 12); disks 4 and 5 are free, disk 10 is a 1 GB disk; one controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_golden.h"
#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using Words = std::vector<std::string>;

struct Case {
    Words args;
    std::string input;   // standard input (the answers to questions)
    std::string output;  // after the entry point's two empty lines
    int exitStatus;
    std::vector<Words> before = {};  // vezer commands (each must succeed) and ...
    std::vector<Words> ctl = {};     // ... simulator control verbs run first
    std::uint32_t notSent = 0;       // a command the driver must not have received (0: no such check)
};

void runCase(const Case& c) {
    testsupport::Simulator sim(
        testsupport::defaultSimulatorOptions(testsupport::testScenario("exit_statuses.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    const std::string line = testsupport::commandLine(c.args);
    for (const Words& words : c.before) ASSERT_EQ(0, sim.runVezer(words).exitStatus) << line;
    for (const Words& words : c.ctl) ASSERT_EQ(0, sim.ctl(words).exitStatus) << line;
    testsupport::clearJournal(sim);
    const auto result = sim.runVezer(c.args, c.input);
    EXPECT_EQ("\n\n" + c.output, result.standardOutput) << line;
    EXPECT_EQ(c.exitStatus, result.exitStatus) << line;
    if (c.notSent != 0) {
        EXPECT_TRUE(testsupport::commandWrites(sim, c.notSent).empty()) << line;
    }
}

const std::string kAskedToDelete3 = "\n\nDelete Array 3, are you sure?(YES,NO):  \nArray 3 not deleted. \n";

// The lines found exiting 0 while they did not do what they were asked, and the messages they print.
TEST(ExitStatus, RefusedFailedOrNotFoundExitsOne) {
    const Case cases[] = {
        {{"-M", "-q", "-a", "4"},
         "",
         reportgolden::kVersions.substr(2) + reportgolden::kArrayHeading + "array 4 is not a valid array\n",
         1},
        {{"-M", "-q", "-d", "99"}, "", "disk 99 not found\n", 1},
        {{"-M", "-n", "NAME", "-a", "5"},
         "",
         "can't change array name while CREATE task is active\n",
         1,
         {},
         {},
         7},
        {{"-M", "-ca", "r", "-a", "5"}, "", "can't set cache while CREATE task is active\n", 1, {}, {}, 7},
        {{"-M", "-rcv", "-a", "1"}, "", "array 1 is not off-line, can't attempt recover\n", 1, {}, {}, 7},
        {{"-M", "-ce", "-a", "1"},
         "",
         "can't stop check on array 1, a CHECK task is not active\n",
         1,
         {},
         {},
         7},
        {{"-D", "-a", "3"}, "no\n", kAskedToDelete3, 1, {}, {}, 3},
        {{"-D", "-a", "3"}, "", kAskedToDelete3, 1, {}, {}, 3},  // end of input
        {{"-D", "-a", "9", "-na"}, "", "can't find array 9\n", 1, {}, {}, 3},
        {{"-D", "-a", "2", "-na"},
         "",
         "skipping array 2, can't delete a system array\ntry unmounting any file systems or use BIOS\n",
         1,
         {},
         {},
         3},
        {{"-M", "-ptr", "-a", "1", "3"},
         "",
         "Prepare to remove not possible while a task is active on array 3,\nwait until the task finishes.\n",
         1,
         {},
         {},
         17},
        {{"-M", "-ptr", "-a", "2"}, "", "can't prepare to remove system array 2 with vezer\n", 1, {}, {}, 17},
        {{"-M", "-h", "-a", "3"},
         "",
         "Hide not possible while a task is active on array 3,\nuse BIOS or wait until the task finishes.\n",
         1,
         {},
         {},
         7},
        {{"-M", "-ev", "1"},
         "",
         "error reading events: KX_STS_DEVICE_IS_BUSY (40)\n",
         1,
         {},
         {{"inject", "--command", "4098", "--status", "40"}}},
        {{"-M", "-ww", "0x5000009871234748", "-ct", "1"}, "", "controller 1 not found\n", 1, {}, {}, 47},
        {{"-C", "-r1", "-d", "4", "5", "-sp", "10"},
         "",
         "spare disk 10 is too small: it holds 1023 MB, each member of the array 1000204 MB\n",
         1,
         {},
         {},
         2},
        {{"-M", "-sg", "-d", "1", "-l", "2"},
         "",
         "\n+++++++++++\n+ Disk  1 +\n+++++++++++\nerror reading SMART data of disk 1: KX_STS_DEVICE_IS_BUSY "
         "(40)\n",
         1,
         {},
         {{"inject", "--command", "29", "--status", "40"}}},
        // Not every array of a list was done: the others are, and the command still fails.
        {{"-M", "-sa", "on", "-a", "1", "4"}, "", "array 1 scan enabled\ncan't find array 4\n", 1},
        {{"-M", "-id", "-d", "4", "1"},
         "",
         "initializing disk 4\nDisk 1 is part of array 1, any mounted files systems must be unmounted "
         "and\nthe "
         "array deleted before this disk can be initialized.\n\n",
         1},
    };
    for (const Case& c : cases) runCase(c);
}

// An end state that already holds is done; "*" skips what a safety rule or its state keeps without
// failing; a named array that is kept fails the command.
TEST(ExitStatus, DoneAlreadyAndEveryArray) {
    const Case cases[] = {
        {{"-M", "-h", "-a", "1"}, "", "array 1 is already hidden\n", 0, {{"-M", "-h", "-a", "1"}}},
        {{"-M", "-uh", "-a", "1"}, "", "array 1 is not currently hidden\n", 0},
        {{"-M", "-ags", "-d", "4"}, "", "disk 4 is already a global spare\n", 0, {{"-M", "-ags", "-d", "4"}}},
        {{"-M", "-rgs", "-d", "4"}, "", "disk 4 is not assigned as a global spare\n", 0},
        {{"-M", "-t", "pause", "-a", "3"},
         "",
         "task already paused array 3\n",
         0,
         {{"-M", "-t", "pause", "-a", "3"}}},
        {{"-M", "-h", "-a", "*"},
         "",
         "array 1 hidden\nskipping array 2, can't hide system array from kxadm, use bios\nHide not possible "
         "while a task is active on array 3,\nuse BIOS or wait until the task finishes.\nHide not possible "
         "while "
         "a task is active on array 5,\nuse BIOS or wait until the task finishes.\n",
         0},
        {{"-M", "-h", "-a", "1", "2"},
         "",
         "array 1 hidden\nskipping array 2, can't hide system array from kxadm, use bios\n",
         1},
        {{"-D", "-a", "*", "-na"},
         "",
         "deleting array 1\nskipping array 2, can't delete a system array\ntry unmounting any file systems "
         "or use "
         "BIOS\ndeleting array 3\ndeleting array 5\n",
         0},
        {{"-M", "-ce", "-a", "*"},
         "",
         "can't stop check on array 1, a CHECK task is not active\ncan't stop check on array 2, a CHECK task "
         "is "
         "not active\ncan't start check on array 3, not a redundant type\ncan't stop check on array 5, a "
         "CHECK "
         "task is not active\n",
         0},
    };
    for (const Case& c : cases) runCase(c);
}

}  // namespace
