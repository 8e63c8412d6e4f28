// The driver channel end to end, in-process against rorudo-sim: group discovery, the stale-generation
// resend of the request runner, and driver refusals reaching the caller as their status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "api/send_message.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "config/discovery.h"
#include "in_process_test.h"
#include "support/journal.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

class CoreChannel : public InProcessTest {
  protected:
    // Each call sends message 1128 through the fixture's group Core1, with 50 in the place the
    // stale test reads back as parameter(2).
    std::uint32_t sendMessage() { return KX_ApiSendMessage(&group_, 1128, 0, 50, 0, 0, 0, 0, 0, 0, 1); }
};

TEST_F(CoreChannel, DiscoveryFindsCoreOne) {
    KX_GroupRecord records[8];
    std::uint32_t count = 99;
    // sizeof records is eight records' worth of bytes. count starts at 99 so the test can see that
    // discovery writes it.
    ASSERT_EQ(KX_STS_SUCCESS, KX_DiscoverGroups(records, sizeof records, &count));
    ASSERT_EQ(1u, count);
    EXPECT_EQ(1u, records[0].number);
    EXPECT_STREQ(".", records[0].path);
    EXPECT_STREQ("Core1", records[0].name);

    count = 99;
    // 36 bytes still hold the one group found and 35 do not. The refusal leaves count at the 99 it
    // had.
    EXPECT_EQ(KX_STS_SUCCESS, KX_DiscoverGroups(records, 36, &count));
    EXPECT_EQ(1u, count);
    count = 99;
    EXPECT_EQ(KX_STS_BUFFER_TOO_SMALL, KX_DiscoverGroups(records, 35, &count));
    EXPECT_EQ(99u, count);
}

TEST_F(CoreChannel, StaleRefusalsAreResentAfterAFreshConfigurationRead) {
    // The simulator refuses the next two requests as stale, yet sendMessage still succeeds, after
    // three message writes.
    ASSERT_EQ(0, sim_.ctl({"stale", "--count", "2"}).exitStatus);
    EXPECT_EQ(KX_STS_SUCCESS, sendMessage());

    const std::vector<testsupport::JournalEntry> writes = testsupport::requestWrites(sim_);
    int messages = 0;
    bool freshRead = false;
    for (const testsupport::JournalEntry& write : writes) {
        // A configuration read of 4096 arms freshRead and each message write uses it up, so every
        // write, the first included, needs a read of its own before it.
        if (write.isReadRequest(4096)) freshRead = true;
        if (write.command() != KX_CMD_SEND_MESSAGE) continue;
        ++messages;
        EXPECT_TRUE(freshRead) << "message write " << messages << " without a configuration read before it";
        freshRead = false;
        EXPECT_FIELD(write, testsupport::kMessageRequest.message, 1128u);
        EXPECT_FIELD(write, testsupport::kMessageRequest.parameter(2), 50u);
    }
    // Two refused writes plus the accepted one make three.
    EXPECT_EQ(3, messages);
}

TEST_F(CoreChannel, ThreeStaleRefusalsReturnTheStaleStatus) {
    ASSERT_EQ(0, sim_.ctl({"stale", "--count", "3"}).exitStatus);
    // With three refusals no attempt succeeds: the stale status comes back after three message
    // writes, so the runner stops trying at three.
    EXPECT_EQ(KX_STS_INVALID_GENERATION_NUMBER, sendMessage());
    int messages = 0;
    for (const testsupport::JournalEntry& write : testsupport::requestWrites(sim_))
        messages += write.command() == KX_CMD_SEND_MESSAGE;
    EXPECT_EQ(3, messages);
}

TEST_F(CoreChannel, InjectedRefusalComesBackAsItsStatus) {
    // Each injected status is expected back unchanged from the next sendMessage only. After the
    // loop the same call succeeds again.
    for (std::uint32_t status : {KX_STS_DEVICE_IS_BUSY, KX_STS_NO_SPACE_AVAILABLE, KX_STS_NOT_SUPPORT}) {
        ASSERT_EQ(0, sim_.ctl({"inject", "--command", "39", "--status", std::to_string(status)}).exitStatus);
        EXPECT_EQ(status, sendMessage());
    }
    EXPECT_EQ(KX_STS_SUCCESS, sendMessage());
}

TEST(CoreChannelWithoutDriver, NothingIsFoundAndRequestsHaveNoDevice) {
    testsupport::TempDir empty;
    // An empty directory as RORUDO_DEVICE_DIR leaves discovery no device to find.
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    KX_GroupRecord records[8];
    // A fill pattern in every record shows afterwards that discovery, finding nothing, wrote no
    // record.
    for (KX_GroupRecord& record : records) KX_MakeGroupRecord(&record, 0x5A5A5A5Au, "untouched", "untouched");
    std::uint32_t count = 99;
    EXPECT_EQ(KX_STS_SUCCESS, KX_DiscoverGroups(records, sizeof records, &count));
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0x5A5A5A5Au, records[0].number);

    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 1, ".", "Core1");
    // A group record made by hand cannot be used without a device: the request ends with the
    // invalid core handle status.
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiSendMessage(&group, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1));
    // This test has no fixture, so it clears the variable itself.
    unsetenv("RORUDO_DEVICE_DIR");
}

}  // namespace
