// The array, spare and disk request builders called in-process against rorudo-sim: each request's bytes
// as the simulated driver journalled them, the checks made before anything is sent, stale generations and
// devices that are gone by the time the request is built.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/logical_device_requests.h"
#include "api/physical_device_requests.h"
#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "in_process_test.h"
#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"

namespace {

using testsupport::commandWrites;
using testsupport::kDeleteRequest;
using testsupport::kDiskOperationRequest;
using testsupport::kInitializeRequest;
using testsupport::kManageArrayRequest;
using testsupport::kOfflineRequest;
using testsupport::kRequestHeader;
using testsupport::kSpareRequest;
using testsupport::kTaskControlRequest;
using testsupport::ManageArrayRequest;
using testsupport::WireField;

constexpr std::uint64_t kDiskBase = 0x5000000000000000ull;   // disk n has id kDiskBase + n
constexpr std::uint64_t kArrayBase = 0x4c00000000000000ull;  // array n has id kArrayBase + n

// Arrays are named on Route1 and disks on Route0 of the one group Core1. Device n in either name
// matches id kArrayBase + n or kDiskBase + n in the expected payloads: arrayName(7) is
// //./Core1/Route1/Device7, with id kArrayBase + 7 and device 7.
std::string arrayName(int n) {
    return "//./Core1/Route1/Device" + std::to_string(n);
}
std::string diskName(int n) {
    return "//./Core1/Route0/Device" + std::to_string(n);
}

// Builds the fixed-size name slots the list builders take. Each slot is zeroed and gets at most
// KX_ROUTE_NAME_SIZE - 1 characters, so a longer name is cut and every slot keeps a terminating
// zero.
std::vector<KX_RouteSlot> slots(const std::vector<std::string>& names) {
    std::vector<KX_RouteSlot> list(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::memset(list[i], 0, KX_ROUTE_NAME_SIZE);
        std::strncpy(list[i], names[i].c_str(), KX_ROUTE_NAME_SIZE - 1);
    }
    return list;
}

class DeviceRequests : public InProcessTest {
  protected:
    // The expectations below rely on this scenario's contents: array 3 held open, array 4 with
    // legacy disk 15, no array 8, disks 1 to 15 and no disk 16.
    DeviceRequests() : InProcessTest(testsupport::testScenario("devices.json")) {}
};

// One request per builder: command, size, caller word and the payload's fields.
TEST_F(DeviceRequests, Layouts) {
    const std::string longName(40, 'n');
    // Three names, though the task control case passes a count of 2 and expects only the first two
    // arrays in its payload.
    const auto threeArrays = slots({arrayName(1), arrayName(2), arrayName(7)});
    // Two disks, though the global spare removal and read cache cases pass a count of 1 and expect
    // only disk 3.
    const auto twoDisks = slots({diskName(3), diskName(4)});
    // The single-array requests all write command 7 in 1024 bytes. The list forms (off-line, task
    // control, spares, initialise, disk operation) write 1536, and the spare request keeps command
    // 7.
    const ManageArrayRequest& manage = kManageArrayRequest;
    // Each case holds a builder call, the command and total size its one write must have, the
    // expected caller word, and the payload fields to compare as numbers or as text.
    const struct {
        const char* name;
        std::function<std::uint32_t()> send;
        std::uint32_t command, size, callerWord;
        std::vector<std::pair<WireField, std::uint64_t>> numbers;
        std::vector<std::pair<WireField, std::string>> texts;
    } cases[] = {
        {"cache",
         [&] { return KX_ApiSetLogicalDeviceCache(&group_, arrayName(1).c_str(), 0x80000000u, 1); },
         7,
         1024,
         1,
         {{manage.operation, 31912},
          {manage.zero52, 0},
          {manage.argument, 0x80000000u},
          {manage.device, 1},
          {manage.route, 1},
          {manage.arrayId, kArrayBase + 1}},
         {}},
        {"check start",
         [&] { return KX_ApiCheckLogicalDevice(&group_, arrayName(1).c_str(), 0, 0, 9); },
         7,
         1024,
         0,
         {{manage.operation, 31904}, {manage.argument, 0}, {manage.arrayId, kArrayBase + 1}},
         {}},
        {"bitmap check stop",
         [&] { return KX_ApiCheckLogicalDevice(&group_, arrayName(5).c_str(), 1, 1, 9); },
         7,
         1024,
         9,
         {{manage.operation, 31911},
          {manage.argument, 0x10000000u},
          {manage.device, 5},
          {manage.arrayId, kArrayBase + 5}},
         {}},
        {"secure erase",
         [&] { return KX_ApiSecureEraseLogicalDevice(&group_, arrayName(7).c_str(), 0, 0); },
         7,
         1024,
         0,
         {{manage.operation, 31918},
          {manage.argument, 0},
          {manage.device, 7},
          {manage.arrayId, kArrayBase + 7}},
         {}},
        // The first 32 characters and no terminator: all of the name field is the name, nothing follows.
        {"name of 40 characters",
         [&] {
             return KX_ApiManageDevicePrivateLogicalDevice(&group_, arrayName(1).c_str(), longName.c_str(),
                                                           40, 1);
         },
         7,
         1024,
         1,
         {{manage.operation, 31916}, {manage.afterName, 0}},
         {{manage.name, std::string(32, 'n')}}},
        {"hide",
         [&] { return KX_ApiSetLogicalDeviceAttributes(&group_, arrayName(1).c_str(), 0x2000200, 1); },
         7,
         1024,
         1,
         {{manage.operation, 31915}, {manage.argument, 0x2000200}},
         {}},
        {"priority",
         [&] { return KX_ApiSetTaskPriority(&group_, arrayName(5).c_str(), 20, 1); },
         7,
         1024,
         1,
         {{manage.operation, 31914}, {manage.argument, 20}},
         {}},
        {"recover",
         [&] { return KX_ApiRecoverLogicalDevice(&group_, arrayName(6).c_str(), 0); },
         7,
         1024,
         0,
         {{manage.operation, 31910}, {manage.argument, 0}},
         {}},
        {"remove all spares",
         [&] { return KX_ApiRemoveAllSpares(&group_, arrayName(2).c_str(), 1); },
         7,
         1024,
         1,
         {{manage.operation, 31917}, {manage.arrayId, kArrayBase + 2}},
         {}},
        {"off-line of three arrays",
         [&] { return KX_ApiOfflineLogicalDevice(&group_, 3, threeArrays.data(), 1); },
         17,
         1536,
         1,
         {{kOfflineRequest.arrayCount, 3},
          {kOfflineRequest.arrays.id(0), kArrayBase + 1},
          {kOfflineRequest.arrays.device(0), 1},
          {kOfflineRequest.arrays.route(0), 1},
          {kOfflineRequest.arrays.id(1), kArrayBase + 2},
          {kOfflineRequest.arrays.device(1), 2},
          {kOfflineRequest.arrays.id(2), kArrayBase + 7},
          {kOfflineRequest.arrays.device(2), 7}},
         {}},
        {"pause two tasks",
         [&] { return KX_ApiTaskControlLogicalDevice(&group_, 0x6000, 2, threeArrays.data(), 1); },
         34,
         1536,
         1,
         {{kTaskControlRequest.action, 0x6000},
          {kTaskControlRequest.zero36, 0},
          {kTaskControlRequest.arrayCount, 2},
          {kTaskControlRequest.arrays.id(0), kArrayBase + 1},
          {kTaskControlRequest.arrays.device(0), 1},
          {kTaskControlRequest.arrays.id(1), kArrayBase + 2},
          {kTaskControlRequest.arrays.device(1), 2}},
         {}},
        {"two dedicated spares",
         [&] { return KX_ApiManageSpare(&group_, arrayName(1).c_str(), 2, twoDisks.data(), 1, 0, 1); },
         7,
         1536,
         1,
         {{kSpareRequest.operation, 31906},
          {kSpareRequest.diskCount, 2},
          {kSpareRequest.arrayId, kArrayBase + 1},
          {kSpareRequest.arrayDevice, 1},
          {kSpareRequest.arrayRoute, 1},
          {kSpareRequest.disks.id(0), kDiskBase + 3},
          {kSpareRequest.disks.device(0), 3},
          {kSpareRequest.disks.id(1), kDiskBase + 4},
          {kSpareRequest.disks.device(1), 4}},
         {}},
        {"global spare removal",
         [&] { return KX_ApiManageSpare(&group_, nullptr, 1, twoDisks.data(), 0, 1, 1); },
         7,
         1536,
         1,
         {{kSpareRequest.operation, 31909},
          {kSpareRequest.arrayId, 0},
          {kSpareRequest.arrayDevice, 0},
          {kSpareRequest.arrayRoute, 0},
          {kSpareRequest.diskCount, 1},
          {kSpareRequest.disks.id(0), kDiskBase + 3}},
         {}},
        {"initialise two disks",
         [&] { return KX_ApiInitializePhysicalDevice(&group_, 2, twoDisks.data(), 1, 1); },
         4,
         1536,
         1,
         {{kInitializeRequest.zero32, 0},
          {kInitializeRequest.diskCount, 2},
          {kInitializeRequest.clearMetadata, 1},
          {kInitializeRequest.disks.id(0), kDiskBase + 3},
          {kInitializeRequest.disks.device(0), 3},
          {kInitializeRequest.disks.route(0), 0},
          {kInitializeRequest.disks.id(1), kDiskBase + 4},
          {kInitializeRequest.disks.device(1), 4}},
         {}},
        {"read cache off",
         [&] { return KX_ApiManagePhysicalDevice(&group_, 1, twoDisks.data(), 0, 0x4003, 1); },
         29,
         1536,
         1,
         {{kDiskOperationRequest.operation, 0x4003},
          {kDiskOperationRequest.count, 1},
          {kDiskOperationRequest.diskId, kDiskBase + 3},
          {kDiskOperationRequest.device, 3},
          {kDiskOperationRequest.route, 0}},
         {}},
    };
    // Each case starts from an empty journal, so the one write found belongs to that case.
    for (const auto& c : cases) {
        clearJournal();
        // In the table the caller word follows the call's last argument. The exception is the
        // check start, which passes 9 yet expects 0, while the bitmap stop with the same 9 expects
        // 9.
        c.send();
        const auto writes = commandWrites(sim_);
        // A builder that refused, or that split its work into several commands, stops the test
        // here under the case's name.
        ASSERT_EQ(1u, writes.size()) << c.name;
        const auto& w = writes[0];
        EXPECT_EQ(c.command, w.command()) << c.name;
        EXPECT_EQ(c.size, w.data.size()) << c.name;
        EXPECT_FIELD(w, kRequestHeader.callerWord, c.callerWord) << c.name;
        // Besides the caller word, every request header carries the constants 2 and 1, whatever
        // the builder.
        EXPECT_FIELD(w, kRequestHeader.fixedTwo, 2u) << c.name;
        EXPECT_FIELD(w, kRequestHeader.fixedOne, 1u) << c.name;
        for (const auto& [field, value] : c.numbers) EXPECT_FIELD(w, field, value) << c.name;
        for (const auto& [field, text] : c.texts) EXPECT_FIELD(w, field, text) << c.name;
    }
}

// What the simulated driver does with each accepted request shows in its model.
TEST_F(DeviceRequests, DriverChangesItsModel) {
    // The generation before the four requests. The check below expects each accepted request to
    // raise it by one, so it should be 4 higher afterwards.
    const std::uint64_t before = testsupport::dumpModel(sim_).at("generation");
    EXPECT_EQ(KX_STS_SUCCESS,
              KX_ApiManageDevicePrivateLogicalDevice(&group_, arrayName(7).c_str(), "Scratch", 7, 1));
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiSetLogicalDeviceAttributes(&group_, arrayName(7).c_str(), 0x2000200, 1));
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiSetLogicalDeviceCache(&group_, arrayName(7).c_str(), 0x40000000u, 1));
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiCheckLogicalDevice(&group_, arrayName(1).c_str(), 0, 0, 0));
    const auto model = testsupport::dumpModel(sim_);
    EXPECT_EQ(before + 4, model.at("generation").get<std::uint64_t>());
    // logicalDevices is indexed from zero, so entry 6 is array 7 and entry 0 is array 1.
    const auto& array7 = model.at("logicalDevices").at(6);
    EXPECT_EQ("Scratch", array7.at("name"));
    // The attributes request passed 0x2000200, and the model is expected to keep 0x200 of it.
    EXPECT_EQ(0x200u, array7.at("attributes").get<std::uint32_t>());
    EXPECT_EQ(0x40000000u, array7.at("cacheFlags").get<std::uint32_t>());
    // The check start on array 1 shows as a task of kind check.
    EXPECT_EQ("check", model.at("logicalDevices").at(0).at("task").at("kind"));
}

