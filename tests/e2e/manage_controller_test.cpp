// Rescan and the alarm buzzer end to end: the real vezer against rorudo-sim, checked in the bytes the
// simulated driver received (its journal) and in its model.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/model_dump.h"
#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

using testsupport::kBuzzerRequest;
using testsupport::kRequestHeader;

class ManageController : public testsupport::SimulatorTest {
  protected:
    nlohmann::json dump() { return testsupport::dumpModel(sim_); }

    // The writes of command `command` (read requests, command 1, are left out).
    std::vector<testsupport::JournalEntry> writesOf(std::uint32_t command) {
        return testsupport::commandWrites(sim_, command);
    }
};

TEST_F(ManageController, BuzzerOnAndOff) {
    const auto on = sim_.runVezer({"-M", "-bon"});
    EXPECT_EQ("\n\n", on.standardOutput);
    EXPECT_EQ(0, on.exitStatus);
    auto writes = writesOf(45);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(1024u, writes[0].data.size());
    EXPECT_FIELD(writes[0], kRequestHeader.callerWord, 0u);
    EXPECT_FIELD(writes[0], kBuzzerRequest.on, 1u);
    EXPECT_TRUE(dump().at("buzzerOn").get<bool>());

    const auto off = sim_.runVezer({"-M", "--buzzoff"});
    EXPECT_EQ(0, off.exitStatus);
    writes = writesOf(46);
    ASSERT_EQ(1u, writes.size());
    EXPECT_FIELD(writes[0], kBuzzerRequest.on, 0u);
    EXPECT_FALSE(dump().at("buzzerOn").get<bool>());
}

TEST_F(ManageController, RescanAdvancesTheGeneration) {
    const std::uint64_t before = dump().at("generation");
    const auto result = sim_.runVezer({"-M", "-rsc"});
    EXPECT_EQ("\n\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    const auto writes = writesOf(16);
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(1024u, writes[0].data.size());
    EXPECT_FIELD(writes[0], kRequestHeader.callerWord, 1u);
    EXPECT_EQ(before + 1, dump().at("generation").get<std::uint64_t>());
}

TEST_F(ManageController, DriverRefusals) {
    ctl({"inject", "--command", "16", "--status", "40"});
    auto result = sim_.runVezer({"-M", "--rescan"});
    EXPECT_EQ("\n\nrescan failure\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);

    ctl({"inject", "--command", "45", "--status", "40"});
    result = sim_.runVezer({"-M", "-bon"});
    EXPECT_EQ("\n\nBuzz failure\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
}

// The rescan is resent on a fresh configuration while the generation is stale; the buzzer is not.
TEST_F(ManageController, StaleGeneration) {
    ctl({"stale", "--count", "2"});
    auto result = sim_.runVezer({"-M", "-rsc"});
    EXPECT_EQ("\n\n", result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
    EXPECT_EQ(3u, writesOf(16).size());

    testsupport::clearJournal(sim_);
    ctl({"stale", "--count", "1"});
    result = sim_.runVezer({"-M", "-boff"});
    EXPECT_EQ("\n\nBuzz failure\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
    EXPECT_EQ(1u, writesOf(46).size());
}

}  // namespace
