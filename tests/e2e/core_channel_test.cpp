// The driver channel end to end, in-process against rorudo-sim: group discovery, the stale-generation
// resend of the request runner, and driver refusals reaching the caller as their status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "api/send_message.h"
#include "channel/kx_status.h"
#include "config/discovery.h"
#include "channel/group_record.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

// One journalled write: the request bytes the simulator received.
struct JournalWrite {
    std::string device;
    std::vector<unsigned char> data;

    // Reads four bytes at offset as a little-endian word: the loop shifts in the highest byte
    // first, so bytes 01 00 00 00 give 1; data.at throws std::out_of_range past the end.
    std::uint32_t u32(std::size_t offset) const {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | data.at(offset + i);
        return value;
    }
    // A read request has 1 in its first word and its read code in the word at offset 32.
    bool isReadRequest(std::uint32_t code) const { return u32(0) == 1 && u32(32) == code; }
};

// Finds the value of "name":"..." in one journal line by text search: the value runs to the next
// double quote, and an absent key gives an empty string.
std::string field(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    const std::size_t start = line.find(key);
    if (start == std::string::npos) return "";
    const std::size_t end = line.find('"', start + key.size());
    return line.substr(start + key.size(), end - start - key.size());
}

// Lists the simulator's journal through ctl, one entry per line, and keeps write entries whose hex
// data decodes to at least 40 bytes, so the words at offsets 0 and 32 can be read.
std::vector<JournalWrite> journalWrites(const testsupport::Simulator& sim) {
    const testsupport::ProcessResult result = sim.ctl({"journal"});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_EQ(0, result.exitStatus) << result.standardError;
    std::vector<JournalWrite> writes;
    std::istringstream lines(result.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        if (field(line, "op") != "write") continue;
        JournalWrite write{field(line, "device"), {}};
        const std::string hex = field(line, "data");
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            write.data.push_back(static_cast<unsigned char>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        if (write.data.size() >= 40) writes.push_back(write);
    }
    return writes;
}

// Each test gets its own simulator. SetUp points RORUDO_DEVICE_DIR at it before any request,
// builds the record for group 1 named Core1, and clears the journal so journal checks see only the
// test's own writes.
class CoreChannel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        setenv("RORUDO_DEVICE_DIR", sim_.dir().c_str(), 1);
        KX_MakeGroupRecord(&group_, 1, ".", "Core1");
        clearJournal();
    }
    void TearDown() override { unsetenv("RORUDO_DEVICE_DIR"); }

    void clearJournal() { ASSERT_EQ(0, sim_.ctl({"journal", "--clear"}).exitStatus); }
    // Sends 1128 and 50, the values the stale test expects at offsets 32 and 40 of every message
    // write.
    std::uint32_t sendMessage() { return KX_ApiSendMessage(&group_, 1128, 0, 50, 0, 0, 0, 0, 0, 0, 1); }

    testsupport::Simulator sim_{testsupport::defaultSimulatorOptions()};
    KX_GroupRecord group_;
};

TEST_F(CoreChannel, DiscoveryFindsCoreOne) {
    KX_GroupRecord records[8];
    // count starts at 99 so the test can tell whether it was written.
    std::uint32_t count = 99;
    ASSERT_EQ(KX_STS_SUCCESS, KX_DiscoverGroups(records, sizeof records, &count));
    ASSERT_EQ(1u, count);
    EXPECT_EQ(1u, records[0].number);
    EXPECT_STREQ(".", records[0].path);
    EXPECT_STREQ("Core1", records[0].name);

    // A 36-byte buffer is enough for the one group and 35 bytes is refused, so one record takes 36
    // bytes; on refusal count keeps its 99.
    count = 99;
    EXPECT_EQ(KX_STS_SUCCESS, KX_DiscoverGroups(records, 36, &count));
    EXPECT_EQ(1u, count);
    count = 99;
    EXPECT_EQ(KX_STS_BUFFER_TOO_SMALL, KX_DiscoverGroups(records, 35, &count));
    EXPECT_EQ(99u, count);
}

TEST_F(CoreChannel, StaleRefusalsAreResentAfterAFreshConfigurationRead) {
    ASSERT_EQ(0, sim_.ctl({"stale", "--count", "2"}).exitStatus);
    EXPECT_EQ(KX_STS_SUCCESS, sendMessage());

    const std::vector<JournalWrite> writes = journalWrites(sim_);
    // Two stale refusals and then a success give three message writes. freshRead is cleared after
    // each one, so every write, the first included, needs its own read with code 4096 before it.
    int messages = 0;
    bool freshRead = false;
    for (const JournalWrite& write : writes) {
        if (write.isReadRequest(4096)) freshRead = true;
        if (write.u32(0) != KX_CMD_SEND_MESSAGE) continue;
        ++messages;
        EXPECT_TRUE(freshRead) << "message write " << messages << " without a configuration read before it";
        freshRead = false;
        EXPECT_EQ(1128u, write.u32(32));
        EXPECT_EQ(50u, write.u32(40));
    }
    EXPECT_EQ(3, messages);
}

TEST_F(CoreChannel, ThreeStaleRefusalsReturnTheStaleStatus) {
    ASSERT_EQ(0, sim_.ctl({"stale", "--count", "3"}).exitStatus);
    // A third stale refusal is not resent: its status comes back, and exactly three message writes
    // are journalled.
    EXPECT_EQ(KX_STS_INVALID_GENERATION_NUMBER, sendMessage());
    int messages = 0;
    for (const JournalWrite& write : journalWrites(sim_)) messages += write.u32(0) == KX_CMD_SEND_MESSAGE;
    EXPECT_EQ(3, messages);
}

TEST_F(CoreChannel, InjectedRefusalComesBackAsItsStatus) {
    for (std::uint32_t status : {KX_STS_DEVICE_IS_BUSY, KX_STS_NO_SPACE_AVAILABLE, KX_STS_NOT_SUPPORT}) {
        // Each injection fails only one request, as the final plain send succeeding shows.
        ASSERT_EQ(0, sim_.ctl({"inject", "--command", "39", "--status", std::to_string(status)}).exitStatus);
        EXPECT_EQ(status, sendMessage());
    }
    EXPECT_EQ(KX_STS_SUCCESS, sendMessage());
}

TEST(CoreChannelWithoutDriver, NothingIsFoundAndRequestsHaveNoDevice) {
    testsupport::TempDir empty;
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    KX_GroupRecord records[8];
    // The records are prefilled with a marker number so the test can see that finding no groups
    // writes nothing into them.
    for (KX_GroupRecord& record : records) KX_MakeGroupRecord(&record, 0x5A5A5A5Au, "untouched", "untouched");
    std::uint32_t count = 99;
    EXPECT_EQ(KX_STS_SUCCESS, KX_DiscoverGroups(records, sizeof records, &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0x5A5A5A5Au, records[0].number);

    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 1, ".", "Core1");
    // With no driver devices, a request for group 1 comes back as an invalid core handle.
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiSendMessage(&group, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    unsetenv("RORUDO_DEVICE_DIR");
}

}  // namespace
