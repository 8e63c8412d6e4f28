// The OS device mapping and the versions block, called in-process with RORUDO_DEVICE_DIR pointing at a
// running simulator: its SCSI ports, physical drives, volumes and host description stand in for Windows.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "channel/os_mapping.h"
#include "manage/report/versions_report.h"
#include "support/console_capture.h"
#include "support/model_dump.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

// The default scenario: arrays 1 (RAID5), 2 (RAID1, the system volume) and 3 (RAID0) are physical
// drives 0, 1 and 2 on SCSI port 2; drive 3 is a plain disk on port 0; C: is array 2, D: 1, E: 3.
class OsMapTest : public ::testing::Test {
  protected:
    // Builds a scenario file only when the host or hidden arrays are overridden; otherwise no file
    // is written and scenarioFile is passed on empty. A failed ASSERT here leaves only this
    // helper, so the calling test carries on and its later checks fail as well.
    void start(const nlohmann::json& host = nullptr, const std::vector<int>& hiddenArrays = {}) {
        std::string scenarioFile;
        if (!host.is_null() || !hiddenArrays.empty()) {
            nlohmann::json scenario = testsupport::defaultScenario();
            // The given host object replaces the scenario's whole "host" entry rather than merging
            // into it.
            if (!host.is_null()) scenario["host"] = host;
            for (auto& device : scenario["logicalDevices"]) {
                for (int hidden : hiddenArrays) {
                    // Every logical device whose deviceRoute is listed in hiddenArrays gets
                    // attributes 512; the tests call such an array hidden.
                    if (device["deviceRoute"] == hidden) device["attributes"] = 512;
                }
            }
            // The same file name is used on every start, so a loop that restarts the simulator
            // overwrites the previous scenario.
            scenarioFile = scenarioDir_.file("scenario.json");
            testsupport::writeFile(scenarioFile, scenario.dump());
        }
        sim_ = std::make_unique<testsupport::Simulator>(testsupport::defaultSimulatorOptions(scenarioFile));
        ASSERT_TRUE(sim_->ready()) << sim_->startError();
        // The last argument of setenv is 1, so each restart replaces the directory left by the
        // previous simulator.
        setenv("RORUDO_DEVICE_DIR", sim_->dir().c_str(), 1);
        // This is reset because versionsBlock prints the driver line only once; without it, a
        // later start would show no driver line.
        resetDriverVersionPrinted();
    }
    // Unset here so that a later test never sees the directory of a simulator that has stopped.
    ~OsMapTest() override { unsetenv("RORUDO_DEVICE_DIR"); }

    // Folds the status into the result: a status of 1 gives the drive text, and any other status
    // gives, for example, "status 3". The text is discarded on failure, so one string comparison
    // checks both outcomes.
    static std::string driveOf(std::uint32_t group, int array) {
        char text[16] = "unset";
        const std::uint32_t status = KX_PhysicalDriveOfArray(group, array, text, sizeof text);
        return status == 1 ? std::string(text) : "status " + std::to_string(status);
    }

    // Always asks about group 1, and trusts the returned count as the number of filled entries.
    static std::vector<int> arraysOf(const char* volume) {
        int arrays[KX_MAX_VOLUME_DISKS];
        const int count = KX_ArraysOfVolume(1, volume, arrays);
        return std::vector<int>(arrays, arrays + count);
    }

    // Holds scenario.json for the whole test, across every restart in a loop.
    testsupport::TempDir scenarioDir_;
    std::unique_ptr<testsupport::Simulator> sim_;
};