// Checks made before any driver access, and devices that the fresh configuration no longer reports.
TEST_F(DeviceRequests, RefusedBeforeSending) {
    const auto disk5 = slots({diskName(5)});
    // One disk of Core1 and one of Core2, for the rule that a spare list stays within one core.
    const auto mixed = slots({diskName(5), "//./Core2/Route0/Device3"});
    const auto unknownArray = slots({arrayName(8)});
    const auto lockedArray = slots({arrayName(3)});
    const auto array1 = slots({arrayName(1)});
    // An id other than array 1's, passed as the confirmed id for array 1's name.
    const std::uint64_t otherId = kArrayBase + 2;
    // Disks 3, 16 and 4, where 16 is not reported and lies between two that are.
    const auto smartList = slots({diskName(3), diskName(16), diskName(4)});
    // Disk 9 is removed before any request, so a list naming it names a disk the fresh
    // configuration no longer reports.
    ctl({"disk", "remove", "9"});
    const auto removedDisk = slots({diskName(9)});
    // Each case pairs a builder call with the status expected back. None may leave a command write
    // in the journal.
    const struct {
        const char* name;
        std::function<std::uint32_t()> send;
        std::uint32_t status;
    } cases[] = {
        {"array of another group",
         [&] { return KX_SimpleManageLogicalDevice(&group_, "//./Core2/Route1/Device1", 31912, 0, 1); }, 62},
        {"array without a core", [&] { return KX_ApiRemoveAllSpares(&group_, "//./disk3", 1); }, 62},
        {"array not reported", [&] { return KX_ApiRemoveAllSpares(&group_, arrayName(8).c_str(), 1); }, 10},
        {"empty off-line list",
         [&] { return KX_ApiOfflineLogicalDevice(&group_, 0, unknownArray.data(), 1); }, 7},
        {"off-line of an unknown array",
         [&] { return KX_ApiOfflineLogicalDevice(&group_, 1, unknownArray.data(), 1); }, 10},
        {"delete of an array held open",
         [&] { return KX_ApiDeleteLogicalDevice(&group_, 1, lockedArray.data(), 0, 1); }, 77},
        // A confirmed array is acted on only while its name still names it: another id is another array.
        {"delete of an array that is not the one confirmed",
         [&] { return KX_ApiDeleteLogicalDevice(&group_, 1, array1.data(), 0, 1, &otherId); }, 52},
        {"secure erase of an array that is not the one confirmed",
         [&] { return KX_ApiSecureEraseLogicalDevice(&group_, arrayName(1).c_str(), 0, 0, otherId); }, 52},
        {"hide for an erase of an array that is not the one confirmed",
         [&] {
             return KX_ApiSetLogicalDeviceAttributes(&group_, arrayName(1).c_str(), 0x2000200, 1, otherId);
         },
         52},
        {"task control of an unknown array",
         [&] { return KX_ApiTaskControlLogicalDevice(&group_, 0x6002, 1, unknownArray.data(), 1); }, 10},
        {"dedicated spare without array core",
         [&] { return KX_ApiManageSpare(&group_, "//./disk", 1, disk5.data(), 1, 0, 1); }, 62},
        {"spare list empty", [&] { return KX_ApiManageSpare(&group_, nullptr, 0, disk5.data(), 1, 1, 1); },
         63},
        {"spare list over two cores",
         [&] { return KX_ApiManageSpare(&group_, nullptr, 2, mixed.data(), 1, 1, 1); }, 63},
        {"dedicated spare on another core",
         [&] { return KX_ApiManageSpare(&group_, "//./Core2/Route1/Device1", 1, disk5.data(), 1, 0, 1); },
         61},
        {"spare disk gone",
         [&] { return KX_ApiManageSpare(&group_, nullptr, 1, removedDisk.data(), 1, 1, 1); }, 11},
        {"initialise an empty list",
         [&] { return KX_ApiInitializePhysicalDevice(&group_, 0, disk5.data(), 0, 1); }, 7},
        {"initialise a disk gone",
         [&] { return KX_ApiInitializePhysicalDevice(&group_, 1, removedDisk.data(), 0, 1); }, 11},
        {"disk operation without disks",
         [&] { return KX_ApiManagePhysicalDevice(&group_, 0, disk5.data(), 0, 0x401B, 1); }, 7},
    };
    for (const auto& c : cases) {
        // Cleared per case, so a write from an earlier case can neither hide nor fake this one's.
        clearJournal();
        EXPECT_EQ(c.status, c.send()) << c.name;
        EXPECT_TRUE(commandWrites(sim_).empty()) << c.name;
    }

    // An unknown disk ends a disk operation run after the disks before it.
    clearJournal();
    EXPECT_EQ(KX_STS_PHYSICAL_DEVICE_NOT_FOUND,
              KX_ApiManagePhysicalDevice(&group_, 3, smartList.data(), 0, 0x401B, 1));
    // Disk 3 is sent before disk 16 stops the run, and disk 4 after it is never sent, so exactly
    // one command 29 write remains and it holds disk 3.
    const auto writes = commandWrites(sim_, 29);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kDiskOperationRequest.diskId, kDiskBase + 3);
}

