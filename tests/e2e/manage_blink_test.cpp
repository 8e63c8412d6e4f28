// Blinking a disk ends safely, end to end: a key press on a terminal, the end of a standard input that is
// not one, or an interrupt or a termination request end the blink, and the simulated driver always
// receives the blink-off after the blink-on. A signal still ends the tool as a signal does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/journal.h"
#include "support/pty_session.h"
#include "support/simulator.h"

extern char** environ;

namespace {

constexpr std::uint32_t kDiskCommand = 29;
constexpr std::uint32_t kBlinkOn = 0x4005;
constexpr std::uint32_t kBlinkOff = 0x4006;
constexpr char kPrompt[] = "\n\nidentifying disk 2\nhit any key to exit\n";

// The blink operations the simulated driver received, in order.
std::vector<std::uint64_t> blinkOperations(const testsupport::Simulator& sim) {
    std::vector<std::uint64_t> operations;
    for (const testsupport::JournalEntry& w : testsupport::commandWrites(sim, kDiskCommand))
        operations.push_back(w.value(testsupport::kDiskOperationRequest.operation));
    return operations;
}

// Waits up to ten seconds for the blink-on to reach the simulated driver.
bool blinkStarted(const testsupport::Simulator& sim) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (!blinkOperations(sim).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Where the program's standard input comes from.
enum class Input { kPipe, kDevNull };

// vezer running in the background with its standard input on a pipe the test holds (as in
// `sleep 30 | vezer ...`) or on /dev/null, and the signals a shell resets for a command at their defaults.
class BackgroundVezer {
  public:
    BackgroundVezer(const testsupport::Simulator& sim, const std::vector<std::string>& args,
                    Input from = Input::kPipe)
        : output_(dir_.file("output.txt")) {
        int input[2];
        if (pipe(input) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (from == Input::kDevNull) {
            posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        } else {
            posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        }
        posix_spawn_file_actions_addclose(&actions, input[0]);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

        std::vector<std::string> words{VEZER_BINARY};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> environment{"RORUDO_DEVICE_DIR=" + sim.dir()};
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::string(*entry).rfind("RORUDO_DEVICE_DIR=", 0) != 0) environment.push_back(*entry);
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(input[0]);
        input_ = input[1];
    }
    ~BackgroundVezer() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        closeInput();
    }
    BackgroundVezer(const BackgroundVezer&) = delete;
    BackgroundVezer& operator=(const BackgroundVezer&) = delete;

    bool started() const { return pid_ > 0; }
    void closeInput() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    void signal(int number) { kill(pid_, number); }
    std::string output() const { return testsupport::readFile(output_); }

    // The wait status once the program ended, or false when it is still running after timeoutMs.
    bool waitEnd(int timeoutMs, int* status) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (waitpid(pid_, status, WNOHANG) == pid_) {
                ended_ = true;
                return true;
            }
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

  private:
    testsupport::TempDir dir_;
    std::string output_;
    pid_t pid_ = -1;
    int input_ = -1;
    bool ended_ = false;
};

class Blink : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(sim_.ready()) << sim_.startError();
        testsupport::clearJournal(sim_);
    }
    testsupport::Simulator sim_{testsupport::defaultSimulatorOptions()};
};

// `vezer -M -b -d 2 </dev/null` blinks and ends at once.
TEST_F(Blink, EndsWithInputFromDevNull) {
    BackgroundVezer vezer(sim_, {"-M", "-b", "-d", "2"}, Input::kDevNull);
    ASSERT_TRUE(vezer.started());
    int status = 0;
    ASSERT_TRUE(vezer.waitEnd(10000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(kPrompt, vezer.output());
    EXPECT_EQ((std::vector<std::uint64_t>{kBlinkOn, kBlinkOff}), blinkOperations(sim_));
}

// `sleep 1 | vezer -M -b -d 2`: the blink lasts as long as its input and ends with it.
TEST_F(Blink, LastsUntilItsInputEnds) {
    BackgroundVezer vezer(sim_, {"-M", "-b", "-d", "2"});
    ASSERT_TRUE(vezer.started());
    ASSERT_TRUE(blinkStarted(sim_));
    int status = 0;
    EXPECT_FALSE(vezer.waitEnd(700, &status)) << "ended while its input was open";
    EXPECT_EQ((std::vector<std::uint64_t>{kBlinkOn}), blinkOperations(sim_));
    vezer.closeInput();
    ASSERT_TRUE(vezer.waitEnd(10000, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(kPrompt, vezer.output());
    EXPECT_EQ((std::vector<std::uint64_t>{kBlinkOn, kBlinkOff}), blinkOperations(sim_));
}

// Ctrl-C, a kill, the terminal going: the LEDs are put out, then the tool ends by the signal, so that a
// shell or a script sees an interrupted or terminated command.
TEST_F(Blink, StopRequestsPutTheLedsOutFirst) {
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        testsupport::clearJournal(sim_);
        BackgroundVezer vezer(sim_, {"-M", "-b", "-d", "2"});
        ASSERT_TRUE(vezer.started());
        ASSERT_TRUE(blinkStarted(sim_));
        vezer.signal(number);
        int status = 0;
        ASSERT_TRUE(vezer.waitEnd(10000, &status));
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
        EXPECT_EQ(kPrompt, vezer.output());
        EXPECT_EQ((std::vector<std::uint64_t>{kBlinkOn, kBlinkOff}), blinkOperations(sim_));
    }
}

// On a terminal a key press ends it, as before.
TEST_F(Blink, KeyPressOnATerminal) {
    testsupport::PtySession session({VEZER_BINARY, "-M", "-b", "-d", "2"},
                                    {{"RORUDO_DEVICE_DIR", sim_.dir()}});
    ASSERT_TRUE(session.started());
    ASSERT_TRUE(blinkStarted(sim_));
    EXPECT_EQ(-1, session.waitExit(700)) << "ended without a key";
    session.pressKey();
    EXPECT_EQ(0, session.waitExit(10000));
    EXPECT_EQ(kPrompt, session.output());
    EXPECT_EQ((std::vector<std::uint64_t>{kBlinkOn, kBlinkOff}), blinkOperations(sim_));
}

}  // namespace
