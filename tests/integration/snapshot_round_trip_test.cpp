// The configuration snapshot end to end, in-process against rorudo-sim: the simulator's model, read
// through KX_Core, written as plain text and loaded into the snapshot, gives back every field the
// scenario holds (compared with `rorudo-sim ctl dump`), for the default system and for the largest
// configuration a 64 KiB reply holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "config/config_text.h"
#include "config/snapshot.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace {

using nlohmann::json;

// Only the space character is stripped, and only at the end; the Model and SerialNumber
// comparisons use this so that blank padding the snapshot keeps in those fields does not count.
std::string trimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Builds the device path from the model's two routes, for example coreRoute 0 and deviceRoute 3
// give "//./Core1/Route0/Device3"; disks, logical devices and seps are all named this way, under
// the "Core1" given to the group record in load.
std::string routeName(const json& device) {
    return "//./Core1/Route" + std::to_string(device.at("coreRoute").get<int>()) + "/Device" +
           std::to_string(device.at("deviceRoute").get<int>());
}

// A model value with no entry turns into "?" plus the value, for example "spare" gives "?spare",
// so the comparison fails and shows the unknown text instead of throwing.
std::string mapped(const std::map<std::string, std::string>& names, const std::string& key) {
    const auto it = names.find(key);
    return it == names.end() ? "?" + key : it->second;
}

// Each table below turns the dump's lower-case words into the words the snapshot holds for the
// same field.
const std::map<std::string, std::string> kDiskTypes = {
    {"disk", "Disk"}, {"core", "Core"}, {"legacy", "Legacy"}, {"foreign", "Promise"}, {"unknown", "Unknown"}};
const std::map<std::string, std::string> kDiskStates = {
    {"online", "Online"}, {"offline", "Offline"}, {"smart-error", "SMART_error"}, {"locked", "Locked"}};
const std::map<std::string, std::string> kArrayStates = {{"normal", "NORMAL"},
                                                         {"critical", "CRITICAL"},
                                                         {"offline", "OFFLINE"},
                                                         {"out-of-date", "OUTDATE"},
                                                         {"locked", "LOCKED"}};
const std::map<std::string, std::string> kTaskKinds = {{"none", "NOT_ACTIVE"},
                                                       {"transform", "TRANSFORM"},
                                                       {"create", "CREATE"},
                                                       {"check", "CHECK"},
                                                       {"copy", "COPY"},
                                                       {"rebuild", "RESTORE"},
                                                       {"check-bitmap", "CHECK_BITMAP"},
                                                       {"flush-bitmap", "FLUSH_BITMAP"},
                                                       {"zero", "ZERO"},
                                                       {"secure-erase", "SECURE_ERASE"}};
const std::map<std::string, std::string> kTaskStates = {
    {"none", "NOT_ACTIVE"},     {"started", "STARTED"},
    {"paused", "PAUSED"},       {"shutdown", "SHUTDOWN"},
    {"failed", "FAILED"},       {"stopped", "STOPPED"},
    {"completed", "COMPLETED"}, {"not-completed", "NOT_COMPLETED"},
    {"removed", "REMOVED"}};

// Bit 31 means read caching and bit 30 means write caching; every other bit is ignored, so
// 0xC0000000 gives "RW", 0x40000000 gives "W" and 0 gives "NC".
std::string cacheName(std::uint32_t flags) {
    const bool read = (flags & 0x80000000u) != 0;
    const bool write = (flags & 0x40000000u) != 0;
    return read && write ? "RW" : read ? "R" : write ? "W" : "NC";
}

// The combined checks come first, so 0x30 gives "Fail_Offline" rather than "Fail", and 0x4030 also
// gives "Fail_Offline"; 0x4010 falls through to "Fail", because 0x10 is tested before 0x4000.
std::string errorName(std::uint32_t bits) {
    if ((bits & 0x30) == 0x30) return "Fail_Offline";
    if ((bits & 0x4020) == 0x4020) return "Fail(NP)_Offline";
    if (bits & 0x10) return "Fail";
    if (bits & 0x20) return "Offline";
    if (bits & 0x4000) return "Fail(NP)";
    return "NoError";
}

// A text field as the snapshot holds it: cut to its array, and NONE where the driver gave nothing.
std::string fieldText(const std::string& text, std::size_t width) {
    if (text.empty()) return "NONE";
    // One byte of the width is left for the terminator, so a width of 17 keeps at most 16
    // characters.
    return text.substr(0, width - 1);
}