// Held open, an array is deleted only when forced; a legacy array's legacy disk is then initialised on a
// fresh configuration.
TEST_F(DeviceRequests, DeleteForcedAndLegacy) {
    const auto locked = slots({arrayName(3)});
    // Array 3 is held open. With 1 as the fourth argument the delete goes through as one command 3
    // write, where the earlier case passing 0 was refused.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiDeleteLogicalDevice(&group_, 1, locked.data(), 1, 1));
    EXPECT_EQ(1u, commandWrites(sim_, 3).size());

    clearJournal();
    const auto legacy = slots({arrayName(4)});
    // Array 4 is not held open, so 0 suffices. Its delete is followed by an initialise of its
    // legacy disk 15 with clearMetadata 0: two writes, in that order.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiDeleteLogicalDevice(&group_, 1, legacy.data(), 0, 1));
    const auto writes = commandWrites(sim_);
    ASSERT_EQ(2u, writes.size());
    EXPECT_EQ(3u, writes[0].command());
    EXPECT_FIELD(writes[0], kDeleteRequest.arrays.id(0), kArrayBase + 4);
    EXPECT_EQ(4u, writes[1].command());
    EXPECT_FIELD(writes[1], kInitializeRequest.diskCount, 1u);
    EXPECT_FIELD(writes[1], kInitializeRequest.clearMetadata, 0u);
    EXPECT_FIELD(writes[1], kInitializeRequest.disks.id(0), kDiskBase + 15);
    EXPECT_FIELD(writes[1], kInitializeRequest.disks.device(0), 15u);
    // The second core read the generation the delete made.
    EXPECT_GT(writes[1].value(kRequestHeader.generation), writes[0].value(kRequestHeader.generation));
    // Afterwards the model lists disk 15 with kind disk.
    EXPECT_EQ("disk", testsupport::dumpModel(sim_).at("disks").at(15).at("kind"));
}

