// The array creation and reshaping requests in-process against rorudo-sim: the bytes each builder sends
// (the simulator's journal), the checks that stop a request before anything is sent, and what the create
// builder reports once the driver has accepted an array.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "api/array_requests.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "in_process_test.h"
#include "support/journal.h"
#include "support/model_dump.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

using testsupport::kCopyRequest;
using testsupport::kCreateInfoRead;
using testsupport::kCreateRequest;
using testsupport::kRequestHeader;
using testsupport::kSplitRequest;
using testsupport::kTransformInfoRead;
using testsupport::kTransformRequest;

// Default scenario: disk n has this id; arrays 1, 2 and 3 are devices 1-3 on route 1.
constexpr std::uint64_t kDiskId = 5764824127494832896ull;
constexpr std::uint64_t kArrayId = 0x4c3eed1ba6990000ull;

// Zero-fills the whole slot before copying at most its size minus one, so a name longer than the
// slot is cut and every slot ends in a terminator.
void setSlot(KX_RouteSlot& slot, const std::string& name) {
    std::memset(slot, 0, sizeof slot);
    std::strncpy(slot, name.c_str(), sizeof slot - 1);
}

// Disk n and array n differ only in the route: disks are on Route0 and arrays on Route1, and n
// becomes the device number as given.
std::string disk(int n) {
    return "//./Core1/Route0/Device" + std::to_string(n);
}
std::string array(int n) {
    return "//./Core1/Route1/Device" + std::to_string(n);
}

// Fixture over the in-process simulator: the tests look at what was sent through the simulator's
// journal and at what the driver model holds through its model dump.
class ArrayRequests : public InProcessTest {
  protected:
    // Every write on a channel (request and read request), optionally only those of one command and read
    // code; a write too short for the words compared fails the test.
    std::vector<testsupport::JournalEntry> writes(std::uint32_t command = 0, std::uint32_t readCode = 0) {
        // A command or read code of 0 means no filter, so neither can be matched against the value
        // 0 itself.
        std::vector<testsupport::JournalEntry> found;
        for (testsupport::JournalEntry& entry : testsupport::readJournal(sim_)) {
            // Reads are skipped, and so are entries at offset 0.
            if (!entry.isWrite() || entry.offset == 0) continue;
            if (command != 0 && entry.command() != command) continue;
            if (readCode != 0 && entry.value(testsupport::kReadRequest.code) != readCode) continue;
            found.push_back(std::move(entry));
        }
        return found;
    }

    // Counts the simulator's logical devices; at() throws when the dump has no such key, which
    // fails the test.
    std::size_t arrayCount() { return testsupport::dumpModel(sim_).at("logicalDevices").size(); }
};

