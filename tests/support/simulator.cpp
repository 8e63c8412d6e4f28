/*
 * Starts the rorudo-sim server on a temporary directory and drives it three ways: through its ctl
 * subcommand, by running the tool binary with RORUDO_DEVICE_DIR set to that directory, and
 * directly through DeviceClient over a device's Unix socket. Start-up waits for a "ready" line on
 * the server's standard output. stop sends SIGTERM and moves to SIGKILL after a bound.
 * DeviceClient frames each transfer with device_frame heads. readRequest and command build blocks
 * with the 32-byte header of support/request_layouts.h and write them at the channel's offset,
 * channel times 512.
 */
#include "support/simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "shared/device_frame.h"

extern char** environ;

namespace testsupport {
namespace {

// Bounds on waiting for the ready line and on a graceful stop before the kill.
constexpr int kReadyTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 5000;

// Reads the child's output until a line "ready" arrives, the pipe closes or the time runs out.
bool waitForReadyLine(int fd, std::string* seen) {
    // seen keeps everything read, so a failure can show it. The check comes before each read, so a
    // "ready" line split across two reads is still found.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (true) {
        if (seen->find("ready\n") != std::string::npos) return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, POLLIN, 0};
        int polled = poll(&entry, 1, static_cast<int>(left.count()));
        // A signal interrupting poll repeats the round with the remaining time recomputed; a poll
        // time-out or error gives false.
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        char buffer[256];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file or a read error means the server closed its output or died before becoming
        // ready.
        if (n <= 0) return false;
        seen->append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

// A failed start does not throw: it is recorded in startError_ and ready_, which the test can
// inspect.
Simulator::Simulator(const SimulatorOptions& options) : options_(options), dir_(std::make_unique<TempDir>()) {
    start();
}

bool Simulator::start() {
    // A server that is already running is not started again; the call repeats whether the earlier
    // start reached ready.
    if (pid_ > 0) return ready_;
    startError_.clear();
    std::vector<std::string> words = {options_.simBinary, "serve", "--exit-with-parent", "--dir",
                                      dir_->path()};
    // Scenario and state files are passed only when the options set them.
    if (!options_.scenarioFile.empty()) words.insert(words.end(), {"--scenario", options_.scenarioFile});
    if (!options_.stateFile.empty()) words.insert(words.end(), {"--state", options_.stateFile});
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int outPipe[2];
    if (pipe(outPipe) != 0) {
        startError_ = "pipe failed";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is captured; the server inherits the test's standard input and standard
    // error.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, outPipe[1]);
    int spawned = posix_spawn(&pid_, words[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so the read end reports end of file when the
    // server exits.
    close(outPipe[1]);
    // The read end stays open while the server runs and is closed by stop, including after a
    // failed spawn.
    stdoutFd_ = outPipe[0];
    if (spawned != 0) {
        pid_ = -1;
        startError_ = std::string("spawn failed: ") + std::strerror(spawned);
        return false;
    }
    std::string seen;
    // On a time-out pid_ stays set, so stop still ends a server that never became ready.
    ready_ = waitForReadyLine(stdoutFd_, &seen);
    if (!ready_) startError_ = "no ready line from rorudo-sim; it printed: " + seen;
    return ready_;
}

Simulator::~Simulator() {
    stop();
}

int Simulator::stop() {
    int exitStatus = -1;
    if (pid_ > 0) {
        // SIGTERM first, then non-blocking waits every 5 ms for up to kStopTimeoutMs. Past that
        // the server gets SIGKILL and a blocking wait, and status -1 marks the stop as forced.
        kill(pid_, SIGTERM);
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
        while (true) {
            pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) break;
            if (done < 0 && errno != EINTR) break;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Only a normal exit yields a status; a death by signal or a forced kill gives -1.
        if (status != -1 && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
        pid_ = -1;
    }
    if (stdoutFd_ >= 0) {
        close(stdoutFd_);
        stdoutFd_ = -1;
    }
    // With pid_ and the descriptor reset, start can run the server again on the same directory and
    // options.
    ready_ = false;
    return exitStatus;
}

// Joins words with single spaces and no quoting, for failure messages.
std::string commandLine(const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

// Compares standard output and exit status exactly, each failure naming the command line; standard
// error is not checked.
void expectVezer(const Simulator& sim, const std::vector<std::string>& args, const std::string& standardInput,
                 const std::string& output, int exitStatus) {
    const ProcessResult result = sim.runVezer(args, standardInput);
    EXPECT_EQ(output, result.standardOutput) << commandLine(args);
    EXPECT_EQ(exitStatus, result.exitStatus) << commandLine(args);
}

// Saves the output of "scenario largest" as largest.json in dir and returns its path. A non-zero
// exit or empty output records a non-fatal failure and returns an empty path.
std::string writeLargestScenario(const std::string& simBinary, const TempDir& dir) {
    ProcessOptions options;
    options.argv = {simBinary, "scenario", "largest"};
    const ProcessResult scenario = runProcess(options);
    if (scenario.exitStatus != 0 || scenario.standardOutput.empty()) {
        ADD_FAILURE() << "rorudo-sim scenario largest: " << scenario.exitStatus << " "
                      << scenario.standardError;
        return "";
    }
    const std::string file = dir.file("largest.json");
    writeFile(file, scenario.standardOutput);
    return file;
}

ProcessResult Simulator::ctl(const std::vector<std::string>& args) const {
    ProcessOptions run;
    // ctl reaches the running server through the same --dir, bounded to 30 seconds.
    run.argv = {options_.simBinary, "ctl", "--dir", dir_->path()};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    run.timeoutSeconds = 30;
    return runProcess(run);
}

ProcessResult Simulator::runVezer(const std::vector<std::string>& args, const std::string& standardInput,
                                  int timeoutSeconds) const {
    ProcessOptions run;
    run.argv = {options_.vezerBinary};
    run.argv.insert(run.argv.end(), args.begin(), args.end());
    // The tool finds the simulated devices through RORUDO_DEVICE_DIR; the rest of the environment
    // is inherited.
    run.extraEnv["RORUDO_DEVICE_DIR"] = dir_->path();
    run.standardInput = standardInput;
    run.timeoutSeconds = timeoutSeconds;
    return runProcess(run);
}

// The socket is dir/device. A path too long for sun_path, a socket failure or a refused connection
// leaves fd_ at -1, and transfer then returns before sending anything.
DeviceClient::DeviceClient(const std::string& dir, const std::string& device) {
    std::string path = dir + "/" + device;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return;
    path.copy(address.sun_path, path.size());
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd_);
        fd_ = -1;
    }
}

DeviceClient::~DeviceClient() {
    if (fd_ >= 0) close(fd_);
}

// Loops until every byte has gone, retrying on EINTR. MSG_NOSIGNAL turns a closed peer into a
// false result instead of a SIGPIPE.
bool DeviceClient::sendAll(const void* bytes, std::size_t size) {
    auto* p = static_cast<const std::uint8_t*>(bytes);
    while (size > 0) {
        ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// recv returning 0 means the server closed the connection before size bytes arrived, which gives
// false.
bool DeviceClient::receiveAll(void* bytes, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(bytes);
    while (size > 0) {
        ssize_t n = recv(fd_, p, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// One round trip: the encoded request head and data, then a reply head and exactly its dataLength
// bytes. ok is set only after the whole reply has arrived, and error holds the server's error
// word, which callers check on their own. Any failure returns before ok is set.
DeviceClient::Reply DeviceClient::transfer(std::uint32_t op, std::uint64_t offset, std::uint32_t length,
                                           const std::vector<std::uint8_t>& data) {
    Reply reply;
    if (fd_ < 0) return reply;
    device_frame::RequestHead head;
    head.op = op;
    head.offset = offset;
    head.length = length;
    // dataLength is the number of bytes actually sent, while length is the transfer size the
    // request states; a read sends no data.
    head.dataLength = static_cast<std::uint32_t>(data.size());
    unsigned char raw[device_frame::kRequestHeadSize];
    device_frame::encodeRequestHead(head, raw);
    if (!sendAll(raw, sizeof raw) || !sendAll(data.data(), data.size())) return reply;
    unsigned char replyRaw[device_frame::kReplyHeadSize];
    device_frame::ReplyHead replyHead;
    if (!receiveAll(replyRaw, sizeof replyRaw) || !device_frame::decodeReplyHead(replyRaw, &replyHead))
        return reply;
    reply.data.resize(replyHead.dataLength);
    if (!receiveAll(reply.data.data(), reply.data.size())) return reply;
    reply.ok = true;
    reply.error = replyHead.error;
    return reply;
}

std::uint32_t DeviceClient::channelId() {
    // A 1024-byte read at offset 0, whose first word is returned; any failure, error or short
    // reply gives 0.
    Reply reply = transfer(device_frame::kOpRead, 0, 1024);
    return reply.ok && reply.error == 0 && reply.data.size() >= 4 ? device_frame::getU32(reply.data.data())
                                                                  : 0;
}

std::vector<std::uint8_t> readRequestBlock(std::uint32_t channel, std::uint32_t code,
                                           std::uint32_t parameter) {
    // An 8192-byte block with command 1, the channel, fixedTwo 2, fixedOne 1, then the read code
    // at 32 and its parameter at 36; generation and callerWord stay 0.
    std::vector<std::uint8_t> block(8192, 0);
    device_frame::putU32(&block[0], 1);
    device_frame::putU32(&block[4], channel);
    device_frame::putU32(&block[24], 2);
    device_frame::putU32(&block[28], 1);
    device_frame::putU32(&block[32], code);
    device_frame::putU32(&block[36], parameter);
    return block;
}

std::vector<std::uint8_t> commandBlock(std::uint32_t channel, std::uint32_t code, std::uint64_t generation,
                                       const std::vector<std::uint32_t>& payload) {
    // A 1024-byte block holding the command word, channel, generation, callerWord 1 and the fixed
    // words 2 and 1. Payload words follow from byte 32; the loop keeps at most (1024 - 32) / 4 =
    // 248 of them and drops the rest.
    std::vector<std::uint8_t> block(1024, 0);
    device_frame::putU32(&block[0], code);
    device_frame::putU32(&block[4], channel);
    device_frame::putU64(&block[8], generation);
    device_frame::putU32(&block[16], 1);
    device_frame::putU32(&block[24], 2);
    device_frame::putU32(&block[28], 1);
    for (std::size_t i = 0; i < payload.size() && 32 + 4 * i + 4 <= block.size(); ++i)
        device_frame::putU32(&block[32 + 4 * i], payload[i]);
    return block;
}

DeviceClient::Reply DeviceClient::readRequest(std::uint32_t channel, std::uint32_t code, std::uint32_t length,
                                              std::uint32_t parameter) {
    const std::vector<std::uint8_t> block = readRequestBlock(channel, code, parameter);
    // The block is written at channel * 512 (channel 3 gives 1536), and the answer is read from
    // the same offset. A failed or rejected write is returned without reading; 512ull keeps the
    // product in 64 bits.
    Reply written = transfer(device_frame::kOpWrite, channel * 512ull, 8192, block);
    if (!written.ok || written.error != 0) return written;
    return transfer(device_frame::kOpRead, channel * 512ull, length);
}

std::uint32_t DeviceClient::lastStatus(std::uint32_t channel) {
    // The first word of the read code 4118 answer, or 0 on any failure.
    Reply reply = readRequest(channel, 4118, 8192);
    return reply.ok && reply.error == 0 && reply.data.size() >= 4 ? device_frame::getU32(reply.data.data())
                                                                  : 0;
}

std::uint64_t DeviceClient::generation(std::uint32_t channel) {
    Reply reply = readRequest(channel, 4096, 65536);
    // The 64-bit word at byte 52 of the read code 4096 answer. The 60-byte minimum keeps that read
    // inside the reply; any failure gives 0.
    return reply.ok && reply.error == 0 && reply.data.size() >= 60 ? device_frame::getU64(&reply.data[52])
                                                                   : 0;
}

DeviceClient::Reply DeviceClient::command(std::uint32_t channel, std::uint32_t code, std::uint64_t generation,
                                          const std::vector<std::uint32_t>& payload) {
    // Written at the channel's offset with a transfer length of 1024, the block's size. The
    // returned reply covers only the write; no answer is read back.
    return transfer(device_frame::kOpWrite, channel * 512ull, 1024,
                    commandBlock(channel, code, generation, payload));
}

}  // namespace testsupport