// load must run first: it fills sim_, group_, snapshot_ and model_, and each expect helper only
// reads them to compare the snapshot against the dump.
class SnapshotLoad : public ::testing::Test {
  protected:
    // Starts the simulator on scenario (empty: the built-in default) and loads the snapshot from it.
    void load(const std::string& scenarioFile) {
        sim_ = std::make_unique<testsupport::Simulator>(testsupport::defaultSimulatorOptions(scenarioFile));
        ASSERT_TRUE(sim_->ready()) << sim_->startError();
        // The loader finds the device through this directory, so it must be set before
        // LoadConfigSnapshot; the overwrite flag lets a later simulator or an empty directory take
        // its place.
        setenv("RORUDO_DEVICE_DIR", sim_->dir().c_str(), 1);
        KX_MakeGroupRecord(&group_, 1, ".", "Core1");
        snapshot_ = std::make_unique<ConfigSnapshot>();
        // A return of 1 means the text was fetched and loaded; the tests below show 0 when it
        // cannot be fetched.
        ASSERT_EQ(1, LoadConfigSnapshot(&group_, snapshot_.get()));
        // The dump is taken after the load, so the model must not change between the two; the
        // failed-disk test freezes the clock for this reason.
        const testsupport::ProcessResult dump = sim_->ctl({"dump"});
        ASSERT_EQ(0, dump.exitStatus) << dump.standardError;
        model_ = json::parse(dump.standardOutput);
    }

    // Linear search by id; returns nullptr when no disk in the dump has that id, and callers
    // assert on it before dereferencing.
    const json* diskById(std::uint64_t id) const {
        for (const json& d : model_.at("disks")) {
            if (d.at("id").get<std::uint64_t>() == id) return &d;
        }
        return nullptr;
    }

    // Only the first controller of the dump is compared, and the snapshot must hold exactly one.
    void expectController() const {
        const json& c = model_.at("controllers").at(0);
        ASSERT_EQ(1u, snapshot_->ControllerCount);
        const SnapshotController& s = snapshot_->Controllers[0];
        EXPECT_EQ(c.at("number").get<int>(), s.Number);
        EXPECT_EQ(fieldText(c.at("name"), 17), s.Name);
        EXPECT_EQ(fieldText(c.at("biosBuild"), 33), s.BiosBuild);
        EXPECT_EQ(c.at("maxArraySize").get<std::uint64_t>(), s.MaxArraySize);
        EXPECT_EQ(c.at("serialNumber").get<std::uint64_t>(), s.SerialNumber);
        EXPECT_EQ(c.at("ports").get<int>(), s.NumberOfPorts);
        EXPECT_EQ(c.at("pciVendor").get<int>(), s.PciVendorID);
        EXPECT_EQ(c.at("pciDevice").get<int>(), s.PciDeviceID);
        EXPECT_EQ(c.at("pciSubVendor").get<int>(), s.PciSubVendorID);
        EXPECT_EQ(c.at("pciSubDevice").get<int>(), s.PciSubDeviceID);
        EXPECT_EQ(c.at("sasAddress").get<std::uint64_t>(), s.ID);
        // The group's build text is the first word of the Core device's identity.
        const std::string identity = model_.at("disks").at(0).at("identity");
        // With no space, find gives npos and the whole identity is kept; the result is then cut to
        // 31 characters, so "abc def" gives "abc".
        EXPECT_EQ(identity.substr(0, identity.find(' ')).substr(0, 31), s.Build);
    }

