// The disk lifecycle an administrator lives, through the real vezer against rorudo-sim: a failed disk
// replaced by a new one that is initialised and assigned as spare, spares that take over failed members
// by themselves, cleared disks initialised again, the refusals of initialisation, spares measured
// against the extent the array uses, and a rebuild that carries on across a restart of the simulator.
// The clock is frozen in every test, so progress moves only with `ctl clock advance`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/model_dump.h"
#include "support/process_runner.h"
#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

using testsupport::Simulator;

// The first line of `vezer -M -qa` that begins with `start` (array lines begin " N ", disk lines "N "),
// or "" when there is none.
std::string reportLine(const Simulator& sim, const std::string& start) {
    std::istringstream lines(sim.runVezer({"-M", "-qa"}).standardOutput);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) return line;
    return "";
}

// The member lines of array `array` in the verbose view, one group, joined with line ends.
std::string memberLines(const Simulator& sim, int array) {
    std::istringstream lines(sim.runVezer({"-M", "-q", "-v", "-a", std::to_string(array)}).standardOutput);
    std::string members;
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("----  -------") != std::string::npos) {
            inTable = true;
        } else if (inTable && line.empty()) {
            break;
        } else if (inTable) {
            members += line + "\n";
        }
    }
    return members;
}

// A member line of the verbose view: disk number, space used, the state column (the disk's state in 8,
// or "missing") and the element's error.
std::string member(const char* disk, const char* used, const char* state, const char* error) {
    char line[128];
    std::snprintf(line, sizeof line, "                    %-4s  %7s  %7s %s %7s\n", disk, used, "0.0MB", state,
                  error);
    return line;
}
std::string healthy(const char* disk, const char* used) {
    return member(disk, used, "Online  ", "NoError");
}

// A line of the array table: the number, type, OS name and system columns (head), then state, size,
// the hidden and id columns (tail), the task columns and the rest.
std::string arrayLine(const std::string& head, const char* state, const char* size, const std::string& tail,
                      const std::string& task, const std::string& rest) {
    char middle[32];
    std::snprintf(middle, sizeof middle, "%-9s %7s", state, size);
    return head + middle + tail + task + rest;
}

const std::string kArray1 = " 1    RAID5          0 No  ";
const std::string kArray2 = " 2    RAID1          1 Yes ";
const std::string kArray1Tail = " NO   0x4c3eed1ba6990001 ";
const std::string kArray2Tail = " NO   0x4c3eed1ba6990002 ";

class DiskLifecycle : public testsupport::SimulatorTest {
  protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        ctl({"clock", "freeze"});
    }
    void expectManage(const std::vector<std::string>& args, const std::string& output, int exitStatus) {
        std::vector<std::string> words{"-M"};
        words.insert(words.end(), args.begin(), args.end());
        expectRun(words, "", "\n\n" + output, exitStatus);
    }
    std::string array1(const char* state, const std::string& task) {
        return arrayLine(kArray1, state, "1.9TB", kArray1Tail, task, " RW Yes                Data");
    }
};

const std::string kNoTask = "no task           ...       ... ";
std::string restore(const char* percent) {
    return std::string("RESTORE      STARTED       ") + percent;
}