// Each case breaks one rule of the layout or target; none may reach the driver, so the journal has
// no writes at all and the model still holds the scenario's three arrays.
TEST_F(ArrayRequests, RefusedBeforeAnythingIsSent) {
    KX_RouteSlot members[6];
    KX_RouteSlot spares[5];
    for (int i = 0; i < 6; ++i) setSlot(members[i], disk(i + 1));
    for (int i = 0; i < 5; ++i) setSlot(spares[i], disk(i + 7));
    KX_RouteSlot otherGroup[1];
    setSlot(otherGroup[0], "//./Core2/Route0/Device1");

    // Builds a layout over the shared member and spare slots, giving only as many entries as the
    // counts name.
    const auto layout = [&](std::uint32_t type, std::uint32_t count, std::uint32_t legs, std::uint32_t width,
                            std::uint32_t spareCount) {
        KX_CreateLayout l;
        l.type = type, l.memberCount = count, l.legs = legs, l.width = width, l.spareCount = spareCount;
        // A spare count of zero passes no spare list at all.
        l.members = members, l.spares = spareCount > 0 ? spares : nullptr;
        return l;
    };
    // One member slot taken from another core's route, so the device list is refused while the
    // layout itself is sound.
    KX_CreateLayout foreign = layout(7158, 1, 1, 1, 0);
    foreign.members = otherGroup;
    static const struct {
        const char* name;
        KX_CreateLayout layout;
        std::uint64_t size;
        std::uint32_t status;
    } cases[] = {
        // Five spare entries would overwrite the first member entry at 184.
        {"five spares", layout(7157, 3, 1, 3, 5), 100, KXTL_STS_INVALID_PARAMETER},
        {"members not L x W", layout(7158, 5, 2, 3, 0), 100, KXTL_STS_INVALID_PARAMETER},
        {"zero legs", layout(7158, 0, 0, 2, 0), 100, KXTL_STS_INVALID_PARAMETER},
        {"unknown type", layout(7160, 2, 1, 2, 0), 100, KXTL_STS_INVALID_PARAMETER},
        {"size zero", layout(7158, 2, 1, 2, 0), 0, KXTL_STS_INVALID_PARAMETER},
        {"another group's disks", foreign, 100, KX_STS_INVALID_DEVICE_LIST},
    };
    // The route name starts as "unchanged" so the test can see that a refused create still clears
    // it.
    for (const auto& c : cases) {
        char routeName[80] = "unchanged";
        EXPECT_EQ(c.status,
                  KX_ApiCreateLogicalDevice(&group_, c.layout, c.size, "x", 1, 0, 0, 0, 0, routeName))
            << c.name;
        EXPECT_STREQ("", routeName) << c.name;
        // The information read is given no size, so the size-zero case is checked only on the
        // create.
        if (c.size != 0) {
            EXPECT_EQ(c.status, KX_ApiGetCreateInfo(&group_, c.layout, 0, 0, 0, 1, nullptr)) << c.name;
        }
    }
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(3u, arrayCount());
}

// Disk 13 is not in the scenario, so the disk lookup fails while building the request, before the
// channel is used.
TEST_F(ArrayRequests, UnknownDiskStopsWithoutSending) {
    KX_RouteSlot members[2];
    setSlot(members[0], disk(11));
    setSlot(members[1], disk(13));
    KX_CreateLayout layout;
    layout.type = 7158, layout.memberCount = 2, layout.legs = 1, layout.width = 2, layout.members = members;
    EXPECT_EQ(KX_STS_PHYSICAL_DEVICE_NOT_FOUND,
              KX_ApiCreateLogicalDevice(&group_, layout, 100, nullptr, 0, 0, 0, 0, 0, nullptr));
    // Only create commands are checked here; other writes, such as the reads behind the lookup,
    // may still be in the journal.
    EXPECT_TRUE(writes(KX_CMD_CREATE).empty());

    // The information read copies the request as built (its first 168 bytes).
    unsigned char reply[KX_CREATE_INFO_REPLY_SIZE] = {};
    EXPECT_EQ(KX_STS_PHYSICAL_DEVICE_NOT_FOUND, KX_ApiGetCreateInfo(&group_, layout, 0, 0, 0, 1, reply));
    EXPECT_FIELD(reply, kCreateInfoRead.type, 7158u);
    EXPECT_FIELD(reply, kCreateInfoRead.memberCount, 2u);
    EXPECT_FIELD(reply, kCreateInfoRead.width, 2u);
    // Even though the reply is filled from the built request, no read-create-info request reaches
    // the driver.
    EXPECT_TRUE(writes(1, KX_READ_CREATE_INFO).empty());
}