    // Disks the dump marks as not present are skipped and not counted, so snapshot disk i is the
    // i-th present disk in dump order.
    void expectDisks() const {
        std::uint32_t index = 0;
        for (const json& d : model_.at("disks")) {
            if (!d.at("present").get<bool>()) continue;
            // Stops before Disks is read past DiskCount when the snapshot holds fewer present
            // disks than the dump.
            ASSERT_LT(index, snapshot_->DiskCount);
            const SnapshotDisk& s = snapshot_->Disks[index];
            const std::string where = "disk " + std::to_string(index);
            // The index moves before any check, so a core disk that leaves early through the
            // continue below is still counted.
            ++index;
            EXPECT_EQ(mapped(kDiskTypes, d.at("kind")), s.Type) << where;
            EXPECT_EQ(mapped(kDiskStates, d.at("state")), s.State) << where;
            EXPECT_EQ(d.at("id").get<std::uint64_t>(), s.ID) << where;
            EXPECT_EQ(routeName(d), s.Name) << where;
            // Core disks are compared on type, state, ID and name only.
            if (d.at("kind") == "core") continue;
            EXPECT_EQ(d.at("coreRoute").get<int>(), s.CoreRoute) << where;
            EXPECT_EQ(d.at("deviceRoute").get<int>(), s.DeviceRoute) << where;
            EXPECT_EQ(d.at("capacity").get<std::uint64_t>(), s.Capacity) << where;
            EXPECT_EQ(d.at("globalSpare").get<bool>() ? 1 : 0, s.GlobalSpare) << where;
            EXPECT_EQ(d.at("features").get<std::uint32_t>(), s.Features) << where;
            EXPECT_EQ(fieldText(d.at("model"), 41), trimmedRight(s.Model)) << where;
            EXPECT_EQ(fieldText(d.at("serial"), 21), trimmedRight(s.SerialNumber)) << where;
            EXPECT_EQ(fieldText(d.at("firmware"), 9), s.FirmwareRevision) << where;
            EXPECT_EQ(d.at("portType").get<std::uint32_t>(), s.PortType) << where;
            EXPECT_EQ(d.at("controllerNumber").get<int>(), s.Controller) << where;
            EXPECT_EQ(d.at("channel").get<int>(), s.Channel) << where;
            EXPECT_EQ(fieldText(d.at("vendor"), 9), s.VendorID) << where;
        }
        // Catches a snapshot that holds more disks than the dump has present.
        EXPECT_EQ(index, snapshot_->DiskCount);
    }

