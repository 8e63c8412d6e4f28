// rorudo-sim against hostile and careless clients: bad control lines, `ctl` misuse, clients that never
// read their replies, a run out of descriptors, folders holding files that are not its own, reports
// reading the host files while they change, and scenario numbers that do not fit. Each case runs the real
// program; the limits come from prlimit.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "shared/device_frame.h"
#include "support/simulator.h"

namespace {

using testsupport::DeviceClient;
using testsupport::ProcessOptions;
using testsupport::ProcessResult;
using testsupport::Simulator;
using testsupport::TempDir;

#if defined(__SANITIZE_ADDRESS__)
// When true, the memory test passes no limits at all, so only its VmHWM checks bound the
// simulator's memory.
constexpr bool kSanitized = true;  // the sanitizer reserves more address space than any sane limit
#else
constexpr bool kSanitized = false;
#endif

// The address is zeroed and at most sizeof sun_path - 1 bytes are copied, so the path always ends
// in a null byte. A failed blocking connect returns -1, but a non-blocking one hands back the
// descriptor even when the connection is still pending, which lets the descriptor test queue
// connections the server has not accepted.
int connectTo(const std::string& path, bool blocking = true) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && blocking) {
        close(fd);
        return -1;
    }
    return fd;
}

// Loops over partial sends until every byte is out. MSG_NOSIGNAL makes a closed peer an error
// return instead of a SIGPIPE that would kill the test; any error or zero-byte send gives false.
bool sendAll(int fd, const void* bytes, std::size_t size) {
    auto* at = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = send(fd, at, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Returns false on an error or on end of stream before size bytes arrive, so a reply cut short
// counts as a failure, not as data.
bool receiveAll(int fd, void* bytes, std::size_t size) {
    auto* at = static_cast<char*>(bytes);
    while (size > 0) {
        ssize_t n = recv(fd, at, size, 0);
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One raw line on the control socket and the answer line.
std::string controlExchange(const std::string& dir, const std::string& line) {
    int fd = connectTo(dir + "/.control");
    // The placeholder is not JSON, so the caller's is_object check fails on it and reports the
    // line.
    if (fd < 0) return "(no connection)";
    std::string answer;
    if (sendAll(fd, line.data(), line.size())) {
        char buffer[4096];
        ssize_t n;
        // Reads until the peer closes or errors, so the whole answer depends on the server closing
        // the connection after its one line; whatever arrived before an error is returned as is.
        while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return answer;
}

// The simulator started through a shell that records its process id and applies limits with prlimit.
class LimitedSimulator {
  public:
    // The shell writes its own process id and then execs, so the recorded id stays with the
    // process that goes on running. An empty limits string leaves prlimit out entirely, and the
    // limits are spliced in unquoted so that they split into separate arguments.
    explicit LimitedSimulator(const std::string& limits, const std::string& scenario = "") {
        const std::string script = files_.file("limited-sim");
        testsupport::writeFile(script, "#!/bin/sh\necho $$ > '" + files_.file("pid") + "'\nexec " +
                                           (limits.empty() ? "" : "prlimit " + limits + " -- ") +
                                           "'" RORUDO_SIM_BINARY "' \"$@\"\n");
        // Without the execute bit the Simulator could not start the script in place of the real
        // binary.
        chmod(script.c_str(), 0755);
        auto options = testsupport::defaultSimulatorOptions(scenario);
        options.simBinary = script;
        sim_ = std::make_unique<Simulator>(options);
        // The leading "0" turns an empty pid file into 0, which alive() reports as not running;
        // "0" + "1234" parses to 1234.
        pid_ = std::stoi("0" + testsupport::readFile(files_.file("pid")));
    }
    Simulator& sim() { return *sim_; }
    pid_t pid() const { return pid_; }
    // Signal 0 only checks that the process exists. The pid_ > 0 guard matters because kill with 0
    // or -1 would address a process group or every process instead.
    bool alive() const { return pid_ > 0 && kill(pid_, 0) == 0; }

    // A field of /proc/PID/status in kilobytes ("VmHWM"), or -1.
    long statusKilobytes(const std::string& field) const {
        // The status line looks like "VmHWM:   123456 kB"; stol skips the spaces after the colon
        // and stops at " kB", giving 123456.
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
        return -1;
    }
    // User and system time so far, in clock ticks.
    long cpuTicks() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name in parentheses may hold spaces, so parsing starts two characters after
        // the last ')', which is field 3 (the state).
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string field;
        long ticks = 0;
        // Counting from field 3, fields 14 and 15 are user and system time, and only those two are
        // summed.
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i >= 14) ticks += std::stol(field);
        return ticks;
    }

  private:
    // Declared before sim_, so it is destroyed after it: the simulator stops before its script and
    // pid file are deleted.
    TempDir files_;
    std::unique_ptr<Simulator> sim_;
    pid_t pid_ = 0;
};

// Each malformed line must get exactly one newline-ended JSON object with ok false and a non-empty
// error; a dump afterwards shows the server kept serving.
TEST(SimHostileClient, EveryBadControlLineGetsAnErrorAndServingGoesOn) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    for (const std::string& line :
         {std::string("{\"words\":[\"\xff\"]}\n"), std::string("{\"words\":\"dump\"}\n"),
          std::string("{\"words\":[1]}\n"), std::string("[]\n"), std::string("no json\n"),
          std::string("{\"words\":[\"reply\",\"--read\",\"1\",\"--file\",\"x\"],\"file\":5}\n"),
          std::string("{\"words\":[\"event\",\"\\u00ff\"]}\n"), std::string("\n")}) {
        const std::string answer = controlExchange(sim.dir(), line);
        // Checked first so that answer.back() below is never called on an empty string.
        ASSERT_FALSE(answer.empty()) << line;
        EXPECT_EQ(answer.back(), '\n') << line;
        // With exceptions off, unparsable text yields a discarded value, which is_object rejects.
        auto parsed = nlohmann::json::parse(answer, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << line << answer;
        EXPECT_EQ(parsed["ok"], false) << line;
        EXPECT_FALSE(parsed["error"].get<std::string>().empty()) << line;
    }
    auto dump = sim.ctl({"dump"});
    EXPECT_EQ(dump.exitStatus, 0) << dump.standardError;
    EXPECT_EQ(sim.stop(), 0);
}

TEST(SimHostileClient, CtlRefusesADirectoryAsReplyFileAndWordsThatAreNotUtf8) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    TempDir files;
    const struct {
        std::vector<std::string> words;
        std::string message;
    } cases[] = {
        {{"reply", "--read", "4096", "--file", files.path()},
         "rorudo-sim ctl: " + files.path() + " is not a readable file\n"},
        {{"reply", "--read", "4096", "--file", files.file("missing")},
         "rorudo-sim ctl: " + files.file("missing") + " is not a readable file\n"},
        {{"event", "\xff"}, "rorudo-sim ctl: every word must be UTF-8 text\n"},
    };
    // Each refusal must exit with status 1 and print exactly the expected message; a directory and
    // a missing path get the same wording.
    for (const auto& c : cases) {
        auto result = sim.ctl(c.words);
        EXPECT_EQ(result.exitStatus, 1) << c.message;
        EXPECT_EQ(result.standardError, c.message);
    }
}

// A client that sends 300 reads of 4 MiB before it reads any reply: the simulator stops reading its
// frames while replies are unsent, so its memory stays far below the 1.2 GB the replies come to.
TEST(SimHostileClient, PipelinedLargeReadsAreServedWithBoundedMemory) {
    // 1073741824 bytes is a 1 GiB address-space cap, below the 300 × 4 MiB = 1200 MiB that all the
    // replies add up to.
    LimitedSimulator limited(kSanitized ? "" : "--as=1073741824");
    ASSERT_TRUE(limited.sim().ready()) << limited.sim().startError();
    int fd = connectTo(limited.sim().dir() + "/KXConfig0");
    ASSERT_GE(fd, 0);
    constexpr int kReads = 300;
    std::string frames;
    for (int i = 0; i < kReads; ++i) {
        unsigned char head[device_frame::kRequestHeadSize];
        // Every frame is a bare request head reading kMaxData bytes, and all 300 go out in one
        // buffer before any reply is read.
        device_frame::encodeRequestHead({device_frame::kOpRead, 0, device_frame::kMaxData, 0, 0}, head);
        frames.append(reinterpret_cast<char*>(head), sizeof head);
    }
    ASSERT_TRUE(sendAll(fd, frames.data(), frames.size()));
    // The pause gives the simulator time to take in whatever frames it will before its peak memory
    // is sampled.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(limited.alive());
    // VmHWM is peak resident memory in kB; 400 × 1024 kB is 400 MiB, a third of the replies'
    // total.
    EXPECT_LT(limited.statusKilobytes("VmHWM"), 400 * 1024);

    std::vector<char> data(device_frame::kMaxData);
    int served = 0;
    // Replies are drained in order into one reused buffer; the first short, failed or wrongly
    // sized reply ends the loop, so served counts complete replies only.
    for (; served < kReads; ++served) {
        unsigned char raw[device_frame::kReplyHeadSize];
        device_frame::ReplyHead head;
        if (!receiveAll(fd, raw, sizeof raw) || !device_frame::decodeReplyHead(raw, &head)) break;
        if (head.error != 0 || head.dataLength != device_frame::kMaxData) break;
        if (!receiveAll(fd, data.data(), data.size())) break;
    }
    close(fd);
    EXPECT_EQ(served, kReads);
    // Sampled again once every reply has been drained, so a peak reached while sending them would
    // also show.
    EXPECT_LT(limited.statusKilobytes("VmHWM"), 400 * 1024);
    EXPECT_EQ(limited.sim().ctl({"dump"}).exitStatus, 0);
}

TEST(SimHostileClient, JournalKeepsAtMost64KiBOfAnEntryAndSaysSo) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    DeviceClient client(sim.dir(), "KXConfig0");
    const std::uint32_t channel = client.channelId();
    ASSERT_NE(channel, 0u);
    // Clearing first leaves exactly the 40 writes below in the journal.
    ASSERT_EQ(sim.ctl({"journal", "--clear"}).exitStatus, 0);
    const std::vector<std::uint8_t> block(device_frame::kMaxData, 0xab);
    // Each write of kMaxData bytes of 0xab must be refused, yet it still has to be journaled.
    for (int i = 0; i < 40; ++i) {
        auto refused =
            client.transfer(device_frame::kOpWrite, channel * 512ull, device_frame::kMaxData, block);
        ASSERT_TRUE(refused.ok);
        EXPECT_NE(refused.error, 0u);
    }
    auto journal = sim.ctl({"journal"});
    ASSERT_EQ(journal.exitStatus, 0) << journal.standardError;
    std::string kept;
    // 65536 repetitions of "ab" make 131072 hex digits, the hex form of the first 65536 bytes (64
    // KiB); dataSize still records the full length.
    for (int i = 0; i < 65536; ++i) kept += "ab";
    std::istringstream lines(journal.standardOutput);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        auto entry = nlohmann::json::parse(line);
        EXPECT_EQ(entry["op"], "write");
        EXPECT_EQ(entry["length"], device_frame::kMaxData);
        EXPECT_EQ(entry["data"], kept);
        EXPECT_EQ(entry["truncated"], true);
        EXPECT_EQ(entry["dataSize"], device_frame::kMaxData);
    }
    EXPECT_EQ(count, 40);
}

