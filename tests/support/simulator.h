// A running rorudo-sim for a test: started on a private device folder, stopped by the destructor.
//
//   testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
//   ASSERT_TRUE(sim.ready()) << sim.startError();
//   auto result = sim.runVezer({"-M", "-qa"});
//   sim.ctl({"disk", "fail", "3"});
//
// The constructor spawns `rorudo-sim serve --dir <temp dir> [--scenario F] [--state F]` and waits (up to
// ten seconds) for its "ready" line. When it does not come, ready() is false and startError() says why.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/process_runner.h"

namespace testsupport {

struct SimulatorOptions {
    std::string simBinary;     // path of rorudo-sim
    std::string vezerBinary;   // path of vezer, used by runVezer (may be empty when the test never calls it)
    std::string scenarioFile;  // empty: the built-in default scenario
    std::string stateFile;     // empty: no state file
};

// In end-to-end tests (which define both macros) the options for the built-in default scenario.
#if defined(RORUDO_SIM_BINARY) && defined(VEZER_BINARY)
inline SimulatorOptions defaultSimulatorOptions(const std::string& scenarioFile = "") {
    SimulatorOptions options;
    options.simBinary = RORUDO_SIM_BINARY;
    options.vezerBinary = VEZER_BINARY;
    options.scenarioFile = scenarioFile;
    return options;
}
#endif

#if defined(VEZER_SOURCE_DIR)
// One of the end-to-end tests' scenarios: tests/scenarios/NAME.
inline std::string testScenario(const std::string& name) {
    return std::string(VEZER_SOURCE_DIR) + "/tests/scenarios/" + name;
}
#endif

class Simulator {
  public:
    explicit Simulator(const SimulatorOptions& options);
    ~Simulator();  // SIGTERM, then waits for the server (SIGKILL after five seconds)
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool ready() const { return ready_; }
    const std::string& startError() const { return startError_; }

    // The device folder: the value of RORUDO_DEVICE_DIR for the tool.
    const std::string& dir() const { return dir_->path(); }

    // Runs `rorudo-sim ctl --dir DIR ARGS...`.
    ProcessResult ctl(const std::vector<std::string>& args) const;

    // Runs vezer with ARGS and RORUDO_DEVICE_DIR set to dir(), feeding standardInput.
    ProcessResult runVezer(const std::vector<std::string>& args, const std::string& standardInput = "",
                           int timeoutSeconds = 60) const;

    // Stops the server now (as the destructor does) and returns its exit status (-1 when killed).
    int stop();

    // Starts the server again on the same device folder after stop(), as a driver that comes back (with
    // the options' scenario or state file); waits for its "ready" line as the constructor does.
    bool start();

  private:
    SimulatorOptions options_;
    std::unique_ptr<TempDir> dir_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    bool ready_ = false;
    std::string startError_;
};

// The words of a command line joined by blanks, to name a run in a failure message.
std::string commandLine(const std::vector<std::string>& words);

// Runs vezer on sim with args, feeding standardInput: its output must be output exactly and its exit
// status exitStatus.
void expectVezer(const Simulator& sim, const std::vector<std::string>& args, const std::string& standardInput,
                 const std::string& output, int exitStatus);

// Writes the largest configuration the simulator models (`rorudo-sim scenario largest`) into dir and
// returns the file; "" (and a failure of the calling test) when the simulator does not print it.
std::string writeLargestScenario(const std::string& simBinary, const TempDir& dir);

// The request blocks as the tool stamps them (the channel, the fixed words at 24 and 28): a read request
// (command 1, 8,192 bytes) for code with a u32 parameter at 36, and a 1,024-byte command block with its
// generation, caller word 1 and payload words from offset 32.
std::vector<std::uint8_t> readRequestBlock(std::uint32_t channel, std::uint32_t code,
                                           std::uint32_t parameter = 0);
std::vector<std::uint8_t> commandBlock(std::uint32_t channel, std::uint32_t code, std::uint64_t generation,
                                       const std::vector<std::uint32_t>& payload = {});

// A raw client of one device socket, speaking the device framing (shared/device_frame.h), for tests
// that talk to rorudo-sim the way the tool's POSIX backend does.
class DeviceClient {
  public:
    struct Reply {
        bool ok = false;  // false: the connection closed or broke
        std::uint32_t error = 0;
        std::vector<std::uint8_t> data;
    };

    DeviceClient(const std::string& dir, const std::string& device);
    ~DeviceClient();
    DeviceClient(const DeviceClient&) = delete;
    DeviceClient& operator=(const DeviceClient&) = delete;
    bool connected() const { return fd_ >= 0; }

    Reply transfer(std::uint32_t op, std::uint64_t offset, std::uint32_t length,
                   const std::vector<std::uint8_t>& data = {});
    // The channel id (a 1,024-byte read at offset 0); 0 on failure.
    std::uint32_t channelId();
    // A read request for code (u32 parameter at 36), then the read of length reply bytes.
    Reply readRequest(std::uint32_t channel, std::uint32_t code, std::uint32_t length,
                      std::uint32_t parameter = 0);
    // The status of the last request (read code 4118); 0 on failure.
    std::uint32_t lastStatus(std::uint32_t channel);
    // The generation of the configuration (read code 4096); 0 on failure.
    std::uint64_t generation(std::uint32_t channel);
    // A 1,024-byte write request: command, channel and generation stamped, payload words from offset 32.
    Reply command(std::uint32_t channel, std::uint32_t code, std::uint64_t generation,
                  const std::vector<std::uint32_t>& payload = {});

    // Raw bytes either way, for tests that speak past the framing; false when the connection broke.
    bool sendAll(const void* bytes, std::size_t size);
    bool receiveAll(void* bytes, std::size_t size);

  private:
    int fd_ = -1;
};

}  // namespace testsupport
