// A small scripted driver for the channel tests: serves \\.\KXConfig0 in a private device folder the way
// the POSIX device backend expects it, answering each transfer as the test's script says.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "channel/le_bytes.h"
#include "platform/device_frame.h"
#include "support/process_runner.h"

namespace scripted {

using Bytes = std::vector<unsigned char>;

// What the scripted driver received: one entry per transfer.
struct Transfer {
    bool isRead;
    std::uint64_t offset;
    std::uint32_t length;
    Bytes data;
};

// Serves \\.\KXConfig0 as the POSIX device backend expects it. The channel id block answers channelId;
// every other transfer is answered by the test's script: {win32 error, reply bytes}.
class ScriptedDriver {
  public:
    struct Answer {
        std::uint32_t error = 0;
        Bytes data;
    };
    using Script = std::function<Answer(const Transfer& transfer, const std::vector<Transfer>& before)>;

    ScriptedDriver(std::uint32_t channelId, Script script)
        : channelId_(channelId), script_(std::move(script)) {
        setenv("RORUDO_DEVICE_DIR", dir_.path().c_str(), 1);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = dir_.path() + "/KXConfig0";
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(0, ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address));
        EXPECT_EQ(0, ::listen(listener_, 8));
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~ScriptedDriver() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        acceptor_.join();
        for (std::thread& t : connections_) t.join();
        unsetenv("RORUDO_DEVICE_DIR");
    }

    std::vector<Transfer> transfers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return transfers_;
    }

    std::uint32_t opens() const { return opens_; }

  private:
    void acceptLoop() {
        for (;;) {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            ++opens_;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    static bool readAll(int fd, unsigned char* out, std::size_t length) {
        while (length > 0) {
            const ssize_t got = ::recv(fd, out, length, 0);
            if (got <= 0) return false;
            out += got;
            length -= static_cast<std::size_t>(got);
        }
        return true;
    }

    void serve(int fd) {
        unsigned char head[device_frame::kRequestHeadSize];
        while (readAll(fd, head, sizeof head)) {
            device_frame::RequestHead request;
            if (!device_frame::decodeRequestHead(head, &request)) break;
            Transfer transfer{request.op == device_frame::kOpRead, request.offset, request.length,
                              Bytes(request.dataLength)};
            if (!readAll(fd, transfer.data.data(), transfer.data.size())) break;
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
            unsigned char replyHead[device_frame::kReplyHeadSize];
            device_frame::encodeReplyHead({answer.error, static_cast<std::uint32_t>(answer.data.size())},
                                          replyHead);
            ::send(fd, replyHead, sizeof replyHead, MSG_NOSIGNAL);
            if (!answer.data.empty()) ::send(fd, answer.data.data(), answer.data.size(), MSG_NOSIGNAL);
        }
        ::close(fd);
    }

    testsupport::TempDir dir_;
    std::uint32_t channelId_;
    Script script_;
    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint32_t> opens_{0};
    std::thread acceptor_;
    std::vector<std::thread> connections_;
    std::mutex mutex_;
    std::vector<Transfer> transfers_;
};

}  // namespace scripted