// Out of descriptors, the simulator rests its listeners instead of spinning on them, serves the
// connections it has, and takes the waiting ones once descriptors are free again.
TEST(SimHostileClient, OutOfDescriptorsTheAcceptLoopBacksOffAndKeepsServing) {
    // Soft and hard limits of 64 descriptors, so the 60 connections below, plus what the simulator
    // already holds, cannot all be accepted.
    LimitedSimulator limited("--nofile=64:64");
    ASSERT_TRUE(limited.sim().ready()) << limited.sim().startError();
    DeviceClient served(limited.sim().dir(), "KXConfig0");
    ASSERT_NE(served.channelId(), 0u);
    std::vector<int> crowd;
    for (int i = 0; i < 60; ++i) crowd.push_back(connectTo(limited.sim().dir() + "/KXConfig0", false));
    // Gives the simulator time to run out of descriptors before the CPU sample starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A busy loop takes every tick it gets (a fifth of them at least on a crowded machine); resting
    // takes next to none.
    const long before = limited.cpuTicks();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The bound is a tenth of a second of CPU over two seconds, so 10 ticks at 100 ticks per
    // second, against the 40 or more a busy loop would take.
    EXPECT_LT(limited.cpuTicks() - before, sysconf(_SC_CLK_TCK) / 10);
    EXPECT_NE(served.channelId(), 0u);
    for (int fd : crowd) close(fd);
    // Succeeds only once the simulator has taken the queued connections and then this new one,
    // after the crowd's descriptors were freed.
    DeviceClient late(limited.sim().dir(), "KXConfig0");
    EXPECT_NE(late.channelId(), 0u);
}