// One write per disk, each with count 1; the whole-group form covers every plain, new and legacy disk.
TEST_F(DeviceRequests, DiskOperationsPerDisk) {
    const auto three = slots({diskName(3), diskName(4), diskName(5)});
    // Three disks in one call still give three writes of command 29, in the order listed.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiManagePhysicalDevice(&group_, 3, three.data(), 0, 0x401C, 1));
    auto writes = commandWrites(sim_, 29);
    ASSERT_EQ(3u, writes.size());
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FIELD(writes[i], kDiskOperationRequest.count, 1u) << i;
        EXPECT_FIELD(writes[i], kDiskOperationRequest.diskId, kDiskBase + 3 + i) << i;
    }
    const auto disks = testsupport::dumpModel(sim_).at("disks");
    // After operation 0x401C, bit 0x4 of disk 3's features is expected clear in the model.
    EXPECT_EQ(0u, disks.at(3).at("features").get<std::uint32_t>() & 0x4);

    clearJournal();
    // A count of 0 with no list and 1 as the fourth argument asks for every disk of the group.
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiManagePhysicalDevice(&group_, 0, nullptr, 1, 0x4005, 1));
    writes = commandWrites(sim_, 29);
    ASSERT_EQ(15u, writes.size());  // disks 1 to 15; the group's own device is left out
    // The fifteenth write is disk 15, so the group's disks go in ascending order.
    EXPECT_FIELD(writes[14], kDiskOperationRequest.diskId, kDiskBase + 15);
}

