// The cost of one driver round trip through the channel and the platform layer: an 8 KiB request write
// followed by a 64 KiB reply read (the shape of a configuration read), each a KXTL_DeviceIo call.
//
// Against an in-process device server, and, when the build has it, against a real rorudo-sim serving its
// default scenario. Reported per round trip: the mean (Google Benchmark's time) and the median and 99th
// percentile of the individual round trips (counters p50_us and p99_us).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "channel/kxtl.h"
#include "shared/device_frame.h"
#include "support/device_test_server.h"

namespace {

constexpr std::uint32_t kRequestLength = 8192;
constexpr std::uint32_t kReplyLength = 65536;

// A tracked, page-aligned buffer as the request builders use.
class AlignedBlock {
  public:
    AlignedBlock()
        : block_(KXTL_Alloc(kReplyLength + 4096, "channel_bench")), data_(KXTL_PageAlign(block_)) {}
    ~AlignedBlock() { KXTL_Free(block_); }
    AlignedBlock(const AlignedBlock&) = delete;
    AlignedBlock& operator=(const AlignedBlock&) = delete;
    unsigned char* data() const { return data_; }

  private:
    void* block_;
    unsigned char* data_;
};

// Times each round trip; stamps the request with stamp() before every write.
template <typename Stamp>
void runRoundTrips(benchmark::State& state, std::uint32_t handle, std::uint64_t offset, Stamp stamp) {
    AlignedBlock buffer;
    std::vector<double> samples;
    samples.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        stamp(buffer.data());
        const std::uint32_t wrote = KXTL_DeviceIo(KXTL_WRITE, handle, buffer.data(), offset, kRequestLength);
        const std::uint32_t read = KXTL_DeviceIo(KXTL_READ, handle, buffer.data(), offset, kReplyLength);
        const auto end = std::chrono::steady_clock::now();
        if (wrote != KX_STS_SUCCESS || read != KX_STS_SUCCESS) {
            state.SkipWithError("a transfer failed");
            break;
        }
        benchmark::DoNotOptimize(buffer.data()[0]);
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_us"] = samples[samples.size() / 2];
    state.counters["p99_us"] = samples[samples.size() * 99 / 100];
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (kRequestLength + kReplyLength));
}

void BM_RoundTripInProcessServer(benchmark::State& state) {
    devicetest::DeviceTestServer server;
    const std::vector<unsigned char> reply(kReplyLength, 0xA5);
    if (!server.serve("KXConfig0", [&reply](const devicetest::Request& request) {
            devicetest::Reply answer;
            if (request.head.op == device_frame::kOpRead) answer.data = reply;
            return answer;
        })) {
        state.SkipWithError("cannot serve the device socket");
        return;
    }
    const std::uint32_t handle = KXTL_OpenDevice("//./Core1/Route0/Device0", 8, 3);
    if (handle == 0) {
        state.SkipWithError("cannot open the device");
        return;
    }
    runRoundTrips(state, handle, 512, [](unsigned char*) {});
    KXTL_CloseDevice(handle);
}
BENCHMARK(BM_RoundTripInProcessServer)->Unit(benchmark::kMicrosecond);

#ifdef RORUDO_SIM_BINARY

// rorudo-sim serving its default scenario in a private folder for the benchmark's length.
class Simulator {
  public:
    Simulator() {
        char pattern[] = "/tmp/vezer-bench-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) return;
        dir_ = pattern;
        int out[2];
        if (::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(RORUDO_SIM_BINARY, RORUDO_SIM_BINARY, "serve", "--dir", dir_.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string printed;
        char chunk[256];
        ssize_t got;
        while (printed.find("ready") == std::string::npos &&
               (got = ::read(out[0], chunk, sizeof(chunk))) > 0) {
            printed.append(chunk, static_cast<std::size_t>(got));
        }
        ready_ = printed.find("ready") != std::string::npos;
        output_ = out[0];
    }

    ~Simulator() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool ready() const { return ready_; }
    const std::string& dir() const { return dir_; }

  private:
    std::string dir_;
    pid_t pid_ = -1;
    int output_ = -1;
    bool ready_ = false;
};

// A configuration read (read code 4096) as KX_Core sends it: the request write at the channel's offset,
// then the 64 KiB reply read.
void BM_ConfigReadRorudoSim(benchmark::State& state) {
    Simulator simulator;
    if (!simulator.ready()) {
        state.SkipWithError("rorudo-sim did not start");
        return;
    }
    ::setenv("RORUDO_DEVICE_DIR", simulator.dir().c_str(), 1);
    const std::uint32_t handle = KXTL_OpenDevice("//./Core1/Route0/Device0", 8, 3);
    if (handle == 0) {
        state.SkipWithError("cannot open the configuration device");
        return;
    }
    std::uint32_t channelId = 0;
    {
        AlignedBlock idBlock;
        std::memset(idBlock.data(), 0, 1024);
        if (KXTL_DeviceIo(KXTL_READ, handle, idBlock.data(), 0, 1024) == KX_STS_SUCCESS) {
            channelId = device_frame::getU32(idBlock.data());
        }
    }
    if (channelId == 0) {
        state.SkipWithError("no channel id");
        KXTL_CloseDevice(handle);
        return;
    }
    auto stampConfigRead = [channelId](unsigned char* request) {
        std::memset(request, 0, 64);
        device_frame::putU32(request + 0, 1);  // a read request; the reply's status lands here
        device_frame::putU32(request + 4, channelId);
        device_frame::putU32(request + 24, 2);
        device_frame::putU32(request + 28, 1);
        device_frame::putU32(request + 32, 4096);  // read the configuration
        device_frame::putU32(request + 36, 0);     // the current one
    };
    {
        // One checked round trip first: the simulator must answer with a configuration, not a refusal.
        AlignedBlock probe;
        stampConfigRead(probe.data());
        const std::uint64_t offset = std::uint64_t{channelId} * 512;
        if (KXTL_DeviceIo(KXTL_WRITE, handle, probe.data(), offset, kRequestLength) != KX_STS_SUCCESS ||
            KXTL_DeviceIo(KXTL_READ, handle, probe.data(), offset, kReplyLength) != KX_STS_SUCCESS ||
            device_frame::getU32(probe.data()) != KX_STS_SUCCESS ||
            device_frame::getU32(probe.data() + 512) == 0) {
            state.SkipWithError("rorudo-sim did not answer the configuration read");
            KXTL_CloseDevice(handle);
            return;
        }
    }
    runRoundTrips(state, handle, std::uint64_t{channelId} * 512, stampConfigRead);
    KXTL_CloseDevice(handle);
}
BENCHMARK(BM_ConfigReadRorudoSim)->Unit(benchmark::kMicrosecond);

#endif

}  // namespace

BENCHMARK_MAIN();