// The replacement story: no global spare, disk 1 of the RAID5 fails, is pulled and replaced by a blank
// disk, which is initialised, assigned as spare, and rebuilt into the array.
TEST_F(DiskLifecycle, FailedDiskReplacedInitialisedAndRebuilt) {
    expectManage({"-rgs", "-d", "9"}, "disk 9 removed as global spare\n", 0);
    ctl({"disk", "fail", "1"});
    EXPECT_EQ(array1("CRITICAL", kNoTask), reportLine(sim_, " 1 "));

    ctl({"disk", "remove", "1"});
    EXPECT_EQ("", reportLine(sim_, "1 "));
    EXPECT_EQ(member("??", "972.8GB", "missing", "Fail") + healthy("2", "972.8GB") +
                  healthy("3", "972.8GB"),
              memberLines(sim_, 1));
    ctl({"disk", "insert", "1"});
    const std::string disk1 =
        " SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - RW  on   0:00 ATA      WX1000-7K2A     "
        "01.01A01 WX41A1000001R";
    EXPECT_EQ("1    Online   New     " + disk1, reportLine(sim_, "1 "));
    // The new disk is not the old member: the member names no disk.
    EXPECT_EQ(member("??", "972.8GB", "missing", "Fail") + healthy("2", "972.8GB") +
                  healthy("3", "972.8GB"),
              memberLines(sim_, 1));

    expectManage({"-as", "-a", "1", "-d", "1"},
                 "Uninitialized disk or disk with unknown state found,\n\t Unknown Online, Disk 1.\n"
                 "disk 1 not present or valid\nUnable to assign spare to array 1!\n",
                 1);
    expectManage({"-id", "-d", "1"}, "initializing disk 1\n", 0);
    EXPECT_EQ("1    Online   Disk    " + disk1, reportLine(sim_, "1 "));

    expectManage({"-as", "-a", "1", "-d", "1"}, "assigning disk 1 as spare for array 1\n", 0);
    EXPECT_EQ(array1("CRITICAL", restore("00.00")), reportLine(sim_, " 1 "));
    ctl({"clock", "advance", "40"});
    EXPECT_EQ(array1("CRITICAL", restore("40.00")), reportLine(sim_, " 1 "));
    ctl({"clock", "advance", "60"});
    EXPECT_EQ(array1("NORMAL", kNoTask), reportLine(sim_, " 1 "));
    EXPECT_EQ(healthy("1", "972.8GB") + healthy("2", "972.8GB") +
                  healthy("3", "972.8GB"),
              memberLines(sim_, 1));

    const std::string firstEvent =
        "EV: 00001: [00] (01133) IN - Drive removed from global spare list on controller 0 channel 8. "
        "=END= (0)(8)(0)(0)(0)(0)(0)(0)\n";
    const std::string laterEvents =
        "EV: 00002: [00] (01013) CR - Drive failed on controller 0 channel 0. =END= "
        "(0)(0)(0)(0)(0)(0)(0)(0)\n"
        "EV: 00003: [00] (01015) CR - Array 1 has gone critical. =END= (1)(0)(0)(0)(0)(0)(0)(0)\n"
        "EV: 00004: [00] (01043) WA - Device disconnected on controller 0 channel 0. =END= "
        "(0)(0)(0)(0)(0)(0)(0)(0)\n"
        "EV: 00005: [00] (01171) IN - A new unknown device was inserted on controller 0 channel 0. "
        "=END= (0)(0)(0)(0)(0)(0)(0)(0)\n"
        "EV: 00006: [00] (01029) VL - Drive Initialized on controller 0 channel 0. =END= "
        "(0)(0)(0)(0)(0)(0)(0)(0)\n"
        "EV: 00007: [00] (01154) IN - Array 1 assigned dedicated spare on controller 0 channel 0. "
        "=END= (0)(0)(1)(0)(0)(0)(0)(0)\n"
        "EV: 00008: [00] (01139) IN - A rebuild task has been initiated for Array 1. =END= "
        "(1)(0)(0)(0)(0)(0)(0)(0)\n"
        "EV: 00009: [00] (01018) WA - A rebuild task has completed on Array 1. =END= "
        "(1)(0)(0)(0)(0)(0)(0)(0)\n";
    expectManage({"-ev", "1"}, firstEvent + laterEvents, 0);
    // -ev 0 follows the log: its first read only finds where to start, then it prints every event after
    // that one and waits for more until it is stopped.
    const auto following = sim_.runVezer({"-M", "-ev", "0"}, "", 5);
    EXPECT_TRUE(following.timedOut);
    EXPECT_EQ("\n\n" + laterEvents, following.standardOutput);
}

