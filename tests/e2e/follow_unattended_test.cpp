// Follow mode run unattended, through the real vezer and rorudo-sim: an event with an argument of 2^31
// or more is shown and acted on; a driver that goes away and comes back is reported once each way; a
// driver reply that does not move the sequence number on is read once a cycle; "--state FILE" carries
// on after a restart; an interrupt or termination ends follow mode cleanly, a hang-up it was started to
// ignore does not, and neither does the end of standard input; the event program learns the event from its
// environment and may have blanks in its path.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_session.h"
#include "support/simulator.h"

namespace {

using testsupport::PtySession;

constexpr int kWaitMs = 15000;
const std::string kDelayLine = "\n\ndelay_time: 1, seqnum: 0, language_index: 0\n";
const std::string kCritical1015 = "Event[1015] Priority[Critical     ] - Array 3 has gone critical.\n";
const std::string kLargest1011 =
    "         1: Event[1011] Priority[Critical     ] - Could not find message ID -1 (0xffffffff) for "
    "translation, p1=0x0, p2=0x0, p3=0x0, p4=0x0.\n";

class FollowUnattended : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(sim_.ready()) << sim_.startError(); }

    void ctl(const std::vector<std::string>& words) {
        const auto result = sim_.ctl(words);
        ASSERT_EQ(result.exitStatus, 0) << result.standardError;
    }

    PtySession follow(const std::vector<std::string>& words,
                      PtySession::Input input = PtySession::Input::kTerminal) {
        std::vector<std::string> argv = {VEZER_BINARY, "-F"};
        argv.insert(argv.end(), words.begin(), words.end());
        return PtySession(argv, {{"RORUDO_DEVICE_DIR", sim_.dir()}}, input);
    }

    // A program that appends one line per run to its record file: the words it got, then the
    // variables named, each as NAME=value.
    std::string writeProgram(const std::string& path, const std::string& record) {
        testsupport::writeFile(path,
                               "#!/bin/sh\n{ printf '%s|' \"$0\" \"$@\"; "
                               "for name in VEZER_EVENT_SEQUENCE VEZER_EVENT_ID VEZER_EVENT_SEVERITY "
                               "VEZER_EVENT_TIME VEZER_EVENT_TEXT VEZER_CONTROLLER_GROUP; do "
                               "eval \"printf '%s=%s|' $name \\\"\\$$name\\\"\"; done; echo; } >> '" +
                                   record + "'\n");
        chmod(path.c_str(), 0700);
        return path;
    }

    testsupport::Simulator sim_{testsupport::defaultSimulatorOptions()};
};

// A syslog receiver: a datagram socket at path that keeps every message it gets.
class LogSocket {
  public:
    explicit LogSocket(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) return;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        bound_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~LogSocket() {
        if (fd_ >= 0) close(fd_);
    }
    bool bound() const { return bound_; }
    // Every message received so far and within timeoutMs more, one a line, until one holds text.
    const std::string& waitFor(const std::string& text, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (received_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd waiting{fd_, POLLIN, 0};
            if (poll(&waiting, 1, 50) <= 0) continue;
            char buffer[2048];
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0) received_.append(buffer, static_cast<std::size_t>(got)).push_back('\n');
        }
        return received_;
    }

  private:
    int fd_ = -1;
    bool bound_ = false;
    std::string received_;
};

