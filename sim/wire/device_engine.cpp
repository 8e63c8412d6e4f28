/*
 * Simulates the driver's device transfers. Each transfer is journaled, offered first to the host's
 * OS devices, and then handled as a read, a write or a device control. Channels are addressed by
 * transfer offset divided by 512, and offset 0 returns the caller's channel id. A write of a
 * read-command block only queues a reply or status on the channel, and the next read at that
 * channel's offset collects it. Any other write runs its command at once and keeps the status for
 * a later status read. Injected statuses, a count that sets the vanished flag and forced
 * stale-generation replies shape failures, and takeChanged reports whether writes changed the
 * model.
 */
#include "wire/device_engine.h"

#include <algorithm>

#include "bytes/le.h"
#include "model/driver_statistics.h"
#include "oshost/os_devices.h"
#include "wire/request.h"

namespace sim {
namespace {

// Channel n is addressed at offset n × 512, so channel 3 sits at 1536. Offset 0 is the id block,
// and a channel id of 0 is therefore never handed out.
constexpr std::uint64_t kChannelStride = 512;

const char* opName(std::uint32_t op) {
    switch (op) {
        case device_frame::kOpRead:
            return "read";
        case device_frame::kOpWrite:
            return "write";
        default:
            return "ioctl";
    }
}

TransferReply refused(std::uint32_t error) {
    return {error, {}};
}

}  // namespace

std::uint32_t DeviceEngine::openChannel() {
    // Ids stay distinct and non-zero; a wrap after four billion opens skips ids still in use.
    while (nextChannel_ == 0 || channels_.count(nextChannel_) != 0) ++nextChannel_;
    std::uint32_t id = nextChannel_++;
    channels_[id] = Channel{};
    return id;
}

void DeviceEngine::closeChannel(std::uint32_t channel) {
    channels_.erase(channel);
}

// A count of zero removes the injection for that code; otherwise it replaces any earlier one.
// `after` is how many matching requests pass through untouched before the status is injected.
void DeviceEngine::inject(std::uint32_t code, std::uint32_t status, std::uint32_t count,
                          std::uint32_t after) {
    if (count == 0) {
        injections_.erase(code);
        return;
    }
    injections_[code] = Injection{status, count, after};
}

// With after 1 and count 2, the first call only uses up `after` and returns false. The next two
// calls return the status, and the second of them removes the entry.
bool DeviceEngine::takeInjection(std::uint32_t code, std::uint32_t* status) {
    auto found = injections_.find(code);
    if (found == injections_.end()) return false;
    if (found->second.after > 0) {
        --found->second.after;
        return false;
    }
    *status = found->second.status;
    if (--found->second.count == 0) injections_.erase(found);
    return true;
}

// A count of zero sets the vanished flag at once. Otherwise the flag is set on the count-th
// matching request. A later call does not clear a flag that is already set.
void DeviceEngine::vanishAfter(std::uint32_t code, std::uint32_t count) {
    vanishCode_ = code;
    vanishCount_ = count;
    if (count == 0) vanished_ = true;
}

void DeviceEngine::countTowardsVanishing(std::uint32_t code) {
    // A count of zero means vanishing is not armed, so no request is counted once the flag has
    // been set.
    if (vanishCount_ == 0 || code != vanishCode_) return;
    if (--vanishCount_ == 0) vanished_ = true;
}

// Returns whether a change was seen since the previous call, and clears the flag.
bool DeviceEngine::takeChanged() {
    bool was = changed_;
    changed_ = false;
    return was;
}

TransferReply DeviceEngine::handle(const std::string& device, std::uint32_t channel,
                                   const device_frame::RequestHead& head,
                                   const std::vector<std::uint8_t>& data) {
    // Every transfer is journaled before any check, including transfers that are refused and those
    // served by an OS device.
    journal_.record(device, opName(head.op), head.offset, head.length, head.code, data);
    TransferReply host;
    // When an OS device takes the transfer, its error and data are returned as they are.
    if (serveOsDevice(model_, device, head, data, &host.error, &host.data)) return host;
    switch (head.op) {
        case device_frame::kOpRead:
            return readTransfer(channel, head);
        case device_frame::kOpWrite:
            return writeTransfer(device, head, data);
        default:
            return controlRequest(device, head, data);
    }
}

TransferReply DeviceEngine::controlRequest(const std::string& device, const device_frame::RequestHead& head,
                                           const std::vector<std::uint8_t>& data) {
    // The one device control the driver serves: an entry for the host's system event log, written on the
    // first configuration device with a 44-byte block {event code, event code, 8, arguments 1-8}.
    if (device != kConfigDevice || head.code != kSystemLogControl)
        return refused(device_frame::kErrorNotSupported);
    // The third word must be 8. The reply below echoes the request's first bytes, up to the
    // requested length and the block size.
    if (data.size() < kSystemLogBlockSize || le::get32(data, 8) != 8)
        return refused(device_frame::kErrorInvalidParameter);
    SystemLogEntry entry;
    entry.eventCode = le::get32(data, 0);
    for (std::size_t i = 0; i < 8; ++i) entry.arguments[i] = le::get32(data, 12 + 4 * i);
    model_.systemLog.push_back(entry);
    TransferReply reply;
    reply.data.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                       head.length, kSystemLogBlockSize)));
    return reply;
}