TEST_F(ArrayRequests, CreateInformationAndCreate) {
    KX_RouteSlot members[2];
    setSlot(members[0], disk(11));
    setSlot(members[1], disk(7));
    KX_RouteSlot spares[1];
    setSlot(spares[0], disk(9));
    KX_CreateLayout layout;
    layout.type = 7158, layout.memberCount = 2, layout.legs = 1, layout.width = 2, layout.members = members;
    layout.cacheBits = 0x80000000u, layout.optionBits = 0x400;

    unsigned char reply[KX_CREATE_INFO_REPLY_SIZE] = {};
    // The largest size comes back in MiB, at 2048 sectors per MiB: 272,123,568 / 2048 = 132,872.8,
    // rounded down to 132,872.
    ASSERT_EQ(KX_STS_SUCCESS, KX_ApiGetCreateInfo(&group_, layout, 0, 0, 0, 1, reply));
    // Disk 7 has 272,123,568 sectors free after array 3: 132,872 MiB.
    EXPECT_EQ(132872u, KX_GetU64(reply, KX_CREATE_INFO_LARGEST));
    const auto reads = writes(1, KX_READ_CREATE_INFO);
    ASSERT_EQ(1u, reads.size());
    const testsupport::JournalEntry& info = reads[0];
    // The create information read is an 8192-byte write, larger than the 1536-byte create request.
    EXPECT_EQ(8192u, info.data.size());
    EXPECT_FIELD(info, kRequestHeader.callerWord, 1u);
    EXPECT_FIELD(info, kCreateInfoRead.type, 7158u);
    EXPECT_FIELD(info, kCreateInfoRead.memberCount, 2u);
    EXPECT_FIELD(info, kCreateInfoRead.spareCount, 0u);
    EXPECT_FIELD(info, kCreateInfoRead.cacheBits, 0x80000000u);
    // The option bits go out with 0x2000 added to those asked for: 0x400 | 0x2000 = 0x2400, while
    // the cache bits go out unchanged.
    EXPECT_FIELD(info, kCreateInfoRead.optionBits, 0x2400u);
    EXPECT_FIELD(info, kCreateInfoRead.legs, 1u);
    EXPECT_FIELD(info, kCreateInfoRead.width, 2u);
    EXPECT_FIELD(info, kCreateInfoRead.members.id(0), kDiskId + 11);
    EXPECT_FIELD(info, kCreateInfoRead.members.device(0), 11u);
    EXPECT_FIELD(info, kCreateInfoRead.members.id(1), kDiskId + 7);

    // Disk 9 is a global spare: the driver refuses to build on it.
    layout.spareCount = 1, layout.spares = spares;
    char routeName[80] = {};
    EXPECT_EQ(50u, KX_ApiCreateLogicalDevice(&group_, layout, 1000, "Pair", 4, 20, 0, 0,
                                             0x1234567890abcdefull, routeName));
    // Dropping the spare is enough for the same layout, size, name and id to be accepted.
    layout.spareCount = 0, layout.spares = nullptr;
    ASSERT_EQ(KX_STS_SUCCESS, KX_ApiCreateLogicalDevice(&group_, layout, 1000, "Pair", 4, 20, 0, 0,
                                                        0x1234567890abcdefull, routeName));
    // The new array takes the next device number on the array route, after arrays 1 to 3.
    EXPECT_STREQ("//./Core1/Route1/Device4", routeName);
    const auto creates = writes(KX_CMD_CREATE);
    ASSERT_EQ(2u, creates.size());
    // The second create is the accepted one; its bytes carry the caller's id, size, priority and
    // name.
    const testsupport::JournalEntry& create = creates[1];
    EXPECT_EQ(1536u, create.data.size());
    EXPECT_FIELD(create, kCreateRequest.arrayId, 0x1234567890abcdefull);
    EXPECT_FIELD(create, kCreateRequest.size, 1000u);
    EXPECT_FIELD(create, kCreateRequest.priority, 20u);
    EXPECT_FIELD(create, kCreateRequest.name, "Pair");
    EXPECT_EQ(4u, arrayCount());
}

