// The simulated driver behind the device sockets: channels, request dispatch, the status of the last
// request, the generation check, and the faults the control interface arms. It knows nothing of
// sockets: the server hands it one decoded request frame at a time and sends back what it returns.
//
// Channels. Every open (connection) gets a distinct non-zero channel id, returned by a read at offset
// 0. Requests travel at offset channel id x 512, on the configuration device or on a route device (the
// tool writes route requests with the channel id of its configuration device connection).
// A write whose command is 1 is a read request: the following read at the same offset returns its
// reply, or fails when the driver refused it; read code 4118 then gives the refusal's status.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/model.h"
#include "shared/device_frame.h"
#include "wire/journal.h"

namespace sim {

struct TransferReply {
    std::uint32_t error = device_frame::kErrorSuccess;  // the Win32 error of the transfer
    std::vector<std::uint8_t> data;
};

inline constexpr char kConfigDevice[] = "KXConfig0";
inline constexpr std::uint32_t kReadStatusCode = 4118;
inline constexpr std::uint32_t kSystemLogControl = 0x42003;
inline constexpr std::size_t kSystemLogBlockSize = 44;

class DeviceEngine {
  public:
    explicit DeviceEngine(Model& model) : model_(model) {}

    std::uint32_t openChannel();
    void closeChannel(std::uint32_t channel);

    // Serves one transfer or device control that arrived on device over the connection that owns
    // channel. Every one is journalled first.
    TransferReply handle(const std::string& device, std::uint32_t channel,
                         const device_frame::RequestHead& head, const std::vector<std::uint8_t>& data);

    // Faults armed by the control interface.
    // The next count requests of code are refused with status, once after more have been served.
    void inject(std::uint32_t code, std::uint32_t status, std::uint32_t count, std::uint32_t after = 0);
    void stale(std::uint32_t count) { staleWrites_ = count; }
    void setReply(std::uint32_t readCode, std::vector<std::uint8_t> bytes) {
        replies_[readCode] = std::move(bytes);
    }
    void clearReply(std::uint32_t readCode) { replies_.erase(readCode); }

    // The driver stops answering: its devices go away (no new open succeeds), at once or once count more
    // requests of command or read code code were served. Connections already open are still served, so a
    // client sees the driver gone at its next open.
    void vanishNow() { vanished_ = true; }
    void vanishAfter(std::uint32_t code, std::uint32_t count);
    bool vanished() const { return vanished_; }

    Journal& journal() { return journal_; }

    // True once since the last call when a request changed the model (the generation or the event log).
    bool takeChanged();

  private:
    struct Channel {
        std::uint32_t lastStatus = 1;
        bool hasPending = false;  // a read request waits for its reply read
        std::uint32_t pendingStatus = 1;
        std::vector<std::uint8_t> pendingReply;
    };
    struct Injection {
        std::uint32_t status = 0;
        std::uint32_t count = 0;
        std::uint32_t after = 0;  // requests still served before the refusals begin
    };

    TransferReply readTransfer(std::uint32_t channel, const device_frame::RequestHead& head);
    TransferReply writeTransfer(const std::string& device, const device_frame::RequestHead& head,
                                const std::vector<std::uint8_t>& data);
    TransferReply controlRequest(const std::string& device, const device_frame::RequestHead& head,
                                 const std::vector<std::uint8_t>& data);
    void readRequest(const std::string& device, Channel& channel, const std::vector<std::uint8_t>& block);
    std::uint32_t commandWrite(const std::string& device, const std::vector<std::uint8_t>& block);
    bool takeInjection(std::uint32_t code, std::uint32_t* status);
    void countTowardsVanishing(std::uint32_t code);

    Model& model_;
    std::map<std::uint32_t, Channel> channels_;
    std::uint32_t nextChannel_ = 1;
    std::map<std::uint32_t, Injection> injections_;
    std::uint32_t staleWrites_ = 0;
    std::map<std::uint32_t, std::vector<std::uint8_t>> replies_;
    Journal journal_;
    bool changed_ = false;
    bool vanished_ = false;
    std::uint32_t vanishCode_ = 0;
    std::uint32_t vanishCount_ = 0;  // requests of vanishCode_ still served; 0: not armed
};

}  // namespace sim