// Runs `rorudo-sim serve` (or exec) on dir; it must refuse at once.
ProcessResult serveOn(const std::vector<std::string>& words) {
    ProcessOptions run;
    run.argv = {RORUDO_SIM_BINARY};
    run.argv.insert(run.argv.end(), words.begin(), words.end());
    // Runs the binary directly, without a Simulator, with a 10-second bound on how long the run
    // may take.
    run.timeoutSeconds = 10;
    return testsupport::runProcess(run);
}

TEST(SimHostileClient, FilesThatAreNotItsOwnAreNeitherRemovedNorOverwritten) {
    const struct {
        std::string file;
        std::string message;
    } cases[] = {
        {"KXConfig0", "KXConfig0 exists and is not a socket; rorudo-sim removes only sockets of its own\n"},
        {"Device1_1", "Device1_1 exists and is not a socket; rorudo-sim removes only sockets of its own\n"},
        {"host.conf", "host.conf was not written by rorudo-sim; it is left alone (choose another --dir)\n"},
    };
    for (const auto& c : cases) {
        // For each foreign file, serve and exec must both refuse with status 2 and the exact
        // message, leave its content alone, and create nothing else: the folder must still hold
        // one entry.
        for (const std::string command : {"serve", "exec"}) {
            TempDir dir;
            testsupport::writeFile(dir.file(c.file), "someone else's\n");
            std::vector<std::string> words = {command, "--dir", dir.path()};
            // exec needs a command after "--"; true exits at once.
            if (command == "exec") words.insert(words.end(), {"--", "true"});
            auto result = serveOn(words);
            EXPECT_EQ(result.exitStatus, 2) << command << " " << c.file;
            // dir.file() puts the folder path before the message, which begins with the file name,
            // matching the full path the simulator prints.
            EXPECT_EQ(result.standardError, "rorudo-sim: " + dir.file(c.message)) << command;
            EXPECT_EQ(testsupport::readFile(dir.file(c.file)), "someone else's\n")
                << command << " " << c.file;
            std::error_code ignored;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path(), ignored),
                                    std::filesystem::directory_iterator()),
                      1)
                << command << " " << c.file << ": the folder keeps only what it held";
        }
    }

    // A file put where one of its sockets was stays after the simulator ends.
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    // Swaps a socket for a regular file while the simulator runs; after stop the file must keep
    // its content, while the simulator's own KXConfig0 socket is gone.
    ASSERT_EQ(unlink((sim.dir() + "/Device0_5").c_str()), 0);
    testsupport::writeFile(sim.dir() + "/Device0_5", "someone else's\n");
    EXPECT_EQ(sim.stop(), 0);
    EXPECT_EQ(testsupport::readFile(sim.dir() + "/Device0_5"), "someone else's\n");
    struct stat info {};
    EXPECT_NE(stat((sim.dir() + "/KXConfig0").c_str(), &info), 0);  // its own sockets are gone
}

