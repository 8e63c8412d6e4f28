// A small scripted driver for the channel tests: serves \\.\KXConfig0 on the tests' one fake device
// server, answering each transfer as the test's script says.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "channel/le_bytes.h"
#include "shared/device_frame.h"
#include "support/device_test_server.h"

namespace scripted {

using Bytes = std::vector<unsigned char>;

// What the scripted driver received: one entry per transfer.
struct Transfer {
    bool isRead;
    std::uint64_t offset;
    std::uint32_t length;
    Bytes data;
};

// Serves \\.\KXConfig0 on the tests' device server. The channel id block answers channelId; every other
// transfer is answered by the test's script: {win32 error, reply bytes}. A read is answered in full, zero
// padded; a write gets no data back.
class ScriptedDriver {
  public:
    struct Answer {
        std::uint32_t error = 0;
        Bytes data;
    };
    using Script = std::function<Answer(const Transfer& transfer, const std::vector<Transfer>& before)>;

    ScriptedDriver(std::uint32_t channelId, Script script)
        : channelId_(channelId), script_(std::move(script)) {
        EXPECT_TRUE(server_.serve("KXConfig0",
                                  [this](const devicetest::Request& request) { return answer(request); }));
    }

    std::vector<Transfer> transfers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return transfers_;
    }

    std::uint32_t opens() const { return static_cast<std::uint32_t>(server_.connectionCount()); }

  private:
    devicetest::Reply answer(const devicetest::Request& request) {
        Transfer transfer{request.head.op == device_frame::kOpRead, request.head.offset, request.head.length,
                          request.data};
        Answer answer;
        if (transfer.isRead && transfer.offset == 0) {
            answer.data.assign(transfer.length, 0);
            KX_PutU32(answer.data.data(), 0, channelId_);
        } else {
            std::lock_guard<std::mutex> lock(mutex_);
            answer = script_(transfer, transfers_);
            transfers_.push_back(transfer);
        }
        if (transfer.isRead && answer.error == 0) answer.data.resize(transfer.length);
        if (!transfer.isRead) answer.data.clear();
        devicetest::Reply reply;
        reply.error = answer.error;
        reply.data = std::move(answer.data);
        return reply;
    }

    std::uint32_t channelId_;
    Script script_;
    std::mutex mutex_;
    std::vector<Transfer> transfers_;
    devicetest::DeviceTestServer server_;  // last: stopped before the script and the record go
};

}  // namespace scripted
