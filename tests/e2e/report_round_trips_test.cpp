// What one full query costs the driver and the host, from the simulator's journal: the configuration read
// three times (discovery, the group's snapshot, the manage command's fresh view) and the operating
// system's ports, drives and system volume enumerated once for the whole array list.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "support/journal.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

using Counts = std::map<std::pair<std::string, std::string>, int>;  // (device, op and length or code)

Counts journalCounts(const testsupport::Simulator& sim) {
    Counts counts;
    for (const testsupport::JournalEntry& entry : testsupport::readJournal(sim)) {
        const std::string what = entry.op == "ioctl" ? "ioctl " + std::to_string(entry.code)
                                                     : entry.op + " " + std::to_string(entry.length);
        ++counts[{entry.device, what}];
    }
    return counts;
}

TEST(ReportRoundTrips, FullQueryReadsTheConfigurationThreeTimesAndEnumeratesTheHostOnce) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    testsupport::clearJournal(sim);
    const auto result = sim.runVezer({"-M", "-qa"});
    ASSERT_EQ(0, result.exitStatus) << result.standardOutput;

    constexpr int kInquiryData = 0x4100c;  // the storage device controls, as the journal numbers them
    constexpr int kScsiAddress = 0x41018;
    constexpr int kPassThrough = 0x4d004;
    constexpr int kDiskExtents = 0x560000;
    const Counts expected = {
        {{"KXConfig0", "read 1024"}, 3},   // the channel id, once per configuration read
        {{"KXConfig0", "write 8192"}, 3},  // the read request for code 4096
        {{"KXConfig0", "read 65536"}, 3},  // the configuration
        {{"Scsi0:", "ioctl " + std::to_string(kInquiryData)}, 1},
        {{"Scsi2:", "ioctl " + std::to_string(kInquiryData)}, 1},
        {{"physicaldrive0", "ioctl " + std::to_string(kScsiAddress)}, 1},
        {{"physicaldrive0", "ioctl " + std::to_string(kPassThrough)}, 1},
        {{"physicaldrive1", "ioctl " + std::to_string(kScsiAddress)}, 1},
        {{"physicaldrive1", "ioctl " + std::to_string(kPassThrough)}, 1},
        {{"physicaldrive2", "ioctl " + std::to_string(kScsiAddress)}, 1},
        {{"physicaldrive2", "ioctl " + std::to_string(kPassThrough)}, 1},
        {{"physicaldrive3", "ioctl " + std::to_string(kScsiAddress)}, 1},  // the plain disk, on port 0
        {{"C:", "ioctl " + std::to_string(kDiskExtents)}, 1},
    };
    EXPECT_EQ(expected, journalCounts(sim));
}

}  // namespace