// Events change the model but not the host files: those are not rewritten, so reports running meanwhile
// always read them whole.
TEST(SimHostileClient, ReportsReadWholeHostFilesWhileEventsArePosted) {
    Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    const std::string conf = sim.dir() + "/host.conf";
    // Inode and modification time are recorded so that, afterwards, a rename-replacement (new
    // inode) or an in-place rewrite (new mtime) would both show.
    struct stat before {};
    ASSERT_EQ(stat(conf.c_str(), &before), 0);
    std::atomic<bool> done{false};
    std::thread poster([&] {
        while (!done) sim.ctl({"event", "1013", "0", "3"});
    });
    int wrong = 0;
    for (int i = 0; i < 25; ++i) {
        auto report = sim.runVezer({"-M", "-qa"});
        const std::string& text = report.standardOutput;
        // Bad reports are counted, not asserted, so that the poster is always stopped and joined
        // first; returning early with the thread still joinable would call std::terminate.
        if (text.find("rorudo: 6.2.0.60\n") == std::string::npos ||
            text.find(" 2    RAID1          1 Yes NORMAL") == std::string::npos)
            ++wrong;
    }
    done = true;
    poster.join();
    EXPECT_EQ(wrong, 0);
    struct stat after {};
    ASSERT_EQ(stat(conf.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

// Each message must name the key, its range and the bad value.
TEST(SimHostileClient, ScenarioNumbersThatDoNotFitAreRefusedNamingTheKey) {
    const struct {
        std::string scenario;
        std::string message;
    } cases[] = {
        {R"({"disks": [{"id": 1, "deviceRoute": 65576}]})",
         "\"deviceRoute\" must be a whole number from 0 to 65535, not 65576"},
        {R"({"disks": [{"id": 1, "capacity": -1}]})",
         "\"capacity\" must be a whole number from 0 to 18446744073709551615, not -1"},
        {R"({"logicalDevices": [{"id": 1, "firstCount": 4294967297}]})",
         "\"firstCount\" must be a whole number from 0 to 4294967295, not 4294967297"},
        {R"({"disks": [{"id": 1, "channel": 2.5}]})",
         "\"channel\" must be a whole number from 0 to 4294967295, not 2.5"},
        {R"({"events": [{"parameters": [1, -2]}]})",
         "\"parameters\" must be a whole number from 0 to 4294967295, not -2"},
        {R"({"logicalDevices": [{"id": 1, "dedicatedSpares": [18446744073709551616]}]})",
         "\"dedicatedSpares\" must be a whole number from 0 to 18446744073709551615, not "
         "1.8446744073709552e+19"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        testsupport::writeFile(dir.file("s.json"), c.scenario);
        // The refusal must come with status 2 and the scenario path before the message.
        auto result = serveOn({"serve", "--dir", dir.file("d"), "--scenario", dir.file("s.json")});
        EXPECT_EQ(result.exitStatus, 2) << c.scenario;
        EXPECT_EQ(result.standardError, "rorudo-sim: " + dir.file("s.json") + ": " + c.message + "\n");
    }
}

}  // namespace
