// The driver's events through the real vezer and rorudo-sim: "-M -ev" and follow mode print them in
// the chosen language (UTF-8 for every language), follow mode starts the event program and writes the
// system event log through the driver, and a key press ends it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/journal.h"
#include "support/pty_session.h"
#include "support/simulator.h"

namespace {

using testsupport::PtySession;
using testsupport::Simulator;

constexpr int kWaitMs = 15000;

class Events : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.ready()) << sim_.startError(); }

    void raise(const std::vector<std::string>& words) {
        std::vector<std::string> args = {"event"};
        args.insert(args.end(), words.begin(), words.end());
        const auto result = sim_.ctl(args);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }

    PtySession follow(const std::vector<std::string>& words) {
        std::vector<std::string> argv = {VEZER_BINARY, "-F"};
        argv.insert(argv.end(), words.begin(), words.end());
        return PtySession(argv, {{"RORUDO_DEVICE_DIR", sim_.dir()}});
    }

    Simulator sim_{testsupport::defaultSimulatorOptions()};
};

TEST_F(Events, ManageEvPrintsStoredEventsInThreeLanguages) {
    raise({"1015", "3"});
    raise({"1037", "flags=0x0c"});
    ASSERT_EQ(sim_.ctl({"disk", "fail", "3"}).exitStatus, 0);
    static const struct {
        const char* language;
        const char* expected;
    } cases[] = {
        {"0",
         "\n\nEV: 00001: [00] (01015) CR - Array 3 has gone critical. =END= (3)(0)(0)(0)(0)(0)(0)(0)\n"
         "EV: 00002: [0c] (01037) IN - Config Change. =END= (0)(0)(0)(0)(0)(0)(0)(0)\n"
         "EV: 00003: [00] (01013) CR - Drive failed on controller 0 channel 2. =END= "
         "(0)(2)(0)(0)(0)(0)(0)(0)\n"},
        {"5",
         "\n\nEV: 00001: [00] (01015) CR - Array 3 ist in den kritischen Zustand \xC3\xBC"
         "bergegangen. =END= (3)(0)(0)(0)(0)(0)(0)(0)\n"
         "EV: 00002: [0c] (01037) IN - Konfigurations\xC3\xA4nderung. =END= (0)(0)(0)(0)(0)(0)(0)(0)\n"
         "EV: 00003: [00] (01013) CR - Laufwerk an Controller 0, Kanal 2 ausgefallen. =END= "
         "(0)(2)(0)(0)(0)(0)(0)(0)\n"},
        {"1",
         "\n\nEV: 00001: [00] (01015) CR - \xE9\x98\xB5\xE5\x88\x97 3 \xE5\xB7\xB2\xE8\xBF\x9B\xE5\x85\xA5"
         "\xE5\x8D\xB1\xE6\x80\xA5\xE7\x8A\xB6\xE6\x80\x81\xE3\x80\x82 =END= (3)(0)(0)(0)(0)(0)(0)(0)\n"},
    };
    for (const auto& c : cases) {
        const auto result = sim_.runVezer({"-M", "-ev", "1", "-lang", c.language});
        EXPECT_EQ(result.exitStatus, 0) << c.language;
        // The disk failure adds further events (array critical, rebuild); the first lines are compared.
        EXPECT_EQ(result.standardOutput.substr(0, std::string(c.expected).size()), c.expected) << c.language;
    }
    // From a later sequence number on, and nothing left: only the empty lines.
    EXPECT_EQ(sim_.runVezer({"-M", "-ev", "99"}).standardOutput, "\n\n");
}

TEST_F(Events, FollowPrintsEventsUntilAKeyIsPressed) {
    raise({"1015", "3"});
    PtySession session = follow({"-d", "1", "-sn", "1", "-l", "5"});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(session.waitFor("Priority[Critical     ]", kWaitMs)) << session.output();
    raise({"1024", "2"});  // informational: printed, nothing else
    ASSERT_TRUE(session.waitFor("Event[1024]", kWaitMs)) << session.output();
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    EXPECT_EQ(
        session.output(),
        "\n\ndelay_time: 1, seqnum: 1, language_index: 5\n"
        "         1: Event[1015] Priority[Critical     ] - Array 3 ist in den kritischen Zustand \xC3\xBC"
        "bergegangen.\n"
        "         2: Event[1024] Priority[Informational] - Eine Konsistenzpr\xC3\xBC"
        "fung auf Array 2 wurde abgeschlossen.\n");
}

