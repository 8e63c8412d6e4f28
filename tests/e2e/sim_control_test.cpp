// rorudo-sim's control interface end to end: the real program, steered with `ctl`, observed through its
// device sockets and its dump.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "shared/device_frame.h"
#include "support/simulator.h"

namespace {

using testsupport::DeviceClient;
using testsupport::Simulator;

// Every refused write in these tests reports this frame error; the simulator's own status code is
// then read separately through lastStatus.
constexpr std::uint32_t kRefused = device_frame::kErrorGenFailure;

// Each test gets its own simulator with default options, built as the member sim_. State changes
// such as failed disks or a frozen clock therefore do not leak between tests. An ASSERT in SetUp
// stops the test when the simulator did not start.
class SimControl : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.ready()) << sim_.startError(); }

    // Expects the ctl call to succeed and parses its stdout. Unparsable output throws from
    // nlohmann::json::parse and fails the test.
    nlohmann::json dump() {
        auto result = sim_.ctl({"dump"});
        EXPECT_EQ(result.exitStatus, 0) << result.standardError;
        return nlohmann::json::parse(result.standardOutput);
    }

    // Searches the dump's disk list by device route. When no route matches, it returns a null
    // value, so a following comparison fails instead of matching some other disk.
    nlohmann::json disk(int route) {
        nlohmann::json model = dump();  // kept alive for the loop
        for (const auto& d : model["disks"])
            if (d["deviceRoute"] == route) return d;
        return {};
    }

    // Requires S_ISSOCK, so a regular file or directory with the same name does not count as a
    // served device.
    bool socketExists(const std::string& name) {
        struct stat info {};
        return stat((sim_.dir() + "/" + name).c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    }

    // Runs one control verb and expects exit 0, reporting the verb and its stderr on failure;
    // words must not be empty.
    void ok(const std::vector<std::string>& words) {
        auto result = sim_.ctl(words);
        EXPECT_EQ(result.exitStatus, 0) << words[0] << ": " << result.standardError;
    }

    Simulator sim_{testsupport::defaultSimulatorOptions()};
};

// The default scenario starts at generation 1 with three logical devices.
TEST_F(SimControl, ServesTheDefaultScenarioAndDumpsIt) {
    EXPECT_TRUE(socketExists("KXConfig0"));
    EXPECT_TRUE(socketExists("Device1_1"));
    auto model = dump();
    EXPECT_EQ(model["generation"], 1);
    EXPECT_EQ(model["logicalDevices"].size(), 3u);
    EXPECT_EQ(model["controllers"][0]["biosBuild"], "2.1.0.1040+");
}

// Getting a channel id and a generation costs exactly three transfers: a 1024-byte read, an
// 8192-byte write at channel * 512 (channel 3 would give offset 1536), and a 65536-byte reply
// read.
TEST_F(SimControl, JournalRecordsEveryTransferUntilCleared) {
    DeviceClient client(sim_.dir(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    ASSERT_NE(channel, 0u);
    ASSERT_NE(client.generation(channel), 0u);
    auto result = sim_.ctl({"journal"});
    ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    std::vector<nlohmann::json> lines;
    std::istringstream text(result.standardOutput);
    for (std::string line; std::getline(text, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"device", "KXConfig0"},
                                        {"op", "read"},
                                        {"offset", 0},
                                        {"length", 1024},
                                        {"code", 0},
                                        {"data", ""}}));
    EXPECT_EQ(lines[1]["op"], "write");
    EXPECT_EQ(lines[1]["offset"], channel * 512);
    EXPECT_EQ(lines[1]["length"], 8192);
    std::string data = lines[1]["data"];
    // The data is hex, two characters per byte, so 8192 bytes give 16384 characters. Byte offset
    // 32 starts at character 64, and little-endian 4096 (0x1000) reads "00100000".
    ASSERT_EQ(data.size(), 2 * 8192u);
    EXPECT_EQ(data.substr(0, 8), "01000000");   // command word 1: a read request
    EXPECT_EQ(data.substr(64, 8), "00100000");  // read code 4096 at offset 32
    EXPECT_EQ(lines[2]["op"], "read");
    EXPECT_EQ(lines[2]["length"], 65536);

    // --clear prints the journal it clears, so its output equals the previous listing, and the
    // next listing is empty.
    EXPECT_EQ(sim_.ctl({"journal", "--clear"}).standardOutput, result.standardOutput);
    EXPECT_EQ(sim_.ctl({"journal"}).standardOutput, "");
}