TEST_F(OsMapTest, FindsTheDriversPortAndItsArrays) {
    start();
    int ports[KX_MAX_CONFIG_PORTS];
    int count = -1;
    // count starts at -1 so the check below shows that the call really wrote it.
    ASSERT_EQ(1u, KX_FindConfigPorts(ports, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(2, ports[0]);

    // Drive d on port 2 answers array d+1. The port and the drive must both match; otherwise the
    // answer is -1.
    EXPECT_EQ(1, KX_ArrayOfPhysicalDrive(2, 0));
    EXPECT_EQ(2, KX_ArrayOfPhysicalDrive(2, 1));
    EXPECT_EQ(3, KX_ArrayOfPhysicalDrive(2, 2));
    EXPECT_EQ(-1, KX_ArrayOfPhysicalDrive(2, 3)) << "the plain disk is on another port";
    EXPECT_EQ(-1, KX_ArrayOfPhysicalDrive(0, 3)) << "the plain disk has no array page";
    EXPECT_EQ(-1, KX_ArrayOfPhysicalDrive(0, 1)) << "array drive asked for on the wrong port";
    EXPECT_EQ(-1, KX_ArrayOfPhysicalDrive(2, 9)) << "no such drive";

    // The drive comes back as decimal text: array 2 is physical drive 1, so the text is "1".
    EXPECT_EQ("1", driveOf(1, 2));
    EXPECT_EQ("2", driveOf(1, 3));
    EXPECT_EQ("status 3", driveOf(1, 99));
    EXPECT_EQ("status 3", driveOf(2, 2)) << "there is no second group's port";
    char text[16] = "";
    // The Locked variant gives the same answer as the plain look-up: array 1 is drive 0.
    EXPECT_EQ(1u, KX_PhysicalDriveOfArrayLocked(1, 1, text, sizeof text));
    EXPECT_STREQ("0", text);
}

TEST_F(OsMapTest, VolumesSystemArrayAndMountedArrays) {
    start();
    int disks[KX_MAX_VOLUME_DISKS];
    ASSERT_EQ(1, KX_VolumeDiskNumbers("C:", disks));
    EXPECT_EQ(1, disks[0]);
    EXPECT_EQ(std::vector<int>{2}, arraysOf("C:"));
    EXPECT_EQ(std::vector<int>{1}, arraysOf("D:"));
    {
        testsupport::ConsoleCapture capture;
        // An unknown letter returns -1 and prints "Invalid Handle".
        EXPECT_EQ(-1, KX_VolumeDiskNumbers("Q:", disks));
        EXPECT_EQ("Invalid Handle\n", capture.text());
    }

    // 27 bytes hold up to 26 letters plus the terminator.
    char letters[27];
    EXPECT_EQ(1u, KX_FixedDriveLetters(sizeof letters, letters));
    EXPECT_STREQ("CDE", letters);
    char two[3];
    // With 3 bytes, only two letters fit before the terminator, so E is cut off.
    KX_FixedDriveLetters(sizeof two, two);
    EXPECT_STREQ("CD", two);

    // The system array is the one behind C:, which is array 2 in the default scenario.
    EXPECT_EQ(1u, KX_IsSystemArray(1, 2));
    EXPECT_EQ(0u, KX_IsSystemArray(1, 1));
    EXPECT_EQ(0u, KX_IsSystemArray(1, 3));
}

TEST_F(OsMapTest, VolumeSpanningTwoArraysOnAnotherPort) {
    // Moves the driver to port 5, spreads C: over arrays 1 and 2, and adds a CD-ROM drive D:,
    // which is left out of the fixed letters.
    start({{"scsiPort", 5},
           {"volumes", {{{"letter", "C"}, {"arrays", {1, 2}}}, {{"letter", "F"}, {"arrays", {3}}}}},
           {"drives", {{{"letter", "D"}, {"type", "cdrom"}}}}});
    int ports[KX_MAX_CONFIG_PORTS];
    int count = 0;
    ASSERT_EQ(1u, KX_FindConfigPorts(ports, &count));
    ASSERT_EQ(1, count);
    EXPECT_EQ(5, ports[0]);
    EXPECT_EQ((std::vector<int>{1, 2}), arraysOf("C:"));
    // When C: spans two arrays, both of them count as system arrays.
    EXPECT_EQ(1u, KX_IsSystemArray(1, 1));
    EXPECT_EQ(1u, KX_IsSystemArray(1, 2));
    EXPECT_EQ(0u, KX_IsSystemArray(1, 3));
    char letters[27];
    KX_FixedDriveLetters(sizeof letters, letters);
    EXPECT_STREQ("CF", letters);
}

// The mounted-volume test looks at every fixed volume; one it cannot open or query leaves the answer open
// unless another volume lies on the array. C: is array 2, D: array 1 and E: array 3 unless the host says
// otherwise.
TEST_F(OsMapTest, MountTestNamesTheFirstVolumeItCouldNotCheck) {
    // A fixed drive Z: that the simulator gives no volume for, so opening it fails.
    const nlohmann::json noDevice = {{{"letter", "Z"}, {"type", "fixed"}}};
    // Builds C: on array 2 with the given fault, and D: on array 1. Because these volumes replace
    // the host's list, no E: exists in these cases.
    const auto volumes = [](const char* cFault) {
        return nlohmann::json{{{"letter", "C"}, {"arrays", {2}}, {"fault", cFault}},
                              {{"letter", "D"}, {"arrays", {1}}}};
    };
    // volume is the name the call reports as unchecked, and printed is what it wrote to the
    // console.
    const struct {
        const char* what;
        nlohmann::json host;
        int array;
        MountCheck expected;
        const char* volume;
        const char* printed;
    } cases[] = {
        {"every volume answers, array behind E:", nullptr, 3, MountCheck::kMounted, "", ""},
        {"every volume answers, no such array", nullptr, 99, MountCheck::kNotMounted, "", ""},
        {"C: refuses the request", {{"volumes", volumes("refused")}}, 2, MountCheck::kUnchecked, "C:", ""},
        {"C: refuses, D: holds the array",
         {{"volumes", volumes("refused")}},
         1,
         MountCheck::kMounted,
         "",
         ""},
        {"C: names no disk", {{"volumes", volumes("no-extents")}}, 2, MountCheck::kUnchecked, "C:", ""},
        {"Z: does not open", {{"drives", noDevice}}, 99, MountCheck::kUnchecked, "Z:", "Invalid Handle\n"},
        // C: comes first and answers: Z: is not looked at.
        {"Z: does not open, C: holds the array", {{"drives", noDevice}}, 2, MountCheck::kMounted, "", ""},
        {"C: names no disk, Z: does not open",
         {{"volumes", volumes("no-extents")}, {"drives", noDevice}},
         2,
         MountCheck::kUnchecked,
         "C:",
         "Invalid Handle\n"},
        // Eighteen extents do not fit the reply: the request fails with "more data" on every volume.
        {"more extents than the reply holds", {{"extentsRepeat", 18}}, 2, MountCheck::kUnchecked, "C:", ""},
    };
    // Each case needs its own simulator, so the loop starts one per case and drops it at the end
    // of the case.
    for (const auto& c : cases) {
        start(c.host);
        // Seeded with "x" so the check shows that the call clears the name to "" when it names no
        // volume.
        char volume[KX_VOLUME_NAME_SIZE] = "x";
        testsupport::ConsoleCapture capture;
        EXPECT_EQ(c.expected, KX_IsArrayMounted(1, c.array, volume)) << c.what;
        EXPECT_STREQ(c.volume, volume) << c.what;
        EXPECT_EQ(c.printed, capture.text()) << c.what;
        // Stopped here so the next start() creates a fresh simulator for the next case.
        sim_.reset();
    }
}

TEST_F(OsMapTest, HiddenArrayHasNoDrive) {
    // Array 1 is hidden. Array 2 then answers as drive 0 instead of drive 1, and array 1 has no
    // drive at all.
    start(nullptr, {1});
    EXPECT_EQ("status 3", driveOf(1, 1));
    EXPECT_EQ("0", driveOf(1, 2));
    char volume[KX_VOLUME_NAME_SIZE] = "x";
    EXPECT_EQ(MountCheck::kNotMounted, KX_IsArrayMounted(1, 1, volume));
    // A hidden array is reported as not mounted, and the volume name is cleared.
    EXPECT_STREQ("", volume);
    EXPECT_EQ(1u, KX_IsSystemArray(1, 2));
}

TEST_F(OsMapTest, MalformedInquiryChainsFindNoPort) {
    // Runs once for an inquiry chain that links to itself and once for a chain that points past
    // its end. Both cases find no port.
    for (const char* fault : {"self-link", "past-end"}) {
        start({{"inquiryFault", fault}});
        int ports[KX_MAX_CONFIG_PORTS];
        int count = -1;
        // The search still reports success, with zero ports. Every look-up that needs the port
        // then fails or comes back empty.
        EXPECT_EQ(1u, KX_FindConfigPorts(ports, &count)) << fault;
        EXPECT_EQ(0, count) << fault;
        EXPECT_EQ("status 3", driveOf(1, 2)) << fault;
        EXPECT_EQ(std::vector<int>{}, arraysOf("C:")) << fault;
        EXPECT_EQ(0u, KX_IsSystemArray(1, 2)) << fault;
        sim_.reset();
    }
}

TEST_F(OsMapTest, SeventeenExtentsAreCutToSixteen) {
    start({{"extentsRepeat", 17}});
    // One slot larger than the limit, with a sentinel value of -7, so the test can show that
    // nothing is written past KX_MAX_VOLUME_DISKS.
    int disks[KX_MAX_VOLUME_DISKS + 1];
    disks[KX_MAX_VOLUME_DISKS] = -7;
    // Seventeen extents still fit the reply, unlike the eighteen in the mount test, and the result
    // is cut to 16 disks.
    EXPECT_EQ(16, KX_VolumeDiskNumbers("C:", disks));
    EXPECT_EQ(-7, disks[KX_MAX_VOLUME_DISKS]);
    const std::vector<int> arrays = arraysOf("C:");
    EXPECT_EQ(16u, arrays.size());
    EXPECT_EQ(1u, KX_IsSystemArray(1, 2));
}

TEST_F(OsMapTest, VersionsBlockShowsTheDriverFileOfTheHost) {
    start();
    testsupport::ConsoleCapture capture;
    // Called twice: the second block leaves out the rorudo line because the driver version has
    // already been printed.
    versionsBlock();
    versionsBlock();
    EXPECT_EQ("<VERSIONS>\n\nvezer:  6.2.0-00060\nrorudo: 6.2.0.60\n<VERSIONS>\n\nvezer:  6.2.0-00060\n",
              capture.text());
}

TEST_F(OsMapTest, DriverFileWithOnlyProductVersionWithABlank) {
    // The version is stored under the key "Product Version", with a blank, and is still read.
    start({{"driverVersion", "6.3.1.7"}, {"driverVersionKey", "Product Version"}});
    testsupport::ConsoleCapture capture;
    versionsBlock();
    EXPECT_EQ("<VERSIONS>\n\nvezer:  6.2.0-00060\nrorudo: 6.3.1.7\n", capture.text());
}

TEST_F(OsMapTest, NoDriverFileNoDriverLine) {
    // When there is no driver file, only the vezer line is printed.
    start({{"driverFile", false}});
    testsupport::ConsoleCapture capture;
    versionsBlock();
    EXPECT_EQ("<VERSIONS>\n\nvezer:  6.2.0-00060\n", capture.text());
}

TEST_F(OsMapTest, QueryReportShowsVersionsAndOperatingSystemColumns) {
    // C: is moved to array 3, D: stays on array 1, and array 2 is hidden.
    start({{"volumes", {{{"letter", "C"}, {"arrays", {3}}}, {{"letter", "D"}, {"arrays", {1}}}}}}, {2});
    // Runs vezer as a separate process against this simulator, with the flags -M and -qa.
    const testsupport::ProcessResult result = sim_->runVezer({"-M", "-qa"});
    ASSERT_EQ(0, result.exitStatus) << result.standardOutput << result.standardError;
    const std::string& out = result.standardOutput;
    EXPECT_NE(std::string::npos, out.find("<VERSIONS>\n\nvezer:  6.2.0-00060\nrorudo: 6.2.0.60\n")) << out;
    // Expected rows: array 1 on drive 0 and not a system array; array 2 hidden; array 3 on drive 1
    // and a system array, since it holds C:.
    EXPECT_NE(std::string::npos, out.find("\n 1    RAID5          0 No  ")) << out;
    EXPECT_NE(std::string::npos, out.find("\n 2    RAID1     Hidden No  ")) << out;
    EXPECT_NE(std::string::npos, out.find("\n 3    RAID0          1 Yes ")) << out;
}

// The mapping taken once answers every array as the single look-ups do, messages included, on hosts
// with the system volume elsewhere, missing or on the plain disk, and without the driver's port.
TEST_F(OsMapTest, MappingTakenOnceAnswersAsTheSingleLookUps) {
    const struct {
        const char* what;
        nlohmann::json host;
        std::vector<int> hidden;
    } hosts[] = {
        {"default", nullptr, {}},
        {"port 5, a volume over two arrays",
         {{"scsiPort", 5}, {"volumes", {{{"letter", "C"}, {"arrays", {1, 2}}}}}},
         {}},
        {"hidden array", nullptr, {2}},
        {"system volume missing", {{"systemDirectory", "Q:\\Windows\\System32"}}, {}},
        {"system volume on the plain disk",
         {{"volumes", {{{"letter", "C"}, {"arrays", nlohmann::json::array()}}}}},
         {}},
        {"no port", {{"inquiryFault", "self-link"}}, {}},
        {"seventeen extents", {{"extentsRepeat", 17}}, {}},
    };
    for (const auto& h : hosts) {
        start(h.host, h.hidden);
        KX_OsMapping mapping;
        {
            testsupport::ConsoleCapture quiet;
            // Taking the mapping prints nothing, even on hosts where the single look-ups print
            // messages.
            KX_TakeOsMappingLocked(1, &mapping);
            EXPECT_EQ("", quiet.text()) << h.what;
        }
        // Arrays 4 and 99 do not exist, so the failure paths of both sides are compared too.
        for (int array : {1, 2, 3, 4, 99}) {
            // Both buffers start as "unset", so a buffer that neither call writes still compares
            // equal.
            char single[16] = "unset";
            char taken[16] = "unset";
            std::uint32_t singleDrive = 0, takenDrive = 0, singleSystem = 0, takenSystem = 0;
            std::string singleText, takenText;
            {
                testsupport::ConsoleCapture capture;
                singleDrive = KX_PhysicalDriveOfArray(1, array, single, sizeof single);
                singleSystem = KX_IsSystemArray(1, array);
                singleText = capture.text();
            }
            {
                testsupport::ConsoleCapture capture;
                // The same questions are answered from the mapping taken once, and the console
                // output is captured separately for each side.
                takenDrive = KX_PhysicalDriveOfArrayIn(mapping, array, taken, sizeof taken);
                takenSystem = KX_IsSystemArrayIn(mapping, array);
                takenText = capture.text();
            }
            const std::string where = std::string(h.what) + ", array " + std::to_string(array);
            EXPECT_EQ(singleDrive, takenDrive) << where;
            EXPECT_STREQ(single, taken) << where;
            EXPECT_EQ(singleSystem, takenSystem) << where;
            EXPECT_EQ(singleText, takenText) << where;
        }
        // Stopped so the next host starts on its own fresh simulator.
        sim_.reset();
    }
}

}  // namespace
