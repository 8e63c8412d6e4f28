// The driver statistics report end to end: vezer -M -gs against rorudo-sim with a statistics record of
// known counters, and the counters the simulator moves as it serves work.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

// Writes a scenario file made of the default scenario plus a driverStatistics record, and returns
// the same path so it can go straight into the simulator options. The hardware text is a parameter
// so the line-feed test can reuse every other counter unchanged. Counters left out of this record
// are expected to print as 0 in expectedReport.
std::string scenarioWithStatistics(const std::string& path, const std::string& hardware = "KX8-SAS rev B") {
    nlohmann::json scenario = testsupport::defaultScenario();
    scenario["driverStatistics"] = {{"build", "KX-Core-5.0.3.2214 (checked)"},
                                    {"hardware", hardware},
                                    {"counters",
                                     {{"HostTotalSectors", 19530000},
                                      {"DiskTotalSectors", 0},
                                      {"LockWaitingQueueHead", 0x1234567890ABCDEFull},
                                      {"KX_DoSmart", 1},
                                      {"KX_SmartPollInterval", 60},
                                      {"BusIocTotalRequests", 400},
                                      {"BusIocTotalSectorsRead", 3000},
                                      {"BusIocTotalSectorsWrite", 1000},
                                      {"CoreIocTotalRequests", 200},
                                      {"CoreTotalSectorsRead", 1500},
                                      {"CoreTotalSectorsWrite", 500},
                                      {"StreamHits", 50},
                                      {"StreamReadLookups", 200},
                                      {"WriteCacheAccess", 8},
                                      {"WriteCacheHit", 2},
                                      {"WorstLatency", 1234},
                                      {"WorstLatencyLower3", 25},
                                      {"RunMode", 1},
                                      {"AvailableMemory", 1048576},
                                      {"WriteBypassThreshold", 64}}}};
    // The scenario must be on disk before the Simulator is built from its path;
    // scenarioWithStatistics is evaluated inside the constructor call, so this holds.
    testsupport::writeFile(path, scenario.dump());
    return path;
}