// A global spare (disk 9 for the RAID5) and a dedicated spare (disk 6 for the RAID1) take a failed
// member's place by themselves and rebuild it.
TEST_F(DiskLifecycle, SparesTakeOverFailedMembersByThemselves) {
    ctl({"disk", "fail", "1"});
    EXPECT_EQ(array1("CRITICAL", restore("00.00")), reportLine(sim_, " 1 "));
    EXPECT_EQ(
        "9    Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   1.0TB   1.0TB - RW  on   0:08 ATA      "
        "WX2000-7K4B     02.00B03 WX42B2000009",
        reportLine(sim_, "9 "));  // no longer a global spare: the member's extent is on it
    EXPECT_EQ(healthy("9", "972.8GB") + healthy("2", "972.8GB") +
                  healthy("3", "972.8GB"),
              memberLines(sim_, 1));

    ctl({"disk", "fail", "4"});
    const std::string mirrorTail = " RW No             System Disk";
    EXPECT_EQ(arrayLine(kArray2, "CRITICAL", "239.6GB", kArray2Tail, restore("00.00"), mirrorTail),
              reportLine(sim_, " 2 "));
    EXPECT_EQ(healthy("6", "239.6GB") + healthy("5", "239.6GB"), memberLines(sim_, 2));

    ctl({"clock", "advance", "100"});
    EXPECT_EQ(array1("NORMAL", kNoTask), reportLine(sim_, " 1 "));
    EXPECT_EQ(arrayLine(kArray2, "NORMAL", "239.6GB", kArray2Tail, kNoTask, mirrorTail),
              reportLine(sim_, " 2 "));
    const auto result = sim_.runVezer({"-M", "-q", "-v", "-a", "2"});
    EXPECT_NE(std::string::npos, result.standardOutput.find("Dedicated Spare:  <none>\n"));
    const nlohmann::json model = testsupport::dumpModel(sim_);
    std::vector<unsigned> messages;
    for (const auto& event : model.at("events")) messages.push_back(event.at("message"));
    EXPECT_EQ((std::vector<unsigned>{1013, 1015, 1139, 1013, 1015, 1139, 1018, 1018}), messages);
}

// A disk whose metadata was cleared is new until initialised; then create takes it.
TEST_F(DiskLifecycle, ClearedDiskInitialisedIntoAnArray) {
    expectManage({"-cm", "-d", "11"}, "initializing disk 11\n", 0);
    expectRun({"-C", "-r1", "-d", "11", "7"}, "",
              "\n\nUninitialized disk or disk with unknown state found,\n\t Unknown Online, Disk 11.\n"
              "disk 11 not present or valid\n",
              1);
    expectManage({"-id", "-d", "11"}, "initializing disk 11\n", 0);
    expectRun({"-C", "-r1", "-d", "11", "7"}, "", "\n\ncreated successfully\n", 0);
    EXPECT_NE("", reportLine(sim_, " 4 "));
}

// What initialisation still refuses, each with its message and exit status 1, and nothing sent.
TEST_F(DiskLifecycle, InitialiseRefusals) {
    ctl({"disk", "smart-error", "11"});
    static const struct {
        const char* disk;
        const char* output;
    } cases[] = {
        {"2",
         "Disk 2 is part of array 1, any mounted files systems must be unmounted and\nthe array deleted "
         "before this disk can be initialized.\n\n"},
        {"11", "Failed disk because of SMART errors. Disk 11. \ndisk 11 not present or valid\n"},
        {"10",
         "Disk 10 carries third party raid metadata, its array must be deleted (vezer -D)\nbefore this disk "
         "can be initialized.\n\n"},
        {"12", "disk 12 not found\n"},
        {"0", "disk 0 not found\n"},  // the group's own device
    };
    for (const auto& c : cases) expectManage({"-id", "-d", c.disk}, c.output, 1);
    EXPECT_TRUE(testsupport::commandWrites(sim_, 4).empty());
}