TransferReply DeviceEngine::readTransfer(std::uint32_t channel, const device_frame::RequestHead& head) {
    TransferReply reply;
    if (head.offset == 0) {  // the channel id block
        reply.data.assign(head.length, 0);
        le::put32(reply.data, 0, channel);
        return reply;
    }
    // Offsets that are not a multiple of the stride name no channel.
    if (head.offset % kChannelStride != 0) return refused(device_frame::kErrorInvalidParameter);
    auto found = channels_.find(static_cast<std::uint32_t>(head.offset / kChannelStride));
    if (found == channels_.end()) return refused(device_frame::kErrorInvalidParameter);
    Channel& target = found->second;
    if (!target.hasPending) {
        // The status is kept so that a later status read can report the unmatched read.
        target.lastStatus = status::kNoReadCommandFound;
        return refused(device_frame::kErrorGenFailure);
    }
    // The pending reply is used up even when its status is a failure, so a second read finds
    // nothing pending.
    target.hasPending = false;
    if (target.pendingStatus != status::kSuccess) return refused(device_frame::kErrorGenFailure);
    reply.data = std::move(target.pendingReply);
    reply.data.resize(head.length, 0);  // the caller reads a fixed length; the driver fills what it has
    return reply;
}

TransferReply DeviceEngine::writeTransfer(const std::string& device, const device_frame::RequestHead& head,
                                          const std::vector<std::uint8_t>& data) {
    // Offset 0 is the read-only id block and takes no request.
    if (head.offset == 0 || head.offset % kChannelStride != 0)
        return refused(device_frame::kErrorInvalidParameter);
    auto found = channels_.find(static_cast<std::uint32_t>(head.offset / kChannelStride));
    if (found == channels_.end()) return refused(device_frame::kErrorInvalidParameter);
    Channel& channel = found->second;
    if (data.size() < kHeaderSize || data.size() > kMaxRequestSize) {
        // The refusal's cause is kept in lastStatus for a later status read.
        channel.lastStatus = status::kInvalidBuffer;
        return refused(device_frame::kErrorInvalidParameter);
    }
    // These snapshots let the code below tell whether the command changed the model's generation
    // or event list.
    std::uint64_t generationBefore = model_.generation;
    std::size_t eventsBefore = model_.events.size();
    if (le::get32(data, kHeaderCommand) == kCommandRead) {
        readRequest(device, channel, data);
        // A read command only queues its reply and returns success at once, and the change check
        // below is never reached for it.
        return {};
    }
    std::uint32_t result = commandWrite(device, data);
    channel.lastStatus = result;
    if (model_.generation != generationBefore || model_.events.size() != eventsBefore) changed_ = true;
    // Any failure is reported to the caller as a general failure, and the exact status stays in
    // lastStatus.
    return result == status::kSuccess ? TransferReply{} : refused(device_frame::kErrorGenFailure);
}

void DeviceEngine::readRequest(const std::string& device, Channel& channel,
                               const std::vector<std::uint8_t>& block) {
    std::uint32_t code = le::get32(block, kReadCode);
    channel.hasPending = true;
    // The previous reply is dropped, so a failed or injected request leaves an empty reply.
    channel.pendingReply.clear();
    // A status read also counts toward vanishing when its code is the one armed.
    countTowardsVanishing(code);
    if (code == kReadStatusCode) {  // answers about the previous request and is not one itself
        channel.pendingStatus = status::kSuccess;
        // The status reply is a full-size block with lastStatus in its first word, and lastStatus
        // itself is left unchanged.
        channel.pendingReply.assign(kMaxRequestSize, 0);
        le::put32(channel.pendingReply, 0, channel.lastStatus);
        return;
    }
    std::uint32_t injected = 0;
    if (takeInjection(code, &injected)) {
        channel.pendingStatus = channel.lastStatus = injected;
        return;
    }
    // Canned replies are checked after injections and before handlers, so a canned reply hides the
    // handler for its code.
    if (auto canned = replies_.find(code); canned != replies_.end()) {
        channel.pendingStatus = channel.lastStatus = status::kSuccess;
        channel.pendingReply = canned->second;
        return;
    }
    Handler handler = findReadHandler(code);
    if (handler == nullptr) {
        channel.pendingStatus = channel.lastStatus = status::kNotImplemented;
        return;
    }
    RequestContext context{model_, device, block, code};
    HandlerResult result = handler(context);
    channel.pendingStatus = channel.lastStatus = result.status;
    // A failed handler's reply is discarded, so a later read gets only the failure.
    if (result.status == status::kSuccess) channel.pendingReply = std::move(result.reply);
}

std::uint32_t DeviceEngine::commandWrite(const std::string& device, const std::vector<std::uint8_t>& block) {
    std::uint32_t command = le::get32(block, kHeaderCommand);
    // Checks run in this order: vanishing count, injection, forced stale writes, generation check,
    // handler. An earlier step that answers skips every later one.
    countTowardsVanishing(command);
    std::uint32_t injected = 0;
    if (takeInjection(command, &injected)) return injected;
    // Each forced stale write uses up one count and fails before the generation is compared.
    if (staleWrites_ > 0) {
        --staleWrites_;
        return status::kInvalidGeneration;
    }
    // Route devices take requests without a generation stamp; the configuration device checks it.
    if (device == kConfigDevice && le::get64(block, kHeaderGeneration) != model_.generation)
        return status::kInvalidGeneration;
    Handler handler = findWriteHandler(command);
    if (handler == nullptr) return status::kNotImplemented;
    RequestContext context{model_, device, block, command};
    // Requests that are injected, stale or without a handler return earlier and are not counted.
    countRequest(model_);  // the statistics record counts the work the driver is given
    return handler(context).status;
}

}  // namespace sim