// The exact report for the counters above. TotalBusR/W is (3000 + 1000) sectors × 512 bytes =
// 2,048,000 / 1,048,576 ≈ 1.95 MB. TotalCoreR/W is (1500 + 500) × 512 / 1,048,576 ≈ 0.98 MB.
// BusMB/CoreMB is 4000 / 2000 = 2.00 and BusRequests/CoreRequests is 400 / 200 = 2.00.
// BusIoSize/CoreIoSize is (4000 / 400) / (2000 / 200) = 1.00. StreamHits (50 of 200 lookups) and
// WriteCacheHit (2 of 8 accesses) both give 25.00 %.
std::string expectedReport() {
    // Trailing spaces and the uneven percent layouts are part of the expected text, because the
    // comparison is byte for byte. pLockWaitingQueueHead shows only the low 32 bits of
    // 0x1234567890ABCDEF, in lower-case hex. WorstLatency 1234 is printed in tenths as 123.4.
    std::string text =
        "BUILD:                        KX-Core-5.0.3.2214 (checked)\n"
        "Hardware:                     KX8-SAS rev B\n"
        "RunMode:                      External\n"
        "DebugMode:                    OFF     \n"
        "HostTotalMB:                  10000   \n"
        "DiskTotalMB:                  0       \n"
        "TotalBusR/W:                  1.95 MB\n"
        "TotalCoreR/W:                 0.98 MB\n"
        "BusMB/CoreMB:                 2.00\n"
        "BusIoSize/CoreIoSize:         1.00\n"
        "BusRequests/CoreRequests:     2.00\n"
        "BusIocTotalRequests:          400\n"
        "BusIocActive:                 0\n"
        "CoreIocActive:                0\n"
        "CoreIocTotalRequests:         200\n"
        "AvailableMemory:              1048576 \n"
        "IocCount:                     0\n"
        "CleanBufferCount:             0\n"
        "DirtyBufferCount:             0\n"
        "FreeBufferCount:              0\n"
        "StreamHits:                   50  25.00 % \n"
        "KX_InitConfigFlushDone:       0       \n"
        "KX_ConfigRescanOn:            0       \n"
        "KX_LogMemoryIsNV:             0       \n"
        "KX_DoSmart:                   1\n"
        "KX_SmartPollInterval:         60\n"
        "BusIocActiveMax:              0\n"
        "CoreIocActiveMax:             0\n"
        "MemMoveActive:                0\n"
        "MemMoveActiveMax:             0\n"
        "MemXorActive:                 0\n"
        "MemXorActiveMax:              0\n"
        "DirectIoActive:               0       \n"
        "SimpleIoActive:               0       \n"
        "pLockWaitingQueueHead:        90abcdef\n"
        "pLockWaitingQueueTail:        0       \n"
        "pDataMemoryWaitingQueueHead:  0       \n"
        "pIocWaitingQueueHeadReserved: 0       \n"
        "KX_ReservedIocCount:          0       \n"
        "KX_BuffersInProgress:         0       \n"
        "BootDirtyBuffers:             0\n"
        "BusIocTotalSectorsRead:       3000\n"
        "BusIocTotalSectorsWrite:      1000\n"
        "CoreTotalSectorsRead:         1500\n"
        "CoreTotalSectorsWrite:        500\n"
        "MergeTotal:                   0\n"
        "MergeBlocked:                 0\n"
        "TouchedRegionMapWrites:       0\n"
        "BootTimeLogEntryCount:        0\n"
        "KX_BuffersInProgressLimit:    0       \n"
        "KX_ActiveBuffersLimitUpper:   0       \n"
        "ReadCacheAccess:              0\n"
        "StreamReadLookups:            200\n"
        "StreamPrefetches:             0\n"
        "StreamDataHit:                0  0.00  % \n"
        "StripeWrites:                 0\n"
        "StripeWritesPartial:          0\n"
        "NonStripeWrites:              0\n"
        "WriteCacheAccess:             8\n"
        "ReadGhostCacheHit:            0  0.00  %\n"
        "ReadCacheHit:                 0  0.00%\n"
        "WriteGhostCacheHit:           0  0.00%\n"
        "WriteCacheHit:                2  25.00%\n"
        "ReadDataBlocked:              0  0.00%\n"
        "WriteDataBlocked:             0  0.00%\n"
        "ParityReadAccess:             0\n"
        "ParityReadHit:                0  0.00%\n"
        "RMWCacheAccess:               0\n"
        "RMWCacheHit:                  0  0.00%\n"
        "OldDataReadAccess:            0\n"
        "OldDataReadHit:               0  0.00%\n"
        "FlushAccessed:                0\n"
        "FlushResourcePoolAccessed:    0  0.00%\n"
        "WorstLatency:                 123.4\n"
        "WorstLatencyRoute:            0\n"
        "WorstLatencyDevice:           0\n";
    // The 32 WorstLatencyLower lines differ only in their index, so they are generated. Index 3
    // holds the counter 25, shown as 2.5 with the same tenths scaling as WorstLatency; every other
    // index shows 0.0. The %2d pads single-digit indexes to " 3" so the values keep their column.
    for (int i = 0; i < 32; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "WorstLatencyLower[%2d]:        %s\n", i, i == 3 ? "2.5" : "0.0");
        text += line;
    }
    // The lines after the latency table have no counter in the scenario, except
    // WriteBypassThreshold 64, which is printed as given.
    text +=
        "WorstSimpleIoLatency:         0.0\n"
        "WorstDirectIoLatency:         0.0\n"
        "WorstFileIoLatency:           0.0\n"
        "TwoTripWriteRate:             0\n"
        "OneTripWriteRate:             0\n"
        "DoWriteBypass:                0\n"
        "WriteBypassThreshold:         64\n"
        "ActiveRaid5FlushesLimit:      0\n"
        "UnbufferedStrategy:           0\n"
        "BufferedStrategy:             0\n"
        "WriteCacheStrategy:           0\n"
        "ReadCacheStrategy:            0\n";
    return text;
}