// With --count 2, exactly the next two command-39 writes are refused, each leaving status 45; the
// third succeeds.
TEST_F(SimControl, InjectRefusesTheNextWritesOfACommand) {
    DeviceClient client(sim_.dir(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    std::uint64_t generation = client.generation(channel);
    ok({"inject", "--command", "39", "--status", "45", "--count", "2"});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, kRefused) << i;
        EXPECT_EQ(client.lastStatus(channel), 45u) << i;
    }
    EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, 0u);

    // With --after, the refusals begin once that many more have been served: a refusal part-way.
    ok({"inject", "--command", "39", "--status", "45", "--after", "2"});
    // Without --count only one write is refused: the two served under --after succeed, the third
    // is refused, and the fourth succeeds again.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, 0u) << i;
    EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, kRefused);
    EXPECT_EQ(client.lastStatus(channel), 45u);
    EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, 0u);

    ok({"inject", "--command", "4096", "--status", "40"});  // a read request: its reply read fails
    EXPECT_EQ(client.readRequest(channel, 4096, 65536).error, kRefused);
    EXPECT_EQ(client.lastStatus(channel), 40u);
    // Fetching a generation also goes through read code 4096, so a nonzero result shows the single
    // injected refusal was already used up.
    EXPECT_NE(client.generation(channel), 0u);
}

// stale refuses with status 38 for the counted writes. The write after them succeeds and leaves
// status 1.
TEST_F(SimControl, StaleRefusesTheNextWritesWith38) {
    DeviceClient client(sim_.dir(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    std::uint64_t generation = client.generation(channel);
    ok({"stale", "--count", "2"});
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, kRefused) << i;
        EXPECT_EQ(client.lastStatus(channel), 38u) << i;
    }
    EXPECT_EQ(client.command(channel, 39, generation, {1128}).error, 0u);
    EXPECT_EQ(client.lastStatus(channel), 1u);
}

// Once the driver has served the request the verb waits for, its devices go away: a connection already
// open is still served, a new open finds nothing; the control socket stays.
TEST_F(SimControl, VanishTakesTheDriverAwayAfterARequest) {
    DeviceClient open(sim_.dir(), "KXConfig0");
    const std::uint32_t channel = open.channelId();
    const std::uint64_t generation = open.generation(channel);
    // The node disappears only after the second command-39 request is served. After the first one
    // the socket still exists.
    ok({"vanish", "--after", "39", "--count", "2"});
    EXPECT_EQ(open.command(channel, 39, generation, {1128}).error, 0u);
    EXPECT_TRUE(std::filesystem::exists(sim_.dir() + "/KXConfig0"));
    EXPECT_EQ(open.command(channel, 39, generation, {1128}).error, 0u);
    EXPECT_FALSE(std::filesystem::exists(sim_.dir() + "/KXConfig0"));
    // A new connection to the vanished node fails, while the connection opened beforehand keeps
    // working and the model keeps its logical devices.
    EXPECT_FALSE(DeviceClient(sim_.dir(), "KXConfig0").connected());
    EXPECT_EQ(open.command(channel, 39, generation, {1128}).error, 0u);
    EXPECT_FALSE(dump().at("logicalDevices").empty());
}