    void expectLogicalDevice(const json& l, const SnapshotLogicalDevice& s, const std::string& where) const {
        EXPECT_EQ(routeName(l), s.Name) << where;
        EXPECT_EQ(l.at("coreRoute").get<int>(), s.CoreRoute) << where;
        EXPECT_EQ(l.at("deviceRoute").get<int>(), s.DeviceRoute) << where;
        EXPECT_EQ(l.at("id").get<std::uint64_t>(), s.ID) << where;
        EXPECT_EQ(l.at("capacity").get<std::uint64_t>(), s.Capacity) << where;
        // The elements are expected to number FirstCount times SecondCount, for example 2 and 3
        // give 6.
        const int first = l.at("firstCount");
        const int second = l.at("secondCount");
        EXPECT_EQ(first, s.FirstCount) << where;
        EXPECT_EQ(second, s.SecondCount) << where;
        EXPECT_EQ(cacheName(l.at("cacheFlags")), s.Cache) << where;
        EXPECT_EQ(mapped(kArrayStates, l.at("state")), s.State) << where;
        EXPECT_EQ(l.at("level").get<std::string>(), s.Type) << where;
        // Only the low 32 bits of the generation are compared, so 0x100000005 must show as 5.
        EXPECT_EQ(static_cast<std::uint32_t>(l.at("generation").get<std::uint64_t>()), s.Generation) << where;
        const json& task = l.at("task");
        EXPECT_EQ(task.at("protectStart").get<std::uint64_t>(), s.TransformProtectStart) << where;
        EXPECT_EQ(task.at("protectSize").get<int>(), s.TransformProtectSize) << where;
        // Progress is floored and then divided by 1000, so 12345.7 is expected as 12.345, within
        // 0.001.
        EXPECT_NEAR(std::floor(task.at("progress").get<double>()) / 1000.0, s.TransformPercentComplete, 0.001)
            << where;
        EXPECT_EQ(mapped(kTaskKinds, task.at("kind")), s.TransformType) << where;
        EXPECT_EQ(mapped(kTaskStates, task.at("state")), s.TransformState) << where;
        EXPECT_EQ(l.at("distributedSpares").get<int>(), s.DistributedSpareCount) << where;
        EXPECT_EQ(l.at("preferredElement").get<int>(), s.PreferredLogicalElement) << where;
        EXPECT_EQ(l.at("taskPriority").get<int>(), s.TaskPriority) << where;
        // Only the low 16 bits of the attributes reach the snapshot.
        EXPECT_EQ(l.at("attributes").get<std::uint32_t>() & 0xFFFF, s.Attributes) << where;
        EXPECT_EQ(fieldText(l.at("name"), 33), s.DeviceName) << where;
        EXPECT_EQ(l.at("referenceCount").get<int>(), s.ReferenceCount) << where;
        EXPECT_EQ(l.at("copySource").get<std::uint64_t>(), s.CopyFromID) << where;
        EXPECT_EQ(l.at("copyDestination").get<std::uint64_t>(), s.CopyToID) << where;
        // The loads in this fixture are expected to leave OSName as "NONE"; resolved names are
        // checked on the raw text in OsNamesAreThePhysicalDrivesOfTheArrays.
        EXPECT_STREQ("NONE", s.OSName) << where;

        const json& elements = l.at("elements");
        // Asserted before the loop so that Elements is never read past the count the dump gives.
        ASSERT_EQ(static_cast<std::size_t>(first * second), elements.size()) << where;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const json& e = elements[i];
            const SnapshotElement& se = s.Elements[i];
            const std::string at = where + " element " + std::to_string(i);
            // Each element's routes come from the disk it names, not from the element itself, so
            // that disk must exist in the dump.
            const json* disk = diskById(e.at("diskId"));
            ASSERT_NE(nullptr, disk) << at;
            EXPECT_EQ(e.at("diskId").get<std::uint64_t>(), se.ID) << at;
            EXPECT_EQ(disk->at("deviceRoute").get<int>(), se.DeviceRoute) << at;
            EXPECT_EQ(disk->at("coreRoute").get<int>(), se.CoreRoute) << at;
            EXPECT_EQ(e.at("offset").get<std::uint64_t>(), se.Offset) << at;
            EXPECT_EQ(e.at("size").get<std::uint64_t>(), se.Size) << at;
            EXPECT_EQ(e.at("dataOffset").get<std::uint64_t>(), se.DataOffset) << at;
            EXPECT_EQ(e.at("dataSize").get<std::uint64_t>(), se.DataSize) << at;
            EXPECT_EQ(errorName(e.at("errorBits")), se.Error) << at;
        }
        const json& spares = l.at("dedicatedSpares");
        // Dedicated spares are listed by id only; their routes are looked up the same way as for
        // elements.
        ASSERT_EQ(static_cast<int>(spares.size()), s.SpareCount) << where;
        for (std::size_t i = 0; i < spares.size(); ++i) {
            const json* disk = diskById(spares[i]);
            ASSERT_NE(nullptr, disk) << where;
            EXPECT_EQ(spares[i].get<std::uint64_t>(), s.Spares[i].ID) << where;
            EXPECT_EQ(disk->at("deviceRoute").get<int>(), s.Spares[i].DeviceRoute) << where;
            EXPECT_EQ(disk->at("coreRoute").get<int>(), s.Spares[i].CoreRoute) << where;
        }
    }

    void expectArrays() const {
        // Consecutive logical devices with the same device route share a slot.
        std::uint32_t slot = 0;
        int part = 0;
        int lastRoute = -1;
        for (const json& l : model_.at("logicalDevices")) {
            const int route = l.at("deviceRoute");
            // Only a second consecutive device on the same route joins the slot; a third one
            // starts a new slot. For routes 1,1,1,2 the slots and parts are 0/0, 0/1, 1/0, 2/0.
            if (route == lastRoute && part == 0) {
                part = 1;
            } else {
                // The first device keeps slot 0; each later device that starts a new slot moves
                // one on.
                if (lastRoute >= 0) ++slot;
                part = 0;
            }
            lastRoute = route;
            ASSERT_LT(slot, snapshot_->ArrayCount);
            EXPECT_EQ(part + 1, snapshot_->Arrays[slot].PartCount) << "slot " << slot;
            expectLogicalDevice(l, snapshot_->Arrays[slot].Parts[part],
                                "slot " + std::to_string(slot) + " part " + std::to_string(part));
        }
        // With no logical devices the slot stays 0, so the expected count must be 0 rather than
        // slot + 1.
        EXPECT_EQ(model_.at("logicalDevices").empty() ? 0 : slot + 1, snapshot_->ArrayCount);
    }

    // Seps are compared in the same order on both sides, with no id lookup.
    void expectSeps() const {
        const json& seps = model_.at("seps");
        ASSERT_EQ(seps.size(), snapshot_->SepCount);
        for (std::size_t i = 0; i < seps.size(); ++i) {
            const json& p = seps[i];
            const SnapshotSep& s = snapshot_->Seps[i];
            EXPECT_EQ(p.at("id").get<std::uint64_t>(), s.ID) << i;
            EXPECT_EQ(routeName(p), s.Name) << i;
            EXPECT_EQ(fieldText(p.at("vendor"), 9), s.Vendor) << i;
            EXPECT_EQ(fieldText(p.at("product"), 17), s.Product) << i;
            EXPECT_EQ(fieldText(p.at("revision"), 5), s.Revision) << i;
            EXPECT_EQ(fieldText(p.at("serial"), 9), s.SerialNumber) << i;
        }
    }

    // An ASSERT inside one helper returns only from that helper, so the later helpers still run
    // and report their own differences.
    void expectEveryField() const {
        expectController();
        expectDisks();
        expectArrays();
        expectSeps();
    }

    // Assigning a new simulator here destroys the one that was held before.
    std::unique_ptr<testsupport::Simulator> sim_;
    // Zero-initialized; load fills it, and later loads in a test reuse the same record.
    KX_GroupRecord group_{};
    std::unique_ptr<ConfigSnapshot> snapshot_;
    json model_;
};