// Returns the first line of text that starts with label, without its line feed, or an empty string
// when no line does. rfind with position 0 tests only for a prefix, so a label that appears later
// in a line does not match.
std::string lineOf(const std::string& text, const std::string& label) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(label, 0) == 0) return line;
    return {};
}

TEST(DriverStatistics, KnownCounters) {
    testsupport::TempDir dir;
    testsupport::Simulator sim(
        testsupport::defaultSimulatorOptions(scenarioWithStatistics(dir.file("s.json"))));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    const auto result = sim.runVezer({"-M", "-gs"});
    EXPECT_EQ(0, result.exitStatus);
    // vezer prints two empty lines before the report and one line feed after it, and exits with 0.
    EXPECT_EQ("\n\n" + expectedReport() + "\n", result.standardOutput);
}

// A line feed in a driver text is shown as every other control byte is: it cannot forge a report line.
TEST(DriverStatistics, LineFeedInTheHardwareText) {
    testsupport::TempDir dir;
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions(
        scenarioWithStatistics(dir.file("s.json"), "KX8\nRunMode:  PCI\r\n")));
    ASSERT_TRUE(sim.ready()) << sim.startError();
    std::string expected = expectedReport();
    const std::string line = "Hardware:                     KX8-SAS rev B\n";
    // Only the Hardware line changes; every other line must match KnownCounters byte for byte.
    expected.replace(expected.find(line), line.size(), "Hardware:                     KX8?RunMode:  PCI??\n");
    const auto result = sim.runVezer({"-M", "-gs"});
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ("\n\n" + expected + "\n", result.standardOutput);
}

// The default system starts from zero; the requests and the SMART data the simulator serves show up.
TEST(DriverStatistics, CountersMoveWithTheWorkServed) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // The counters are read before any work, so the later values can be attributed to the two
    // commands in between.
    auto before = sim.runVezer({"-M", "-gs"});
    EXPECT_EQ("BusIocTotalRequests:          0", lineOf(before.standardOutput, "BusIocTotalRequests:"));
    // With no traffic the ratio prints 0.00 instead of failing on the zero core total.
    EXPECT_EQ("BusMB/CoreMB:                 0.00", lineOf(before.standardOutput, "BusMB/CoreMB:"));

    // Both commands must succeed before the counters are read again. After them, three requests
    // show on both the bus and the core counters, and 32 sectors show as read.
    ASSERT_EQ(0, sim.runVezer({"-M", "-sg", "-d", "1", "-l", "0", "1"}).exitStatus);
    ASSERT_EQ(0, sim.runVezer({"-M", "-rsc"}).exitStatus);
    const auto after = sim.runVezer({"-M", "-gs"});
    EXPECT_EQ("BusIocTotalRequests:          3", lineOf(after.standardOutput, "BusIocTotalRequests:"));
    EXPECT_EQ("CoreIocTotalRequests:         3", lineOf(after.standardOutput, "CoreIocTotalRequests:"));
    EXPECT_EQ("BusIocTotalSectorsRead:       32", lineOf(after.standardOutput, "BusIocTotalSectorsRead:"));
}

TEST(DriverStatistics, RefusedRead) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // Status 25 is injected for command 4103 so that the statistics read is refused. vezer then
    // prints only its failure message after the two empty lines and exits with 1.
    ASSERT_EQ(0, sim.ctl({"inject", "--command", "4103", "--status", "25"}).exitStatus);
    const auto result = sim.runVezer({"-M", "-gs"});
    EXPECT_EQ("\n\nget stats failure\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
}

}  // namespace
