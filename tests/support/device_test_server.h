// The one fake device server of the tests and benchmarks (POSIX): it answers the framed requests of the
// POSIX device backend on Unix sockets in a private temporary folder, which it names in
// RORUDO_DEVICE_DIR for its lifetime. A handler decides each reply and can also misbehave: drop the
// connection, or send raw bytes in place of a well-formed reply.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shared/device_frame.h"

namespace devicetest {

struct Request {
    device_frame::RequestHead head;
    std::vector<unsigned char> data;
};

struct Reply {
    std::uint32_t error = 0;
    std::vector<unsigned char> data;
    std::vector<unsigned char> raw;  // when not empty, sent as it is instead of a reply frame
    bool dropConnection = false;     // then close the connection (after raw, if any; else with no reply)
};

using Handler = std::function<Reply(const Request&)>;

// A reply head alone. Kept apart from the form with data: inlined with an empty data vector, a copy past
// the head draws a false -Warray-bounds from GCC 12.
inline std::vector<unsigned char> encodeReply(std::uint32_t error, std::uint32_t dataLength) {
    std::vector<unsigned char> bytes(device_frame::kReplyHeadSize);
    device_frame::encodeReplyHead({error, dataLength}, bytes.data());
    return bytes;
}

// A reply head followed by data, sized once rather than grown (growing it draws the same false report).
inline std::vector<unsigned char> encodeReply(std::uint32_t error, std::uint32_t dataLength,
                                              const std::vector<unsigned char>& data) {
    if (data.empty()) return encodeReply(error, dataLength);
    std::vector<unsigned char> bytes(device_frame::kReplyHeadSize + data.size());
    device_frame::encodeReplyHead({error, dataLength}, bytes.data());
    std::copy(data.begin(), data.end(), bytes.begin() + device_frame::kReplyHeadSize);
    return bytes;
}

// A device backed by a byte vector: reads at or past its end give end of file (38), reads that reach the
// end part-way are short, writes extend it.
inline Handler memoryDevice(std::shared_ptr<std::vector<unsigned char>> storage) {
    return [storage](const Request& request) {
        Reply reply;
        const std::uint64_t offset = request.head.offset;
        if (request.head.op == device_frame::kOpRead) {
            if (offset >= storage->size()) {
                reply.error = device_frame::kErrorHandleEof;
                return reply;
            }
            const std::size_t count = static_cast<std::size_t>(
                std::min<std::uint64_t>(request.head.length, storage->size() - offset));
            reply.data.assign(storage->begin() + static_cast<std::ptrdiff_t>(offset),
                              storage->begin() + static_cast<std::ptrdiff_t>(offset + count));
        } else if (request.head.op == device_frame::kOpWrite) {
            if (storage->size() < offset + request.data.size()) storage->resize(offset + request.data.size());
            std::copy(request.data.begin(), request.data.end(),
                      storage->begin() + static_cast<std::ptrdiff_t>(offset));
        } else {
            reply.error = device_frame::kErrorNotSupported;
        }
        return reply;
    };
}

class DeviceTestServer {
  public:
    DeviceTestServer() {
        char pattern[] = "/tmp/vezer-dev-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) dir_ = pattern;
        if (const char* previous = std::getenv("RORUDO_DEVICE_DIR")) {
            hadPrevious_ = true;
            previous_ = previous;
        }
        ::setenv("RORUDO_DEVICE_DIR", dir_.c_str(), 1);
    }

    ~DeviceTestServer() {
        stop();
        if (hadPrevious_) {
            ::setenv("RORUDO_DEVICE_DIR", previous_.c_str(), 1);
        } else {
            ::unsetenv("RORUDO_DEVICE_DIR");
        }
        if (!dir_.empty()) ::rmdir(dir_.c_str());
    }

    DeviceTestServer(const DeviceTestServer&) = delete;
    DeviceTestServer& operator=(const DeviceTestServer&) = delete;

    const std::string& dir() const { return dir_; }

    // Serves device NAME (\\.\NAME to the tool) with handler until stop(). Returns false when the socket
    // cannot be set up.
    bool serve(const std::string& name, Handler handler) {
        const std::string path = dir_ + "/" + name;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof(address.sun_path)) return false;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(fd, 8) != 0) {
            ::close(fd);
            return false;
        }
        std::lock_guard<std::mutex> guard(mutex_);
        listeners_.push_back({fd, path});
        threads_.emplace_back([this, fd, handler] { acceptLoop(fd, handler); });
        return true;
    }

    // Closes every listening socket and connection and waits for the serving threads.
    void stop() {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            for (const Listener& listener : listeners_) ::shutdown(listener.fd, SHUT_RDWR);
            for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
            stopping_ = true;
        }
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                threads.swap(threads_);
            }
            if (threads.empty()) break;
            for (std::thread& thread : threads) thread.join();
        }
        std::lock_guard<std::mutex> guard(mutex_);
        for (const Listener& listener : listeners_) {
            ::close(listener.fd);
            ::unlink(listener.path.c_str());
        }
        for (int fd : connections_) ::close(fd);
        listeners_.clear();
        connections_.clear();
    }

    int requestCount() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return requestCount_;
    }

    // Connections accepted so far: each is one open of a device.
    int connectionCount() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return static_cast<int>(connections_.size());
    }

  private:
    struct Listener {
        int fd;
        std::string path;
    };

    static bool receiveAll(int fd, void* out, std::size_t length) {
        auto* at = static_cast<unsigned char*>(out);
        while (length > 0) {
            const ssize_t got = ::recv(fd, at, length, 0);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            at += got;
            length -= static_cast<std::size_t>(got);
        }
        return true;
    }

    static bool sendAll(int fd, const std::vector<unsigned char>& bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            done += static_cast<std::size_t>(sent);
        }
        return true;
    }

    void acceptLoop(int listenFd, const Handler& handler) {
        for (;;) {
            const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR) continue;
                return;
            }
            std::lock_guard<std::mutex> guard(mutex_);
            connections_.push_back(fd);
            if (stopping_) {
                ::shutdown(fd, SHUT_RDWR);
                continue;
            }
            threads_.emplace_back([this, fd, handler] { serveConnection(fd, handler); });
        }
    }

    void serveConnection(int fd, const Handler& handler) {
        for (;;) {
            unsigned char head[device_frame::kRequestHeadSize];
            if (!receiveAll(fd, head, sizeof(head))) break;
            Request request;
            if (!device_frame::decodeRequestHead(head, &request.head)) break;
            request.data.resize(request.head.dataLength);
            if (!request.data.empty() && !receiveAll(fd, request.data.data(), request.data.size())) break;
            Reply reply;
            {
                std::lock_guard<std::mutex> guard(mutex_);
                ++requestCount_;
                reply = handler(request);
            }
            if (!reply.raw.empty() && !sendAll(fd, reply.raw)) break;
            if (reply.dropConnection) break;
            if (reply.raw.empty() &&
                !sendAll(fd, encodeReply(reply.error, static_cast<std::uint32_t>(reply.data.size()),
                                         reply.data))) {
                break;
            }
        }
        // Shut down rather than close: the descriptor is closed once, by stop().
        ::shutdown(fd, SHUT_RDWR);
    }

    std::string dir_;
    bool hadPrevious_ = false;
    std::string previous_;
    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    int requestCount_ = 0;
};

}  // namespace devicetest