TEST_F(SnapshotLoad, DefaultSystemGivesBackEveryField) {
    load("");
    // An ASSERT failure inside load returns only from load, so the test must stop here itself.
    if (HasFatalFailure()) return;
    EXPECT_GE(snapshot_->DiskCount, 2u);
    EXPECT_GE(snapshot_->ArrayCount, 1u);
    expectEveryField();
}

TEST_F(SnapshotLoad, LargestConfigurationGivesBackEveryField) {
    testsupport::TempDir dir;
    // The largest scenario is written into the temporary directory by the simulator binary; an
    // empty path means it could not be written.
    const std::string largest = testsupport::writeLargestScenario(RORUDO_SIM_BINARY, dir);
    ASSERT_FALSE(largest.empty());
    load(largest);
    if (HasFatalFailure()) return;
    // The largest scenario is expected to give 16 disks, 4 seps and more than 50 arrays.
    EXPECT_EQ(16u, snapshot_->DiskCount);
    EXPECT_EQ(4u, snapshot_->SepCount);
    EXPECT_GT(snapshot_->ArrayCount, 50u);
    expectEveryField();
}

// The loader clears nothing whole: after the largest configuration, a load of the default system into
// the same snapshot gives back every field of the default system (no record it gives shows anything of
// the earlier load), and the records past its counts keep the largest one's. A load that cannot fetch
// the text leaves every count zero and every record as it was.
TEST_F(SnapshotLoad, SmallerConfigurationOverALargerOneAndAFailedFetch) {
    testsupport::TempDir dir;
    const std::string largest = testsupport::writeLargestScenario(RORUDO_SIM_BINARY, dir);
    ASSERT_FALSE(largest.empty());
    load(largest);
    if (HasFatalFailure()) return;
    const std::uint32_t largestArrays = snapshot_->ArrayCount;
    // This copy is taken before the smaller load, so that it can later show that a slot beyond the
    // new array count was not touched.
    const SnapshotLogicalDevice lastOfLargest = snapshot_->Arrays[largestArrays - 1].Parts[0];

    // The same snapshot object is loaded again without being cleared, now from the default system.
    sim_ = std::make_unique<testsupport::Simulator>(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim_->ready()) << sim_->startError();
    setenv("RORUDO_DEVICE_DIR", sim_->dir().c_str(), 1);
    ASSERT_EQ(1, LoadConfigSnapshot(&group_, snapshot_.get()));
    model_ = json::parse(sim_->ctl({"dump"}).standardOutput);
    EXPECT_EQ(3u, snapshot_->ArrayCount);
    expectEveryField();
    // The slot compared is at least 50 and lies past the default's three arrays, so it must still
    // hold the bytes of the largest load.
    EXPECT_EQ(
        0, std::memcmp(&lastOfLargest, &snapshot_->Arrays[largestArrays - 1].Parts[0], sizeof lastOfLargest));

    // A full copy of the snapshot, made so that the failed load can be checked for writes into any
    // record.
    const auto before = std::make_unique<ConfigSnapshot>(*snapshot_);
    testsupport::TempDir empty;
    // An empty device directory makes the fetch fail, and the error reports kNoText.
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    SnapshotLoadError error;
    EXPECT_EQ(0, LoadConfigSnapshot(&group_, snapshot_.get(), &error));
    EXPECT_EQ(SnapshotProblem::kNoText, error.problem);
    EXPECT_EQ(
        0u, snapshot_->ControllerCount + snapshot_->DiskCount + snapshot_->ArrayCount + snapshot_->SepCount);
    // The whole Disks and Arrays storage is compared byte for byte, not just the records within
    // the counts.
    EXPECT_EQ(0, std::memcmp(&before->Disks, &snapshot_->Disks, sizeof before->Disks));
    EXPECT_EQ(0, std::memcmp(&before->Arrays, &snapshot_->Arrays, sizeof before->Arrays));
}

