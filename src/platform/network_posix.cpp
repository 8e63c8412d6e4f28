// IPv4 name resolution and TCP connections with time-outs on POSIX hosts.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/fixed_text.h"
#include "platform/platform.h"

namespace platform {
namespace {

// These limits make later blocking recv and send calls give up. For example, 2500 ms becomes 2 s
// and 500000 µs, and 0 means no limit.
bool setTimeouts(int fd, std::uint32_t milliseconds) {
    timeval limit{};
    limit.tv_sec = static_cast<time_t>(milliseconds / 1000u);
    limit.tv_usec = static_cast<suseconds_t>((milliseconds % 1000u) * 1000u);
    return setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

// Connects without blocking and waits for the outcome at most timeout milliseconds.
bool connectWithin(int fd, const sockaddr_in& target, std::uint32_t milliseconds) {
    // The original flags are kept so that blocking mode can be restored at the end.
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    int result = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    // EINPROGRESS is the only failure allowed. An immediate success skips the wait.
    if (result != 0 && errno != EINPROGRESS) return false;
    if (result != 0) {
        pollfd waiting{fd, POLLOUT, 0};
        // The deadline comes from the monotonic clock, so after EINTR the poll waits only for the
        // time left. For example, with a 3000 ms limit interrupted after 1200 ms, it polls again
        // for 1800 ms.
        const std::uint64_t deadline = monotonicMilliseconds() + milliseconds;
        for (;;) {
            const std::uint64_t now = monotonicMilliseconds();
            if (now >= deadline) return false;
            result = poll(&waiting, 1, static_cast<int>(deadline - now));
            if (result > 0) break;
            // A zero result means the time ran out. Any error other than EINTR fails.
            if (result == 0 || errno != EINTR) return false;
        }
        int error = 0;
        socklen_t size = sizeof error;
        // POLLOUT also signals a connection that failed, and SO_ERROR tells the two apart.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return false;
    }
    // The socket goes back to blocking mode, so the SO_RCVTIMEO and SO_SNDTIMEO limits govern
    // later calls.
    return fcntl(fd, F_SETFL, flags) == 0;
}

}  // namespace

bool resolveHostName(const char* name, Ipv4Address* address) {
    if (name == nullptr || address == nullptr || name[0] == '\0') return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first IPv4 result is used.
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    // s_addr is already in network order, so the bytes are copied as they are.
    std::memcpy(address->bytes, &ipv4->sin_addr.s_addr, 4);
    freeaddrinfo(found);
    return true;
}

bool localCanonicalHostName(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    char host[256] = {};
    // Passing size - 1 into a zeroed buffer keeps a terminator even if the name is cut short.
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    // When the canonical lookup fails or comes back empty, the plain host name is used and the
    // call still returns true.
    if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found != nullptr &&
        found->ai_canonname != nullptr && found->ai_canonname[0] != '\0') {
        KX_CopyFixedText(buffer, capacity, found->ai_canonname);
    } else {
        KX_CopyFixedText(buffer, capacity, host);
    }
    if (found != nullptr) freeaddrinfo(found);
    return true;
}

SocketHandle tcpConnect(const Ipv4Address& address, std::uint16_t port, std::uint32_t timeoutMilliseconds) {
    // SOCK_CLOEXEC keeps the socket out of any program started through exec.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return kNoSocket;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    std::memcpy(&target.sin_addr.s_addr, address.bytes, 4);
    // The time-outs are set before connecting. On any failure the descriptor is closed before
    // kNoSocket is returned.
    if (!setTimeouts(fd, timeoutMilliseconds) || !connectWithin(fd, target, timeoutMilliseconds)) {
        close(fd);
        return kNoSocket;
    }
    return fd;
}

std::size_t tcpSend(SocketHandle socket, const void* data, std::size_t length) {
    if (socket == kNoSocket) return 0;
    const auto* bytes = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL: a peer that has gone gives an error here, not a SIGPIPE that ends the tool.
        const ssize_t result = send(static_cast<int>(socket), bytes + sent, length - sent, MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR) continue;
        // A zero result or an error stops the loop, so the count can be short. The caller compares
        // it with length.
        if (result <= 0) break;
        sent += static_cast<std::size_t>(result);
    }
    return sent;
}

long tcpReceive(SocketHandle socket, void* buffer, std::size_t length) {
    if (socket == kNoSocket) return -1;
    for (;;) {
        const ssize_t result = recv(static_cast<int>(socket), buffer, length, 0);
        if (result < 0 && errno == EINTR) continue;
        // 0 means the peer closed the connection. -1 covers errors, including a time-out from
        // SO_RCVTIMEO.
        return result < 0 ? -1 : static_cast<long>(result);
    }
}

void tcpClose(SocketHandle socket) {
    if (socket != kNoSocket) close(static_cast<int>(socket));
}

}  // namespace platform
