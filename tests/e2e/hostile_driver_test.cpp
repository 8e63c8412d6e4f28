// The tool against a driver that answers with hostile data: a span count far beyond what the record
// holds, terminal control bytes in names and models, and a console pipe that closes early. Each case runs
// the real vezer against the real rorudo-sim serving the crafted configuration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shared/device_frame.h"
#include "support/simulator.h"

namespace {

using testsupport::DeviceClient;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::Simulator;
using testsupport::TempDir;

constexpr std::uint32_t kConfigurationRead = 4096;
constexpr std::uint32_t kLogicalDeviceTag = 9661;
constexpr std::size_t kLogicalDeviceName = 176, kFirstCount = 108, kSecondCount = 112;

// The configuration reply the simulator serves now.
std::vector<std::uint8_t> configurationReply(const Simulator& sim) {
    DeviceClient client(sim.dir(), "KXConfig0");
    const std::uint32_t channel = client.channelId();
    auto reply = client.readRequest(channel, kConfigurationRead, 65536);
    EXPECT_EQ(reply.error, 0u);
    return reply.data;
}

// The offset of the logical-device record whose name is name, or 0.
std::size_t logicalDeviceNamed(const std::vector<std::uint8_t>& reply, const std::string& name) {
    const std::string field = name + std::string(1, '\0');
    auto found = std::search(reply.begin(), reply.end(), field.begin(), field.end());
    if (found == reply.end()) return 0;
    const auto at = static_cast<std::size_t>(found - reply.begin());
    if (at < kLogicalDeviceName) return 0;
    const std::size_t record = at - kLogicalDeviceName;
    return device_frame::getU32(&reply[record]) == kLogicalDeviceTag ? record : 0;
}

// Runs `sh -c script` with the tool's path as $0 and the device folder in the environment.
ProcessResult runShell(const Simulator& sim, const std::string& script,
                       const std::vector<std::string>& args) {
    ProcessOptions run;
    run.argv = {"/bin/sh", "-c", script, VEZER_BINARY};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.extraEnv["RORUDO_DEVICE_DIR"] = sim.dir();
    run.timeoutSeconds = 60;
    return testsupport::runProcess(run);
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A log file after its header (the command line and the time differ from run to run).
std::string logBody(const std::string& log) {
    const std::string dashes = "\n-----------------------------------\n";
    const std::size_t start = log.find(dashes);
    return start == std::string::npos ? "(no header) " + log : log.substr(start + dashes.size());
}

TEST(HostileDriver, VerboseArrayViewStopsAtTheElementsTheRecordHolds) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    std::vector<std::uint8_t> reply = configurationReply(sim);
    const std::size_t record = logicalDeviceNamed(reply, "Data");
    ASSERT_NE(record, 0u);
    device_frame::putU32(&reply[record + kFirstCount], 0x7fffffff);
    device_frame::putU32(&reply[record + kSecondCount], 0);
    TempDir files;
    testsupport::writeFile(files.file("reply.bin"), std::string(reply.begin(), reply.end()));
    ASSERT_EQ(sim.ctl({"reply", "--read", "4096", "--file", files.file("reply.bin")}).exitStatus, 0);

    for (const std::vector<std::string>& command : {std::vector<std::string>{"-M", "-qa", "-v"},
                                                    std::vector<std::string>{"-M", "-q", "-a", "1", "-v"}}) {
        // The pipe caps what a runaway report could write; the status line says how the tool ended.
        auto result = runShell(sim,
                               "{ timeout 30 env --default-signal=PIPE \"$0\" \"$@\"; echo \"status $?\" "
                               ">&2; } | head -c 1000000",
                               command);
        EXPECT_LT(result.standardOutput.size(), 100000u) << command[1];
        EXPECT_EQ(result.standardError, "status 0\n") << command[1];
        EXPECT_NE(result.standardOutput.find("<ARRAY:1>"), std::string::npos) << command[1];
    }
    // The report goes on to the arrays after it.
    EXPECT_NE(sim.runVezer({"-M", "-qa", "-v"}, "", 30).standardOutput.find("<ARRAY:3>"), std::string::npos);
}

TEST(HostileDriver, ConsolePipeClosingEarlyLeavesTheLogWhole) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    TempDir files;
    auto whole = sim.runVezer({"-M", "-qa", "-log", files.file("whole.log")});
    ASSERT_EQ(whole.exitStatus, 0);
    auto piped = runShell(sim, "env --default-signal=PIPE \"$0\" \"$@\" | head -1",
                          {"-M", "-qa", "-log", files.file("piped.log")});
    EXPECT_EQ(piped.standardOutput, "\n");
    const std::string expected = logBody(testsupport::readFile(files.file("whole.log")));
    ASSERT_GT(lineCount(expected), 40u);
    EXPECT_EQ(logBody(testsupport::readFile(files.file("piped.log"))), expected);
}

// The default scenario with driver strings replaced: an array name that retitles and clears a terminal,
// a model holding a line break, a serial number with DEL, and a vendor and firmware with other control
// bytes.
std::string scenarioWithStrings(const std::string& arrayName, const std::string& model,
                                const std::string& serial, const std::string& firmware,
                                const std::string& vendor) {
    ProcessOptions run;
    run.argv = {RORUDO_SIM_BINARY, "scenario", "default"};
    std::string text = testsupport::runProcess(run).standardOutput;
    auto replace = [&text](const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    };
    replace("\"name\": \"Data\"", "\"name\": \"" + arrayName + "\"");
    replace("\"model\": \"WX1000-7K2A\"", "\"model\": \"" + model + "\"");
    replace("\"serial\": \"WX41A1000002\"", "\"serial\": \"" + serial + "\"");
    replace("\"firmware\": \"A1B2\"", "\"firmware\": \"" + firmware + "\"");
    replace("\"vendor\": \"KXENC\"", "\"vendor\": \"" + vendor + "\"");
    return text;
}

TEST(HostileDriver, ControlBytesFromTheDriverArePrintedAsStandIns) {
    TempDir files;
    testsupport::writeFile(files.file("hostile.json"),
                           scenarioWithStrings("\\u001b]0;owned\\u0007\\u001b[2JData", "WX1000\\n7K2A",
                                               "WX41A\\u007f000002", "A1\\tB2", "KX\\rNC"));
    testsupport::writeFile(files.file("plain.json"), scenarioWithStrings("?]0;owned??[2JData", "WX1000?7K2A",
                                                                         "WX41A?000002", "A1?B2", "KX?NC"));

    Simulator hostile(testsupport::defaultSimulatorOptions(files.file("hostile.json")));
    ASSERT_TRUE(hostile.ready()) << hostile.startError();
    Simulator plain(testsupport::defaultSimulatorOptions(files.file("plain.json")));
    ASSERT_TRUE(plain.ready()) << plain.startError();

    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"-M", "-qa"}, std::vector<std::string>{"-M", "-qa", "-v"}}) {
        std::vector<std::string> logged = command;
        logged.insert(logged.end(), {"-log", files.file("hostile.log")});
        auto shown = hostile.runVezer(logged);
        logged.back() = files.file("plain.log");
        auto expected = plain.runVezer(logged);
        ASSERT_EQ(expected.exitStatus, 0);
        EXPECT_NE(expected.standardOutput.find("?]0;owned??[2JData"), std::string::npos);
        EXPECT_EQ(shown.standardOutput, expected.standardOutput) << command.size();
        EXPECT_EQ(logBody(testsupport::readFile(files.file("hostile.log"))),
                  logBody(testsupport::readFile(files.file("plain.log"))));
    }
}

}  // namespace
