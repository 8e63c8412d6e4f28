// IPv4 name resolution and TCP connections with time-outs through Windows sockets.
// winsock2.h must come before windows.h; the blank line keeps the formatter from sorting them.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <cstring>

#include "platform/fixed_text.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Windows sockets version 1.1 offers everything used here; it is started once and kept for the process.
bool startSockets() {
    // The flag is set only after WSAStartup succeeds, so a failed start is tried again on the next
    // call.
    static bool started = false;
    if (started) return true;
    WSADATA data{};
    started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    return started;
}

bool setTimeouts(SOCKET s, std::uint32_t milliseconds) {
    // Windows takes the limit as a DWORD of milliseconds, not as a timeval.
    const DWORD limit = milliseconds;
    return setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit) == 0 &&
           setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit) == 0;
}

// Connects without blocking and waits for the outcome at most timeout milliseconds.
bool connectWithin(SOCKET s, const sockaddr_in& target, std::uint32_t milliseconds) {
    u_long nonBlocking = 1;
    // In non-blocking mode connect returns WSAEWOULDBLOCK instead of waiting.
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) return false;
    if (connect(s, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        FD_SET(s, &writable);
        FD_SET(s, &failed);
        timeval limit{};
        limit.tv_sec = static_cast<long>(milliseconds / 1000u);
        // For example, 2500 ms becomes 2 s and 500000 µs. select waits only once and is not
        // restarted.
        limit.tv_usec = static_cast<long>((milliseconds % 1000u) * 1000u);
        // Windows ignores the first argument. Zero means time-out and negative means an error, and
        // both fail.
        if (select(0, nullptr, &writable, &failed, &limit) <= 0) return false;
        // A failed connection shows up in the except set.
        if (FD_ISSET(s, &failed) || !FD_ISSET(s, &writable)) return false;
    }
    u_long blocking = 0;
    // The socket goes back to blocking mode, so the SO_RCVTIMEO and SO_SNDTIMEO limits govern
    // later calls.
    return ioctlsocket(s, FIONBIO, &blocking) == 0;
}

}  // namespace

bool resolveHostName(const char* name, Ipv4Address* address) {
    if (name == nullptr || address == nullptr || name[0] == '\0' || !startSockets()) return false;
    const hostent* host = gethostbyname(name);
    // Only a 4-byte IPv4 answer is accepted, and only its first address is copied.
    if (host == nullptr || host->h_addrtype != AF_INET || host->h_length != 4 ||
        host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr)
        return false;
    std::memcpy(address->bytes, host->h_addr_list[0], 4);
    return true;
}

bool localCanonicalHostName(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    if (!startSockets()) return false;
    char name[256] = {};
    // Passing size - 1 into a zeroed buffer keeps a terminator even if the name is cut short.
    if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return false;
    const hostent* host = gethostbyname(name);
    // h_name is taken from the lookup. Without it, the plain name from gethostname is used.
    KX_CopyFixedText(buffer, capacity, host != nullptr && host->h_name != nullptr ? host->h_name : name);
    return true;
}

SocketHandle tcpConnect(const Ipv4Address& address, std::uint16_t port, std::uint32_t timeoutMilliseconds) {
    if (!startSockets()) return kNoSocket;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return kNoSocket;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    std::memcpy(&target.sin_addr.s_addr, address.bytes, 4);
    if (!setTimeouts(s, timeoutMilliseconds) || !connectWithin(s, target, timeoutMilliseconds)) {
        closesocket(s);
        return kNoSocket;
    }
    return static_cast<SocketHandle>(s);
}

std::size_t tcpSend(SocketHandle socket, const void* data, std::size_t length) {
    if (socket == kNoSocket) return 0;
    const auto* bytes = static_cast<const char*>(data);
    std::size_t sent = 0;
    while (sent < length) {
        std::size_t chunk = length - sent;
        // Chunks of 64 KiB keep the length inside the int that send takes. For example, 200000
        // bytes go as 65536, 65536, 65536 and 3392.
        if (chunk > 0x10000) chunk = 0x10000;
        const int result = send(static_cast<SOCKET>(socket), bytes + sent, static_cast<int>(chunk), 0);
        if (result <= 0) break;
        sent += static_cast<std::size_t>(result);
    }
    return sent;
}

long tcpReceive(SocketHandle socket, void* buffer, std::size_t length) {
    if (socket == kNoSocket) return -1;
    // The same limit applies here, so the caller loops to read more.
    if (length > 0x10000) length = 0x10000;
    const int result =
        recv(static_cast<SOCKET>(socket), static_cast<char*>(buffer), static_cast<int>(length), 0);
    // 0 means the peer closed the connection.
    return result == SOCKET_ERROR ? -1 : static_cast<long>(result);
}

void tcpClose(SocketHandle socket) {
    if (socket != kNoSocket) closesocket(static_cast<SOCKET>(socket));
}

}  // namespace platform