// New, legacy and metadata-carrying disks put into a slot: -id takes the new and the legacy one and
// leaves each a plain disk; a disk with this stack's metadata needs no initialisation to become a spare.
TEST_F(DiskLifecycle, InsertedDisksOfEveryKind) {
    static const struct {
        const char* kind;
        const char* typeBefore;
        const char* idOutput;
        int idStatus;
    } cases[] = {
        {"unknown", "New     ", "initializing disk 11\n", 0},
        {"legacy", "Legacy  ", "initializing disk 11\n", 0},
        {"disk", "Disk    ", "initializing disk 11\n", 0},
        {"foreign", "Promise ",
         "Disk 11 carries third party raid metadata, its array must be deleted (vezer -D)\nbefore this disk "
         "can be initialized.\n\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ctl({"disk", "remove", "11"});
        ctl({"disk", "insert", "11", "--kind", c.kind});
        EXPECT_EQ(std::string("11   Online   ") + c.typeBefore, reportLine(sim_, "11 ").substr(0, 22));
        expectManage({"-id", "-d", "11"}, c.idOutput, c.idStatus);
        if (c.idStatus == 0) {
            EXPECT_EQ("11   Online   Disk    ", reportLine(sim_, "11 ").substr(0, 22));
        }
    }
    // A disk carrying this stack's metadata goes straight to the spares.
    ctl({"disk", "remove", "11"});
    ctl({"disk", "insert", "11", "--kind", "disk"});
    expectManage({"-ags", "-d", "11"}, "disk 11 added as global spare\n", 0);
}

// A third party array on the disk is named in the refusal, and deleting it frees the disk.
TEST(DiskLifecycleForeign, ThirdPartyArrayNamedThenDeleted) {
    testsupport::TempDir dir;
    nlohmann::json scenario = testsupport::defaultScenario();
    const std::uint64_t disk10 = scenario.at("disks").at(10).at("id");
    ASSERT_EQ(10, scenario.at("disks").at(10).at("deviceRoute"));
    scenario["logicalDevices"].push_back({{"id", 7}, {"deviceRoute", 4}, {"coreRoute", 1}, {"level", "PROMISE"},
                                          {"capacity", 1000000000},
                                          {"elements", {{{"diskId", disk10}, {"offset", 0}, {"size", 1000000000}}}}});
    testsupport::writeFile(dir.file("scenario.json"), scenario.dump());
    Simulator sim(testsupport::defaultSimulatorOptions(dir.file("scenario.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    testsupport::expectVezer(sim, {"-M", "-id", "-d", "10"}, "",
                             "\n\nDisk 10 carries the metadata of third party array 4, the array must be "
                             "deleted\n(vezer -D -a 4) before this disk can be initialized.\n\n",
                             1);
    testsupport::expectVezer(sim, {"-D", "-a", "4", "-na"}, "yes\n",
                             "\n\n\nTHIS IS A THIRD PARTY ARRAY. DELETING MAY CAUSE DATA LOSS\n\nDo you want to "
                             "Delete Array 4?(YES,NO):  deleting array 4\n",
                             0);
    EXPECT_EQ("10   Online   Disk    ", reportLine(sim, "10 ").substr(0, 22));
}

// A spare is measured against the largest extent the array uses on a member, not the member's whole disk:
// the mirror uses 100 GB of two 1 TB disks, so a 240 GB disk is a spare that can hold a member (and
// rebuilds one), while an 80 GB disk is not.
TEST(DiskLifecycleSpareSize, SpareHoldsTheExtentTheArrayUses) {
    testsupport::TempDir dir;
    auto disk = [](int route, std::uint64_t capacity) {
        return nlohmann::json{{"id", 0x5000000000000000ull + route}, {"deviceRoute", route},
                              {"capacity", capacity},   {"portType", 516},
                              {"channel", route - 1},   {"model", "WX"},
                              {"serial", "S" + std::to_string(route)}, {"vendor", "ATA"}};
    };
    nlohmann::json scenario = {
        {"clock", {{"seconds", 0}, {"frozen", true}}},
        {"controllers", {{{"number", 0}, {"name", "KX8-SAS"}, {"ports", 8}, {"maxArraySize", 8589934592ull}}}},
        {"disks",
         {{{"id", 4096}, {"deviceRoute", 0}, {"kind", "core"}, {"identity", "KX-Core-5.0.3.2214"}},
          disk(1, 1953525168), disk(2, 1953525168), disk(3, 468862128), disk(4, 156301488)}},
        {"logicalDevices",
         {{{"id", 0x4c00000000000005ull},
           {"deviceRoute", 5},
           {"level", "RAID1"},
           {"firstCount", 1},
           {"secondCount", 2},
           {"capacity", 195312500},
           {"elements",
            {{{"diskId", 0x5000000000000001ull}, {"offset", 0}, {"size", 195312500}},
             {{"diskId", 0x5000000000000002ull}, {"offset", 0}, {"size", 195312500}}}}}}}};
    testsupport::writeFile(dir.file("scenario.json"), scenario.dump());
    Simulator sim(testsupport::defaultSimulatorOptions(dir.file("scenario.json")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    testsupport::expectVezer(sim, {"-M", "-as", "-a", "5", "-d", "4"}, "",
                             "\n\nUnable to assign spare to array 5!\n", 1);
    testsupport::expectVezer(sim, {"-M", "-as", "-a", "5", "-d", "3"}, "",
                             "\n\nassigning disk 3 as spare for array 5\n", 0);
    ASSERT_EQ(0, sim.ctl({"disk", "fail", "2"}).exitStatus);
    EXPECT_EQ(healthy("1", "100.0GB") + healthy("3", "100.0GB"), memberLines(sim, 5));
}

// Stopped in the middle of a rebuild, the simulator started on the same state file carries on from there.
TEST(DiskLifecycleRestart, RebuildCarriesOnAcrossARestart) {
    testsupport::TempDir dir;
    testsupport::SimulatorOptions options = testsupport::defaultSimulatorOptions();
    options.stateFile = dir.file("state.json");
    const std::string rebuilding = " 1    RAID5          0 No  CRITICAL    1.9TB NO   0x4c3eed1ba6990001 RESTORE      STARTED       ";
    {
        Simulator first(options);
        ASSERT_TRUE(first.ready()) << first.startError();
        ASSERT_EQ(0, first.ctl({"clock", "freeze"}).exitStatus);
        ASSERT_EQ(0, first.ctl({"disk", "fail", "1"}).exitStatus);
        ASSERT_EQ(0, first.ctl({"clock", "advance", "37.5"}).exitStatus);
        EXPECT_EQ(rebuilding + "37.50 RW Yes                Data", reportLine(first, " 1 "));
        EXPECT_EQ(0, first.stop());
    }
    Simulator second(options);
    ASSERT_TRUE(second.ready()) << second.startError();
    EXPECT_EQ(rebuilding + "37.50 RW Yes                Data", reportLine(second, " 1 "));
    ASSERT_EQ(0, second.ctl({"clock", "advance", "62.5"}).exitStatus);
    EXPECT_EQ(" 1    RAID5          0 No  NORMAL      1.9TB NO   0x4c3eed1ba6990001 no task           ...       ...  RW Yes                Data",
              reportLine(second, " 1 "));
    EXPECT_EQ(1018u, testsupport::dumpModel(second).at("events").back().at("message"));
}

// The insert verb's words.
TEST_F(DiskLifecycle, InsertVerbRefusals) {
    static const struct {
        std::vector<std::string> words;
        const char* error;
    } cases[] = {
        {{"disk", "insert", "1"}, "disk 1 is present"},
        {{"disk", "insert", "1", "--kind", "core"}, "unknown disk kind \"core\""},
        {{"disk", "fail", "1", "--kind", "disk"}, "usage: disk"},
        {{"disk", "insert"}, "usage: disk"},
        {{"disk", "insert", "0"}, "no disk with route 0"},
    };
    for (const auto& c : cases) {
        const auto result = sim_.ctl(c.words);
        EXPECT_NE(0, result.exitStatus) << c.error;
        EXPECT_NE(std::string::npos, result.standardError.find(c.error)) << result.standardError;
    }
}

}  // namespace