TEST_F(SimControl, ReplyServesAFileForAReadCodeUntilCleared) {
    testsupport::TempDir files;
    // The file holds 9 bytes, with "STATS" at bytes 4 to 8.
    testsupport::writeFile(files.file("stats.bin"), std::string("\x01\0\0\0STATS", 9));
    DeviceClient client(sim_.dir(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    // The simulated driver's own statistics record begins with the group's build text.
    auto own = client.readRequest(channel, 4103, 8192);
    ASSERT_EQ(own.error, 0u);
    EXPECT_EQ(std::string(own.data.begin(), own.data.begin() + 7), "KX-Core");

    // Until cleared, read code 4103 returns the file's bytes instead of the simulator's own
    // record, padded with zeros to the 8192 bytes requested, so byte 9 reads 0.
    ok({"reply", "--read", "4103", "--file", files.file("stats.bin")});
    auto served = client.readRequest(channel, 4103, 8192);
    ASSERT_EQ(served.error, 0u);
    ASSERT_EQ(served.data.size(), 8192u);
    EXPECT_EQ(std::string(served.data.begin() + 4, served.data.begin() + 9), "STATS");
    EXPECT_EQ(served.data[9], 0);

    ok({"reply", "--read", "4103", "--clear"});
    auto again = client.readRequest(channel, 4103, 8192);
    ASSERT_EQ(again.error, 0u);
    EXPECT_EQ(std::string(again.data.begin(), again.data.begin() + 7), "KX-Core");
    // A read code with neither a built-in record nor a reply file is refused with status 30.
    EXPECT_EQ(client.readRequest(channel, 4200, 8192).error, kRefused);  // a read code nobody serves
    EXPECT_EQ(client.lastStatus(channel), 30u);
}

// Failing disk 2 raises the generation and leaves logical device 0 critical with a rebuild task.
// Removing disk 8 deletes its socket and takes logical device 2 offline; inserting it brings the
// socket back. An unknown route fails with a message naming it.
TEST_F(SimControl, DiskFailRemoveAndInsert) {
    std::uint64_t generation = dump()["generation"];
    ok({"disk", "fail", "2"});
    EXPECT_EQ(disk(2)["state"], "offline");
    auto model = dump();
    EXPECT_GT(model["generation"].get<std::uint64_t>(), generation);
    EXPECT_EQ(model["logicalDevices"][0]["state"], "critical");
    EXPECT_EQ(model["logicalDevices"][0]["task"]["kind"], "rebuild");

    ok({"disk", "remove", "8"});
    EXPECT_EQ(disk(8)["present"], false);
    EXPECT_FALSE(socketExists("Device0_8"));
    EXPECT_EQ(dump()["logicalDevices"][2]["state"], "offline");
    ok({"disk", "insert", "8"});
    EXPECT_EQ(disk(8)["present"], true);
    EXPECT_TRUE(socketExists("Device0_8"));

    ok({"disk", "smart-error", "11"});
    EXPECT_EQ(disk(11)["state"], "smart-error");

    auto unknown = sim_.ctl({"disk", "fail", "99"});
    EXPECT_NE(unknown.exitStatus, 0);
    EXPECT_NE(unknown.standardError.find("no disk with route 99"), std::string::npos);
}

// Sequence numbers start at 1 and rise by one per event. Parameters given short are padded with
// zeros to eight, so "0 3" becomes {0, 3, 0, 0, 0, 0, 0, 0}.
TEST_F(SimControl, EventIsAppendedWithTheNextSequenceNumber) {
    ok({"event", "1013", "0", "3"});
    ok({"event", "1037"});
    auto events = dump()["events"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["sequence"], 1);
    EXPECT_EQ(events[0]["message"], 1013);
    EXPECT_EQ(events[0]["parameters"], (nlohmann::json{0, 3, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(events[1]["sequence"], 2);
}

// While frozen, progress is the same between two dumps. Advancing 30 seconds adds 30000 to
// progress, that is 1000 per second. A further 100 seconds finishes the rebuild, leaving no task
// and a normal state.
TEST_F(SimControl, ClockFreezeAdvanceAndRun) {
    ok({"clock", "freeze"});
    ok({"disk", "fail", "4"});  // the mirror starts rebuilding onto its spare
    double before = dump()["logicalDevices"][1]["task"]["progress"];
    EXPECT_EQ(dump()["logicalDevices"][1]["task"]["progress"], before);
    ok({"clock", "advance", "30"});
    EXPECT_NEAR(dump()["logicalDevices"][1]["task"]["progress"].get<double>(), before + 30000, 0.001);
    ok({"clock", "advance", "100"});
    EXPECT_EQ(dump()["logicalDevices"][1]["task"]["kind"], "none");
    EXPECT_EQ(dump()["logicalDevices"][1]["state"], "normal");
    ok({"clock", "run"});
    EXPECT_EQ(dump()["clock"]["frozen"], false);
}

// Each malformed or incomplete verb must fail with a nonzero status and a non-empty stderr;
// words[0] labels which one did not.
TEST_F(SimControl, BadVerbsFailWithAMessage) {
    for (std::vector<std::string> words :
         std::vector<std::vector<std::string>>{{"frobnicate"},
                                               {"inject", "--command", "39"},
                                               {"clock", "advance", "soon"},
                                               {"reply", "--read", "1"},
                                               {"event", "x"},
                                               {"stale", "--count", "-1"},
                                               {"vanish", "--count", "2"},
                                               {"vanish", "--after", "7", "--count", "0"}}) {
        auto result = sim_.ctl(words);
        EXPECT_NE(result.exitStatus, 0) << words[0];
        EXPECT_FALSE(result.standardError.empty()) << words[0];
    }
}

// ctl pointed at a directory with no simulator running fails, and says that none serves there.
TEST(SimControlWithoutServer, CtlFailsWhenNothingServes) {
    testsupport::TempDir empty;
    auto result = testsupport::runProcess({{RORUDO_SIM_BINARY, "ctl", "--dir", empty.path(), "dump"}});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.standardError.find("no simulator serves"), std::string::npos);
}

// exec serves devices in a private folder, passes its path to the command as RORUDO_DEVICE_DIR,
// and returns the command's own exit status, here 7. The folder is gone once exec returns. A
// command that cannot be started gives 127.
TEST(SimExec, RunsTheCommandAgainstAPrivateFolderAndReturnsItsStatus) {
    auto result = testsupport::runProcess(
        {{RORUDO_SIM_BINARY, "exec", "--", "sh", "-c",
          "test -S \"$RORUDO_DEVICE_DIR/KXConfig0\" && echo \"$RORUDO_DEVICE_DIR\" && exit 7"}});
    EXPECT_EQ(result.exitStatus, 7) << result.standardError;
    std::string dir = result.standardOutput.substr(0, result.standardOutput.find('\n'));
    ASSERT_FALSE(dir.empty());
    EXPECT_FALSE(std::filesystem::exists(dir)) << "the private folder should be removed";

    auto missing = testsupport::runProcess({{RORUDO_SIM_BINARY, "exec", "--", "/nonexistent/program"}});
    EXPECT_EQ(missing.exitStatus, 127);
}

// Both simulators share one state file. The first removes disk 11 and stops, and the second starts
// from that saved state. Its generation is 2: the starting 1 plus the one change.
TEST(SimState, ChangesSurviveARestart) {
    testsupport::TempDir files;
    auto options = testsupport::defaultSimulatorOptions();
    options.stateFile = files.file("state.json");
    {
        Simulator first(options);
        ASSERT_TRUE(first.ready()) << first.startError();
        EXPECT_EQ(first.ctl({"disk", "remove", "11"}).exitStatus, 0);
        EXPECT_EQ(first.stop(), 0);
    }
    Simulator second(options);
    ASSERT_TRUE(second.ready()) << second.startError();
    auto model = nlohmann::json::parse(second.ctl({"dump"}).standardOutput);
    for (const auto& d : model["disks"])
        if (d["deviceRoute"] == 11) {
            EXPECT_EQ(d["present"], false);
        }
    EXPECT_EQ(model["generation"], 2);
}

// A scenario with an unknown disk kind stops serve from starting, and the offending value is
// quoted on stderr.
TEST(SimScenario, ABadScenarioStopsTheStartWithItsReason) {
    testsupport::TempDir files;
    testsupport::writeFile(files.file("bad.json"), R"({"disks":[{"id":1,"deviceRoute":1,"kind":"tape"}]})");
    auto result = testsupport::runProcess(
        {{RORUDO_SIM_BINARY, "serve", "--dir", files.file("devices"), "--scenario", files.file("bad.json")}});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_NE(result.standardError.find("unknown value \"tape\""), std::string::npos) << result.standardError;
}

}  // namespace