// A snapshot loaded after a change shows the change; the records of the earlier load are overwritten.
TEST_F(SnapshotLoad, ReloadSeesAFailedDisk) {
    load("");
    if (HasFatalFailure()) return;
    // The rebuild the failure starts must not move between the load and the dump.
    ASSERT_EQ(0, sim_->ctl({"clock", "freeze"}).exitStatus);
    // Fails disk 1 through the simulator's control command; the loop below looks for that disk by
    // device route 1.
    const testsupport::ProcessResult failed = sim_->ctl({"disk", "fail", "1"});
    ASSERT_EQ(0, failed.exitStatus) << failed.standardError;
    ASSERT_EQ(1, LoadConfigSnapshot(&group_, snapshot_.get()));
    model_ = json::parse(sim_->ctl({"dump"}).standardOutput);
    expectEveryField();
    // The reload replaced what the first load held: disk 1 is now off line.
    bool seen = false;
    // If more than one disk had route 1, only the last one found would decide seen.
    for (std::uint32_t i = 0; i < snapshot_->DiskCount; ++i) {
        if (snapshot_->Disks[i].DeviceRoute == 1)
            seen = std::strcmp(snapshot_->Disks[i].State, "Offline") == 0;
    }
    EXPECT_TRUE(seen);
}

// With operating-system names asked for, each array's "OSN:" is the physical drive the host shows it as;
// without, every array says "NONE".
TEST_F(SnapshotLoad, OsNamesAreThePhysicalDrivesOfTheArrays) {
    load("");
    if (HasFatalFailure()) return;
    auto osNames = [this](bool resolve) {
        // The buffer is zero-filled, so the fetched text is terminated even if the call writes
        // none.
        std::vector<char> text(524288, '\0');
        EXPECT_EQ(KX_STS_SUCCESS,
                  KX_ApiGetCoreConfigString(&group_, text.data(), 524288, resolve, true, false));
        std::map<int, std::string> byRoute;  // device route -> OSN value
        std::istringstream lines(text.data());
        for (std::string line; std::getline(lines, line);) {
            // Only "LD: " lines are read; in each, the route is the word after "HD:" and the name
            // is the word after "OSN:".
            if (line.rfind("LD: ", 0) != 0) continue;
            std::istringstream words(line);
            std::string word, last, osName;
            int route = -1;
            while (words >> word) {
                if (last == "HD:") route = std::stoi(word);
                if (last == "OSN:") osName = word;
                last = word;
            }
            // A line with no "HD:" word is filed under route -1, which makes the map comparison
            // fail.
            byRoute[route] = osName;
        }
        return byRoute;
    };
    // The default system's arrays on device routes 1, 2 and 3 are expected to show as drives 0, 1
    // and 2.
    const std::map<int, std::string> expected = {{1, "0"}, {2, "1"}, {3, "2"}};
    EXPECT_EQ(expected, osNames(true));
    const std::map<int, std::string> none = {{1, "NONE"}, {2, "NONE"}, {3, "NONE"}};
    EXPECT_EQ(none, osNames(false));
}

TEST(SnapshotLoadWithoutDriver, FailsWithEmptyCountsAndLeavesTheBufferAlone) {
    testsupport::TempDir empty;
    setenv("RORUDO_DEVICE_DIR", empty.path().c_str(), 1);
    KX_GroupRecord group{};
    KX_MakeGroupRecord(&group, 1, ".", "Core1");
    // Filled with 'x' so that any write by the failing call would show in the comparison below.
    std::vector<char> buffer(32768, 'x');
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE,
              KX_ApiGetCoreConfigString(&group, buffer.data(), 32768, false, true, false));
    EXPECT_EQ(std::string(32768, 'x'), std::string(buffer.begin(), buffer.end()));
    auto snapshot = std::make_unique<ConfigSnapshot>();
    // The counts are set nonzero first, so the check below shows that a failed load zeroes them.
    snapshot->DiskCount = 3;
    snapshot->ArrayCount = 3;
    EXPECT_EQ(0, LoadConfigSnapshot(&group, snapshot.get()));
    EXPECT_EQ(0u,
              snapshot->ControllerCount + snapshot->DiskCount + snapshot->ArrayCount + snapshot->SepCount);
}

}  // namespace