// The driver refuses a stale generation: three attempts, each on a fresh configuration, then 38.
TEST_F(DeviceRequests, StaleGeneration) {
    // Three stale refusals use up the attempts. The builder returns the stale status after three
    // command 7 writes.
    ctl({"stale", "--count", "3"});
    EXPECT_EQ(KX_STS_INVALID_GENERATION_NUMBER, KX_ApiRemoveAllSpares(&group_, arrayName(2).c_str(), 1));
    EXPECT_EQ(3u, commandWrites(sim_, 7).size());

    clearJournal();
    // One refusal: the second write is accepted, and array 5, entry 4 of the model, is left
    // paused.
    ctl({"stale", "--count", "1"});
    const auto names = slots({arrayName(5)});
    EXPECT_EQ(KX_STS_SUCCESS, KX_ApiTaskControlLogicalDevice(&group_, 0x6000, 1, names.data(), 1));
    EXPECT_EQ(2u, commandWrites(sim_, 34).size());
    EXPECT_EQ("paused", testsupport::dumpModel(sim_).at("logicalDevices").at(4).at("task").at("state"));

    // Status 40, injected for command 34, is expected back as KX_STS_DEVICE_IS_BUSY.
    ctl({"inject", "--command", "34", "--status", "40"});
    EXPECT_EQ(KX_STS_DEVICE_IS_BUSY, KX_ApiTaskControlLogicalDevice(&group_, 0x6001, 1, names.data(), 1));
}

}  // namespace