// Whether this process may make a mount namespace of its own (root, as CI runs).
bool privateMountsWork() {
    const pid_t child = fork();
    if (child == 0) {
        execl("/usr/bin/unshare", "unshare", "-m", "true", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// text as a regular expression that matches it alone.
std::string literal(const std::string& text) {
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

// 0xFFFFFFFF was printed as (-1) in the event line, which then did not parse: the event was lost.
TEST_F(FollowUnattended, AnArgumentOfAllOnesIsShownAndActedOn) {
    ctl({"event", "1011", "0xFFFFFFFF"});
    const auto listing = sim_.runVezer({"-M", "-ev", "1"});
    EXPECT_EQ(listing.standardOutput,
              "\n\nEV: 00001: [00] (01011) CR - Could not find message ID -1 (0xffffffff) for translation, "
              "p1=0x0, p2=0x0, p3=0x0, p4=0x0. =END= (4294967295)(0)(0)(0)(0)(0)(0)(0)\n");

    PtySession console = follow({"-d", "1"});
    ASSERT_TRUE(console.waitFor("p4=0x0.\n", kWaitMs)) << console.output();
    console.pressKey();
    EXPECT_EQ(console.waitExit(kWaitMs), 0);
    EXPECT_EQ(console.output(), kDelayLine + kLargest1011);

    // The program and the driver's system log get it too, with the unsigned number.
    testsupport::TempDir dir;
    const std::string record = dir.file("record");
    mkdir(dir.file("my tools").c_str(), 0700);
    const std::string program = writeProgram(dir.file("my tools/notify"), record);
    // What a path split at its blank would start instead.
    testsupport::writeFile(dir.file("my"), "#!/bin/sh\necho planted >> '" + record + "'\n");
    chmod(dir.file("my").c_str(), 0700);
    PtySession acting = follow({"-d", "1", "-sl", "-p", "\"" + program + "\" first"});
    ASSERT_TRUE(acting.waitFor("Executing <" + program + ">\n", kWaitMs)) << acting.output();
    for (int i = 0; i < 250 && testsupport::readFile(record).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    acting.pressKey();
    EXPECT_EQ(acting.waitExit(kWaitMs), 0);
    EXPECT_EQ(acting.output(), "\n\nPROGRAM:    \"" + program + "\" first\n" + kDelayLine.substr(2) +
                                   "argv[0]:" + program + "\nargv[1]:first\nExecuting <" + program + ">\n");
    const std::regex expected(
        literal(program) +
        "\\|first\\|VEZER_EVENT_SEQUENCE=1\\|VEZER_EVENT_ID=1011\\|VEZER_EVENT_SEVERITY=Critical\\|"
        "VEZER_EVENT_TIME=[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2}\\|"
        "VEZER_EVENT_TEXT=Could not find message ID -1 \\(0xffffffff\\) for translation, p1=0x0, p2=0x0, "
        "p3=0x0, p4=0x0\\.\\|VEZER_CONTROLLER_GROUP=0\\|\n");
    EXPECT_TRUE(std::regex_match(testsupport::readFile(record), expected)) << testsupport::readFile(record);
    const std::string dump = sim_.ctl({"dump"}).standardOutput;
    const std::string log = dump.substr(dump.find("\"systemLog\""));
    EXPECT_NE(log.find("4294967295"), std::string::npos) << log;
}

// The program's environment is in the console's language for the console only: its text is English.
TEST_F(FollowUnattended, TheProgramGetsTheEnglishTextInAnyLanguage) {
    testsupport::TempDir dir;
    const std::string record = dir.file("record");
    const std::string program = writeProgram(dir.file("notify"), record);
    ctl({"event", "1015", "3"});
    PtySession session = follow({"-d", "1", "-l", "5", "-p", program});
    ASSERT_TRUE(session.waitFor("Executing <", kWaitMs)) << session.output();
    for (int i = 0; i < 250 && testsupport::readFile(record).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    EXPECT_NE(testsupport::readFile(record).find("|VEZER_EVENT_TEXT=Array 3 has gone critical.|"),
              std::string::npos)
        << testsupport::readFile(record);
}

TEST_F(FollowUnattended, AStoppedDriverIsReportedOnceAndSoIsItsReturn) {
    PtySession session = follow({"-d", "1"});
    ASSERT_TRUE(session.waitFor(kDelayLine, kWaitMs)) << session.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(sim_.stop(), 0);
    const auto stopped = std::chrono::steady_clock::now();
    const std::string lost = "cannot read the driver's events (controller group 0); polling goes on\n";
    ASSERT_TRUE(session.waitFor(lost, kWaitMs)) << session.output();
    // Within two poll cycles of a second each (and some room for a loaded machine).
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::milliseconds(2000 + 1500));
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));  // three more cycles without a driver
    ASSERT_TRUE(sim_.start()) << sim_.startError();
    const std::string back = "the driver's events can be read again (controller group 0)\n";
    ASSERT_TRUE(session.waitFor(back, kWaitMs)) << session.output();
    ctl({"event", "1015", "3"});
    ASSERT_TRUE(session.waitFor(kCritical1015, kWaitMs)) << session.output();
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    EXPECT_EQ(session.output(), kDelayLine + lost + back + "         1: " + kCritical1015);
}

// With "-sl" the driver's loss and return go to the host's own log as well: the driver's log cannot take
// them while the driver is away. vezer gets a /dev/log of its own, the test's socket, in a private
// mount namespace.
TEST_F(FollowUnattended, ADriverThatStopsAnsweringIsToldToTheHostLog) {
    if (!privateMountsWork()) GTEST_SKIP() << "no private mount namespace (unshare -m) available";
    testsupport::TempDir dir;
    LogSocket log(dir.file("log"));
    ASSERT_TRUE(log.bound());
    const std::string script = "mount -t tmpfs tmpfs /dev && touch /dev/log && mount --bind '" +
                               dir.file("log") + "' /dev/log && exec '" + VEZER_BINARY + "' -F -d 1 -sl";
    PtySession session({"/usr/bin/unshare", "-m", "/bin/sh", "-c", script},
                       {{"RORUDO_DEVICE_DIR", sim_.dir()}});
    ASSERT_TRUE(session.waitFor(kDelayLine, kWaitMs)) << session.output();
    ctl({"event-read", "stop"});
    const std::string lost = "cannot read the driver's events (controller group 0); polling goes on";
    ASSERT_TRUE(session.waitFor(lost, kWaitMs)) << session.output();
    ctl({"event-read", "answer"});
    const std::string back = "the driver's events can be read again (controller group 0)";
    ASSERT_TRUE(session.waitFor(back, kWaitMs)) << session.output();
    const std::string received = log.waitFor(back, kWaitMs);
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    // Facility daemon (3): error (3) for the loss, notice (5) for the return; each said once.
    const std::regex expected("<27>.* vezer\\[[0-9]+\\]: " + literal(lost) +
                              "\n<29>.* vezer\\[[0-9]+\\]: " + literal(back) + "\n");
    EXPECT_TRUE(std::regex_match(received, expected)) << received;
}

TEST_F(FollowUnattended, AStuckSequenceNumberRunsTheProgramOncePerCycleAtMost) {
    testsupport::TempDir dir;
    const std::string record = dir.file("record");
    const std::string program = writeProgram(dir.file("notify"), record);
    ctl({"event", "1015", "3"});
    ctl({"event-read", "stuck"});
    PtySession session = follow({"-d", "1", "-p", program});
    ASSERT_TRUE(session.waitFor("Executing <", kWaitMs)) << session.output();
    const auto first = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    session.pressKey();
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    const auto cycles =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - first);
    const std::size_t runs = countOf(session.output(), "Executing <");
    EXPECT_GE(runs, 2u) << session.output();  // the event is read again each cycle
    EXPECT_LE(runs, static_cast<std::size_t>(cycles.count()) + 1) << session.output();
}

TEST_F(FollowUnattended, StateFileCarriesOnAfterATerminationRequest) {
    testsupport::TempDir dir;
    const std::string state = dir.file("follow.state");
    ctl({"event", "1015", "3"});
    ctl({"event", "1016", "2"});
    {
        // As a service runs it: standard input at its end, which must not end follow mode.
        PtySession session = follow({"-d", "1", "--state", state}, PtySession::Input::kAtEnd);
        ASSERT_TRUE(session.waitFor("Array 2 has gone offline.\n", kWaitMs)) << session.output();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ctl({"event", "1013", "0", "4"});
        ASSERT_TRUE(session.waitFor("channel 4.\n", kWaitMs)) << session.output();
        session.sendSignal(SIGTERM);
        EXPECT_EQ(session.waitExit(kWaitMs), 0);
        EXPECT_EQ(session.output(), kDelayLine + "warning: state file " + state +
                                        " does not exist; events are read from sequence number 0\n"
                                        "         1: " +
                                        kCritical1015 +
                                        "         2: Event[1016] Priority[Critical     ] - Array 2 has gone "
                                        "offline.\n"
                                        "         3: Event[1013] Priority[Critical     ] - Drive failed on "
                                        "controller 0 channel 4.\n");
    }
    EXPECT_EQ(testsupport::readFile(state), "vezer follow state 1\ngroup 0 next 4\n");
    // Nothing is left beside it: every write went to a file of its own that then took the name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A restart sends nothing already handled; an interrupt ends it as cleanly.
    ctl({"event", "1015", "1"});
    PtySession again = follow({"-d", "1", "--state", state}, PtySession::Input::kAtEnd);
    ASSERT_TRUE(again.waitFor("Array 1 has gone critical.\n", kWaitMs)) << again.output();
    again.sendSignal(SIGINT);
    EXPECT_EQ(again.waitExit(kWaitMs), 0);
    EXPECT_EQ(again.output(),
              kDelayLine + "state file " + state +
                  ": controller group 0 continues at sequence number 4\n"
                  "         4: Event[1015] Priority[Critical     ] - Array 1 has gone critical.\n");
    EXPECT_EQ(testsupport::readFile(state), "vezer follow state 1\ngroup 0 next 5\n");
}

// Under nohup the terminal's going does not stop follow mode: a signal it was started to ignore stays
// ignored, while a termination request still ends it cleanly.
TEST_F(FollowUnattended, AHangUpItWasStartedToIgnoreStaysIgnored) {
    ctl({"event", "1015", "3"});
    PtySession session({"/usr/bin/nohup", VEZER_BINARY, "-F", "-d", "1"}, {{"RORUDO_DEVICE_DIR", sim_.dir()}},
                       PtySession::Input::kAtEnd);
    ASSERT_TRUE(session.waitFor(kCritical1015, kWaitMs)) << session.output();
    session.sendSignal(SIGHUP);
    EXPECT_EQ(session.waitExit(1500), -1);
    ASSERT_EQ(session.endSignal(), 0) << "ended by the hang-up it was started to ignore";
    session.sendSignal(SIGTERM);
    EXPECT_EQ(session.waitExit(kWaitMs), 0);
    EXPECT_EQ(session.output(), kDelayLine + "         1: " + kCritical1015);
}

TEST_F(FollowUnattended, AnUnusableStateFileStartsAsWithoutOneAndIsReplacedWhole) {
    ctl({"event", "1015", "3"});
    static const struct {
        const char* contents;  // null: no file
        const char* warning;
    } cases[] = {
        {nullptr, "does not exist"},
        {"", "is empty"},
        {"vezer follow state 1\ngroup 0 next 1", "is not a follow mode state file and will be replaced"},
        {"\x7f"
         "ELF garbage\n",
         "is not a follow mode state file and will be replaced"},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const std::string state = dir.file("follow.state");
        if (c.contents != nullptr) testsupport::writeFile(state, c.contents);
        PtySession session = follow({"-d", "1", "--state", state}, PtySession::Input::kAtEnd);
        ASSERT_TRUE(session.waitFor(kCritical1015, kWaitMs)) << session.output();
        session.sendSignal(SIGTERM);
        EXPECT_EQ(session.waitExit(kWaitMs), 0) << c.warning;
        EXPECT_EQ(session.output(),
                  kDelayLine + "warning: state file " + state + " " + c.warning +
                      "; events are read from sequence number 0\n         1: " + kCritical1015)
            << c.warning;
        EXPECT_EQ(testsupport::readFile(state), "vezer follow state 1\ngroup 0 next 2\n") << c.warning;
    }
}

TEST_F(FollowUnattended, StateOptionNeedsAFileName) {
    const auto result = sim_.runVezer({"-F", "--state"});
    EXPECT_EQ(result.standardOutput, "\n\nmissing state file name\n");
    EXPECT_EQ(result.exitStatus, 1);
}

}  // namespace
