// Destructive commands act only on what the user confirmed. While vezer waits at its question (on a
// terminal, as a user would see it), another administrator deletes array 3 and creates a new array, which
// takes number 3; the answer YES that comes afterwards must not reach the new array.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/pty_session.h"
#include "support/simulator.h"

namespace {

using testsupport::PtySession;
using testsupport::Simulator;

constexpr int kWaitMs = 20000;

// The id of the array numbered route in the simulator's model; 0 when there is none.
std::uint64_t arrayId(const Simulator& sim, int route) {
    const auto model = testsupport::dumpModel(sim);
    for (const auto& device : model.at("logicalDevices"))
        if (device.at("deviceRoute").get<int>() == route) return device.at("id").get<std::uint64_t>();
    return 0;
}

class ConfirmationRace : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.ready()) << sim_.startError(); }

    PtySession ask(const std::vector<std::string>& words) {
        std::vector<std::string> argv{VEZER_BINARY};
        argv.insert(argv.end(), words.begin(), words.end());
        return PtySession(argv, {{"RORUDO_DEVICE_DIR", sim_.dir()}});
    }

    // What another administrator does while the question waits: array 3 (a RAID0 on disks 7 and 8) goes,
    // and a new RAID0 on the same disks takes its number.
    void replaceArray3() {
        const std::uint64_t before = arrayId(sim_, 3);
        ASSERT_NE(0u, before);
        ASSERT_EQ(0, sim_.runVezer({"-D", "-a", "3", "-na"}).exitStatus);
        ASSERT_EQ(0, sim_.runVezer({"-C", "-r0", "-d", "7", "8", "-n", "Newcomer"}).exitStatus);
        newcomer_ = arrayId(sim_, 3);
        ASSERT_NE(0u, newcomer_);
        ASSERT_NE(before, newcomer_);
        testsupport::clearJournal(sim_);
    }

    Simulator sim_{testsupport::defaultSimulatorOptions()};
    std::uint64_t newcomer_ = 0;
};

TEST_F(ConfirmationRace, DeleteKeepsTheArrayThatTookTheNumber) {
    PtySession deleting = ask({"-D", "-a", "3"});
    ASSERT_TRUE(deleting.waitFor("are you sure?(YES,NO):  ", kWaitMs)) << deleting.output();
    replaceArray3();
    deleting.type("YES\n");
    EXPECT_EQ(1, deleting.waitExit(kWaitMs));
    EXPECT_EQ(
        "\n\n\n\nDelete Array 3, are you sure?(YES,NO):  array 3 changed while waiting for the answer, not "
        "deleted\n",
        deleting.output());
    EXPECT_TRUE(testsupport::commandWrites(sim_).empty());
    EXPECT_EQ(newcomer_, arrayId(sim_, 3));
}

TEST_F(ConfirmationRace, SecureEraseLeavesTheArrayThatTookTheNumber) {
    PtySession erasing = ask({"-M", "-se", "-a", "3"});
    ASSERT_TRUE(erasing.waitFor("are you sure?(YES,NO):  ", kWaitMs)) << erasing.output();
    replaceArray3();
    erasing.type("YES\n");
    EXPECT_EQ(1, erasing.waitExit(kWaitMs));
    EXPECT_EQ(
        "\n\n\nSecure erase Array 3, are you sure?(YES,NO):  array 3 changed while waiting for the answer, "
        "not "
        "secure erased\n",
        erasing.output());
    // Neither the hide before the erase nor the erase reached the driver.
    EXPECT_TRUE(testsupport::commandWrites(sim_).empty());
    const auto model = testsupport::dumpModel(sim_);
    for (const auto& device : model.at("logicalDevices")) {
        if (device.at("deviceRoute").get<int>() != 3) continue;
        EXPECT_EQ(newcomer_, device.at("id").get<std::uint64_t>());
        EXPECT_EQ("none", device.at("task").at("kind"));
        EXPECT_EQ(0u, device.at("attributes").get<std::uint32_t>() & 0x200u);  // not hidden
    }
}

// The array still the one asked about: the answer deletes it, and the request names its id.
TEST_F(ConfirmationRace, UnchangedArrayIsDeletedOnTheAnswer) {
    const std::uint64_t asked = arrayId(sim_, 3);
    PtySession deleting = ask({"-D", "-a", "3"});
    ASSERT_TRUE(deleting.waitFor("are you sure?(YES,NO):  ", kWaitMs)) << deleting.output();
    testsupport::clearJournal(sim_);
    deleting.type("YES\n");
    EXPECT_EQ(0, deleting.waitExit(kWaitMs));
    EXPECT_EQ("\n\n\n\nDelete Array 3, are you sure?(YES,NO):  deleting array 3\n", deleting.output());
    const auto writes = testsupport::commandWrites(sim_, 3);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], testsupport::kDeleteRequest.arrays.id(0), asked);
    EXPECT_EQ(0u, arrayId(sim_, 3));
}

}  // namespace