// The driver accepted the array, but the configuration read afterwards does not show it yet: still a
// success (a failure would invite a second create of the same disks), without a route name.
TEST_F(ArrayRequests, CreatedArrayNotYetShownIsStillASuccess) {
    // Reads the configuration as it is now, with three arrays, through a separate client of the
    // simulator.
    testsupport::DeviceClient client(sim_.dir(), "KXConfig0");
    ASSERT_TRUE(client.connected());
    const std::uint32_t channel = client.channelId();
    const auto configuration = client.readRequest(channel, 4096, 65536);
    ASSERT_TRUE(configuration.ok);
    testsupport::TempDir dir;
    {
        std::ofstream file(dir.file("config.bin"), std::ios::binary);
        file.write(reinterpret_cast<const char*>(configuration.data.data()),
                   static_cast<std::streamsize>(configuration.data.size()));
    }
    // From here on, every configuration read (code 4096) is answered with the saved bytes, so the
    // read that follows the create still shows three arrays.
    ASSERT_EQ(0, sim_.ctl({"reply", "--read", "4096", "--file", dir.file("config.bin")}).exitStatus);

    KX_RouteSlot members[1];
    setSlot(members[0], disk(11));
    KX_CreateLayout layout;
    layout.type = 7159, layout.memberCount = 1, layout.legs = 1, layout.width = 1, layout.members = members;
    char routeName[80] = "unchanged";
    EXPECT_EQ(KX_STS_SUCCESS,
              KX_ApiCreateLogicalDevice(&group_, layout, 500, nullptr, 0, 0, 0, 0, 0, routeName));
    // With the new array missing from that reply, no route name can be found, so the name is left
    // empty while the status stays a success.
    EXPECT_STREQ("", routeName);
    EXPECT_EQ(1u, writes(KX_CMD_CREATE).size());
    // The simulator's own model does hold the new array; only the reply read back is stale.
    EXPECT_EQ(4u, arrayCount());
}