TEST_F(Events, FollowStartsTheProgramAndWritesTheSystemLogForCriticalEvents) {
    testsupport::TempDir dir;
    const std::string record = dir.file("calls.txt");
    const std::string program = dir.file("on-event");
    testsupport::writeFile(
        program, "#!/bin/sh\nfor word in \"$0\" \"$@\"; do printf '%s|' \"$word\"; done >> " + record +
                     "\necho >> " + record + "\n");
    chmod(program.c_str(), 0700);

    PtySession session = follow({"-d", "1", "-p", program + " alpha  beta", "-sl"});
    ASSERT_TRUE(session.waitFor("delay_time: 1, seqnum: 0, language_index: 0\n", kWaitMs))
        << session.output();
    raise({"1037"});       // informational: no program, no log entry
    raise({"1016", "2"});  // critical
    raise({"1013", "0", "4"});
    ASSERT_TRUE(session.waitFor("Executing <" + program + ">\n", kWaitMs, 2)) << session.output();
    // The programs run on their own: let both finish before the key ends follow mode, since closing the
    // terminal hangs up whatever still runs on it.
    for (int i = 0; i < 250 && testsupport::readFile(record).size() < 2 * (program.size() + 13); ++i)
        usleep(20000);
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);

    const std::string calls =
        "argv[0]:" + program + "\nargv[1]:alpha\nargv[2]:beta\nExecuting <" + program + ">\n";
    EXPECT_EQ(session.output(), "\n\nPROGRAM:    " + program + " alpha  beta\n" +
                                    "delay_time: 1, seqnum: 0, language_index: 0\n" + calls + calls);
    // The program ran once for each critical event with its words as arguments.
    EXPECT_EQ(testsupport::readFile(record), program + "|alpha|beta|\n" + program + "|alpha|beta|\n");

    // Two system log entries, event code = id | facility | error bits, with the arguments.
    const auto dump = sim_.ctl({"dump"});
    const std::string& json = dump.standardOutput;
    const auto at = json.find("\"systemLog\"");
    ASSERT_NE(at, std::string::npos) << json;
    const std::string log = json.substr(at);
    EXPECT_NE(log.find("\"eventCode\": " + std::to_string(0xC1E00000u | 1016u)), std::string::npos) << log;
    EXPECT_NE(log.find("\"eventCode\": " + std::to_string(0xC1E00000u | 1013u)), std::string::npos) << log;
    EXPECT_EQ(log.find("\"eventCode\": " + std::to_string(0x41E00000u | 1037u)), std::string::npos) << log;
    // Both went through the device control 0x42003 on the first configuration device.
    std::size_t controls = 0;
    for (const testsupport::JournalEntry& entry : testsupport::readJournal(sim_))
        controls += entry.code == 0x42003;
    EXPECT_EQ(controls, 2u);
}

// "--scan" reads vezer.cfg beside the executable, never the one in the current directory.
TEST_F(Events, ScanReadsTheFileBesideTheExecutable) {
    testsupport::TempDir install;
    testsupport::TempDir current;
    const std::string copy = install.file("vezer");
    testsupport::writeFile(copy, testsupport::readFile(VEZER_BINARY));
    chmod(copy.c_str(), 0700);
    testsupport::writeFile(install.file("vezer.cfg"), "MAILADDR installed@example.com\n");
    testsupport::writeFile(current.file("vezer.cfg"), "MAILADDR current@example.com\n");

    testsupport::ProcessOptions options;
    options.argv = {copy, "-F", "-s"};
    options.extraEnv = {{"RORUDO_DEVICE_DIR", sim_.dir()}};
    options.workingDirectory = current.path();
    options.timeoutSeconds = 30;
    const auto result = testsupport::runProcess(options);
    EXPECT_EQ(result.standardOutput, "\n\nMAILADDR:   installed@example.com\nmissing mail server\n");
    EXPECT_EQ(result.exitStatus, 1);

    std::remove(install.file("vezer.cfg").c_str());
    const auto missing = testsupport::runProcess(options);
    EXPECT_EQ(missing.standardOutput, "\n\nconfig file " + install.file("vezer.cfg") +
                                          " not found\n--scan error, can't open mail config file\n");
}

TEST_F(Events, FollowRefusesAProgramWithoutAnAbsolutePath) {
    const auto result = sim_.runVezer({"-F", "-p", "on-event"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.standardOutput, "\n\nprogram <on-event> must be given with an absolute path\n");
}

}  // namespace