// The reshaping requests' bytes as the driver receives them.
TEST_F(ArrayRequests, ReshapingLayouts) {
    KX_RouteSlot members[4];
    for (int i = 0; i < 3; ++i) setSlot(members[i], disk(i + 1));
    setSlot(members[3], disk(11));
    KX_RouteSlot spares[1];
    setSlot(spares[0], disk(8));
    // Array 1 is the transform source, and later the source of the copy, which the driver refuses
    // while it transforms.
    const std::string first = array(1);

    KX_TransformLayout transform;
    transform.array = first.c_str();
    transform.type = 7157, transform.memberCount = 4, transform.legs = 1, transform.width = 4;
    transform.members = members, transform.spareCount = 1, transform.spares = spares;
    unsigned char reply[KX_TRANSFORM_INFO_REPLY_SIZE] = {};
    ASSERT_EQ(KX_STS_SUCCESS, KX_ApiGetTransformInfo(&group_, transform, 0, 1, 1, reply));
    // The source's own extents count as free: 953,869 MiB on each of disks 1-3, three of four disks data.
    EXPECT_EQ(2861607u, KX_GetU64(reply, KX_TRANSFORM_INFO_LARGEST));
    // The transform is sent with size 5000 and priority 60, both checked in the request's bytes
    // below.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiTransformLogicalDevice(&group_, transform, 0, 5000, 60));

    auto reads = writes(1, KX_READ_TRANSFORM_INFO);
    ASSERT_EQ(1u, reads.size());
    EXPECT_FIELD(reads[0], kTransformInfoRead.type, 7157u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.arrayId, kArrayId + 1);
    EXPECT_FIELD(reads[0], kTransformInfoRead.device, 1u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.route, 1u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.memberCount, 4u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.word68, 1u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.legs, 1u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.width, 4u);
    EXPECT_FIELD(reads[0], kTransformInfoRead.members.id(3), kDiskId + 11);

    auto sent = writes(KX_CMD_TRANSFORM);
    ASSERT_EQ(1u, sent.size());
    const testsupport::JournalEntry& t = sent[0];
    // The transform request is 1536 bytes, with room for both the member list and the spare list.
    EXPECT_EQ(1536u, t.data.size());
    EXPECT_FIELD(t, kTransformRequest.type, 7157u);
    EXPECT_FIELD(t, kTransformRequest.arrayId, kArrayId + 1);
    EXPECT_FIELD(t, kTransformRequest.device, 1u);
    EXPECT_FIELD(t, kTransformRequest.route, 1u);
    EXPECT_FIELD(t, kTransformRequest.memberCount, 4u);
    EXPECT_FIELD(t, kTransformRequest.spareCount, 1u);
    EXPECT_FIELD(t, kTransformRequest.size, 5000u);
    EXPECT_FIELD(t, kTransformRequest.legs, 1u);
    EXPECT_FIELD(t, kTransformRequest.width, 4u);
    EXPECT_FIELD(t, kTransformRequest.priority, 60u);
    EXPECT_FIELD(t, kTransformRequest.spares.id(0), kDiskId + 8);
    EXPECT_FIELD(t, kTransformRequest.members.id(0), kDiskId + 1);
    EXPECT_FIELD(t, kTransformRequest.members.id(3), kDiskId + 11);

    // A split of a type other than 7158 or 7159 becomes the plain split; a chosen disk is sent as asked.
    const std::string second = array(2);
    // Sent with a disk count of 0, so the spare slot given is not used and the request's first
    // disk id stays 0.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiSplitLogicalDevice(&group_, second.c_str(), 7157, 1, 1, 1, spares, 0, 1));
    KX_RouteSlot chosen[1];
    setSlot(chosen[0], disk(5));
    // Array 2 is a single disk now: the driver refuses a second split, after the request was sent.
    EXPECT_EQ(KX_STS_NOT_SUPPORT,
              KX_ApiSplitLogicalDevice(&group_, second.c_str(), 7158, 1, 1, 1, chosen, 1, 1));
    sent = writes(KX_CMD_SPLIT);
    ASSERT_EQ(2u, sent.size());
    // A split with no disks is 1024 bytes; the one naming a disk is 1536.
    EXPECT_EQ(1024u, sent[0].data.size());
    EXPECT_FIELD(sent[0], kSplitRequest.type, 7158u);
    EXPECT_FIELD(sent[0], kSplitRequest.arrayId, kArrayId + 2);
    EXPECT_FIELD(sent[0], kSplitRequest.diskCount, 0u);
    EXPECT_FIELD(sent[0], kSplitRequest.disks.id(0), 0u);
    EXPECT_EQ(1536u, sent[1].data.size());
    EXPECT_FIELD(sent[1], kRequestHeader.callerWord, 1u);
    EXPECT_FIELD(sent[1], kSplitRequest.diskCount, 1u);
    EXPECT_FIELD(sent[1], kSplitRequest.legs, 1u);
    EXPECT_FIELD(sent[1], kSplitRequest.width, 1u);
    EXPECT_FIELD(sent[1], kSplitRequest.hide, 1u);
    EXPECT_FIELD(sent[1], kSplitRequest.disks.id(0), kDiskId + 5);

    // Copy: MiB sent as sectors; an array that does not exist stops it before sending.
    const std::string third = array(3);
    // Array 1 is transforming: the driver refuses the copy it was sent.
    EXPECT_EQ(KX_STS_DEVICE_IS_BUSY,
              KX_ApiCopyLogicalDevice(&group_, first.c_str(), third.c_str(), 1, 0, 1, 60));
    // Array 9 does not exist and an array on another core is refused as invalid; both stop before
    // sending, so only the busy copy is in the journal.
    EXPECT_EQ(KX_STS_LOGICAL_DEVICE_NOT_FOUND,
              KX_ApiCopyLogicalDevice(&group_, first.c_str(), array(9).c_str(), 0, 0, 0, 60));
    EXPECT_EQ(KX_STS_INVALID_LOGICAL_DEVICE,
              KX_ApiCopyLogicalDevice(&group_, first.c_str(), "//./Core2/Route1/Device3", 0, 0, 0, 60));
    sent = writes(KX_CMD_COPY);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(1024u, sent[0].data.size());
    EXPECT_FIELD(sent[0], kCopyRequest.sourceId, kArrayId + 1);
    EXPECT_FIELD(sent[0], kCopyRequest.destinationId, kArrayId + 3);
    EXPECT_FIELD(sent[0], kCopyRequest.destinationDevice, 3u);
    EXPECT_FIELD(sent[0], kCopyRequest.destinationRoute, 1u);
    // A start of 1 MiB goes out as 2048 sectors; a length of 0 stays 0.
    EXPECT_FIELD(sent[0], kCopyRequest.start, 2048u);
    EXPECT_FIELD(sent[0], kCopyRequest.length, 0u);
    EXPECT_FIELD(sent[0], kCopyRequest.unlink, 1u);
    EXPECT_FIELD(sent[0], kCopyRequest.priority, 60u);
}

}  // namespace
