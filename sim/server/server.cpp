#include "server/server.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/control_line.h"
#include "control/control_verbs.h"
#include "model/model_json.h"
#include "oshost/host_files.h"
#include "oshost/os_devices.h"
#include "server/frame_reader.h"
#include "shared/device_frame.h"
#include "wire/device_names.h"

namespace sim {
namespace {

constexpr std::size_t kReadChunk = 256 * 1024;
// A control request carries at most a reply file (hex) and a few words.
constexpr std::size_t kMaxControlRequest = 2 * device_frame::kMaxData * 2 + 65536;

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// True when a server accepts connections on the socket at path.
bool socketAnswers(const sockaddr_un& address) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

// A socket the server made: removed at the end only while it is still that socket.
struct Listener {
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
};

// Listens on path. A socket nobody serves any more (left by a run that ended abruptly) is replaced; any
// other file there, and a socket another server answers on, is left alone and the listen fails.
bool listenOn(const std::string& path, Listener* listener, std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        *error = "socket path too long: " + path;
        return false;
    }
    path.copy(address.sun_path, path.size());
    struct stat existing {};
    if (lstat(path.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            *error = path + " exists and is not a socket; rorudo-sim removes only sockets of its own";
            return false;
        }
        if (socketAnswers(address)) {
            *error = "another server listens on " + path;
            return false;
        }
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = "socket: " + std::string(std::strerror(errno));
        return false;
    }
    struct stat made {};
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        stat(path.c_str(), &made) != 0) {
        *error = "cannot listen on " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    setNonBlocking(fd);
    *listener = {fd, made.st_dev, made.st_ino};
    return true;
}

// Removes the socket at path when it is still the one listener made.
void removeOwnSocket(const std::string& path, const Listener& listener) {
    struct stat now {};
    if (lstat(path.c_str(), &now) == 0 && S_ISSOCK(now.st_mode) && now.st_dev == listener.device &&
        now.st_ino == listener.inode)
        unlink(path.c_str());
}

struct Connection {
    int fd = -1;
    bool control = false;
    std::string device;
    std::uint32_t channel = 0;
    std::vector<std::uint8_t> in;
    std::vector<std::uint8_t> out;
    std::size_t sent = 0;
    std::shared_ptr<OutputStream> stream;  // more output, made as out drains
    bool closeAfterSend = false;

    bool sending() const { return sent < out.size() || stream != nullptr; }
};

// A connection's frames are handled only while less than this much of its replies is unsent: a client
// that does not read its replies stops being read (back-pressure).
constexpr std::size_t kMaxUnsentReplies = 1024 * 1024;
// How long the loop looks for the next request before it sleeps.
constexpr auto kSpinAfterRequest = std::chrono::microseconds(200);
// After accept fails for want of descriptors, the listeners rest this long.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

}  // namespace

using Fingerprint = std::tuple<std::uint64_t, std::size_t, bool, double, std::vector<std::uint32_t>, bool>;

struct Server::Impl {
    SimState& state;
    std::string dir;
    std::string stateFile;
    int wake[2] = {-1, -1};
    std::atomic<bool> stopping{false};
    std::map<std::string, Listener> listeners;  // device name (or ".control") -> its listening socket
    std::chrono::steady_clock::time_point acceptPausedUntil{};
    std::chrono::steady_clock::time_point spinUntil{};  // see pollBriefly
    std::map<int, Connection> connections;
    std::vector<std::uint8_t> chunk = std::vector<std::uint8_t>(kReadChunk);  // the loop's read buffer
    Fingerprint savedFingerprint{};
    std::vector<std::pair<int, std::function<bool()>>> watched;  // further descriptors served in the loop

    Impl(SimState& s, std::string d, std::string f) : state(s), dir(std::move(d)), stateFile(std::move(f)) {}

    // What a saved state must follow: every configuration change and event, a step of the frozen clock,
    // and each whole percent a task moves (so a restart carries on a rebuild about where it was).
    Fingerprint fingerprint() const {
        const Model& model = state.model;
        std::vector<std::uint32_t> percents;
        for (const LogicalDevice& device : model.logicalDevices)
            percents.push_back(static_cast<std::uint32_t>(device.task.progress / 1000.0));
        return {model.generation, model.events.size(), model.clock.frozen,
                model.clock.frozen ? model.clock.seconds : 0.0, std::move(percents),
                state.engine.vanished()};
    }

    bool addListener(const std::string& name, std::string* error) {
        Listener listener;
        if (!listenOn(dir + "/" + name, &listener, error)) return false;
        listeners[name] = listener;
        return true;
    }

    void removeListener(const std::string& name) {
        auto found = listeners.find(name);
        if (found == listeners.end()) return;
        close(found->second.fd);
        removeOwnSocket(dir + "/" + name, found->second);
        listeners.erase(found);
    }

    // Makes the device sockets match the devices the model reports.
    void syncDevices() {
        std::string hostError;
        if (!writeHostFiles(state.model, dir, &hostError))
            std::fprintf(stderr, "rorudo-sim: %s\n", hostError.c_str());
        // A driver that stopped answering leaves only the host's own devices.
        std::set<std::string> wanted =
            state.engine.vanished() ? osDeviceNames(state.model) : deviceNames(state.model);
        std::vector<std::string> gone;
        for (const auto& [name, listener] : listeners)
            if (name != kControlSocketName && wanted.count(name) == 0) gone.push_back(name);
        for (const auto& name : gone) removeListener(name);
        for (const auto& name : wanted) {
            std::string error;
            if (listeners.count(name) == 0 && !addListener(name, &error))
                std::fprintf(stderr, "rorudo-sim: %s\n", error.c_str());
        }
    }

    void saveState() {
        if (stateFile.empty()) return;
        std::string temporary = stateFile + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << modelToJson(state.model).dump(2) << "\n";
            if (!out) {
                std::fprintf(stderr, "rorudo-sim: cannot write %s\n", temporary.c_str());
                return;
            }
        }
        std::error_code failed;
        std::filesystem::rename(temporary, stateFile, failed);
        if (failed) std::fprintf(stderr, "rorudo-sim: cannot replace %s\n", stateFile.c_str());
    }

    void afterRequest() {
        state.engine.takeChanged();
        auto now = fingerprint();
        if (now == savedFingerprint) return;
        savedFingerprint = now;
        syncDevices();
        saveState();
    }

    void accept(const std::string& name, int listener) {
        while (true) {
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                // Out of descriptors the listener stays readable: rest instead of spinning, and go on
                // serving the connections there are.
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                    acceptPausedUntil = std::chrono::steady_clock::now() + kAcceptPause;
                return;
            }
            Connection connection;
            connection.fd = fd;
            connection.control = name == kControlSocketName;
            connection.device = name;
            if (!connection.control) connection.channel = state.engine.openChannel();
            connections[fd] = std::move(connection);
        }
    }

    void drop(int fd) {
        auto found = connections.find(fd);
        if (found == connections.end()) return;
        if (!found->second.control) state.engine.closeChannel(found->second.channel);
        close(fd);
        connections.erase(found);
    }

    // Handles the complete frames in the input while the unsent replies stay below the limit; false when
    // the connection must be dropped.
    bool serveDeviceFrames(Connection& connection) {
        std::size_t used = 0;
        while (connection.out.size() - connection.sent < kMaxUnsentReplies) {
            RequestFrame frame;
            FrameStatus status = firstFrame(connection.in.data() + used, connection.in.size() - used, &frame);
            if (status == FrameStatus::kMalformed) return false;
            if (status == FrameStatus::kIncomplete) break;
            const device_frame::RequestHead& head = frame.head;
            std::vector<std::uint8_t> data(frame.data, frame.data + head.dataLength);
            used += frame.totalSize;
            state.tick();
            TransferReply reply = state.engine.handle(connection.device, connection.channel, head, data);
            if (head.op == device_frame::kOpRead && reply.data.size() > head.length)
                reply.data.resize(head.length);
            if (head.op == device_frame::kOpWrite) reply.data.clear();
            if (head.op == device_frame::kOpControl && reply.data.size() > head.length)
                reply.data.resize(head.length);
            unsigned char replyHead[device_frame::kReplyHeadSize];
            device_frame::encodeReplyHead({reply.error, static_cast<std::uint32_t>(reply.data.size())},
                                          replyHead);
            connection.out.insert(connection.out.end(), replyHead, replyHead + sizeof replyHead);
            connection.out.insert(connection.out.end(), reply.data.begin(), reply.data.end());
            afterRequest();
        }
        connection.in.erase(connection.in.begin(), connection.in.begin() + static_cast<std::ptrdiff_t>(used));
        return true;
    }

    // A control request is one line (control/control_line.h); the answer ends the connection.
    bool serveControl(Connection& connection) {
        auto newline = std::find(connection.in.begin(), connection.in.end(), '\n');
        if (newline == connection.in.end()) return connection.in.size() <= kMaxControlRequest;
        ControlAnswer answer = answerControlLine(
            state, std::string_view(reinterpret_cast<const char*>(connection.in.data()),
                                    static_cast<std::size_t>(newline - connection.in.begin())));
        connection.out.assign(answer.line.begin(), answer.line.end());
        connection.stream = std::move(answer.stream);
        connection.in.clear();
        connection.closeAfterSend = true;
        afterRequest();
        return true;
    }

    // Sends what it can; a drained output is refilled from the stream. False when the connection ends.
    bool writeTo(Connection& connection) {
        while (true) {
            while (connection.sent < connection.out.size()) {
                ssize_t n = ::send(connection.fd, connection.out.data() + connection.sent,
                                   connection.out.size() - connection.sent, MSG_NOSIGNAL);
                if (n < 0) return errno == EAGAIN || errno == EINTR;
                connection.sent += static_cast<std::size_t>(n);
            }
            connection.out.clear();
            connection.sent = 0;
            std::string more;
            if (connection.stream == nullptr || !connection.stream->next(&more)) break;
            connection.out.assign(more.begin(), more.end());
        }
        connection.stream.reset();
        return !connection.closeAfterSend;
    }

    // Serves the input and sends the replies until the socket takes no more or nothing is left to do.
    bool serve(Connection& connection) {
        while (true) {
            if (!(connection.control ? serveControl(connection) : serveDeviceFrames(connection)))
                return false;
            if (!connection.sending()) return true;
            if (!writeTo(connection)) return false;
            if (connection.sending() || connection.control || connection.in.empty()) return true;
        }
    }

    bool readFrom(Connection& connection) {
        ssize_t n = ::read(connection.fd, chunk.data(), chunk.size());
        if (n == 0) return false;
        if (n < 0) return errno == EAGAIN || errno == EINTR;
        connection.in.insert(connection.in.end(), chunk.begin(), chunk.begin() + n);
        return serve(connection);
    }

    // A driver answers in the caller's own time; a simulator that sleeps between requests makes every
    // round trip pay a wake-up, which on a virtual machine costs more than serving the request. So after
    // a request the loop keeps looking for the next one for a moment (yielding the processor meanwhile)
    // before it sleeps: a client's requests come in bursts.
    int pollBriefly(std::vector<pollfd>& polled, int timeout) {
        if (timeout != 0 && std::chrono::steady_clock::now() < spinUntil) {
            while (std::chrono::steady_clock::now() < spinUntil) {
                const int ready = ::poll(polled.data(), polled.size(), 0);
                if (ready != 0) {
                    if (ready > 0) spinUntil = std::chrono::steady_clock::now() + kSpinAfterRequest;
                    return ready;
                }
                sched_yield();
            }
        }
        const int ready = ::poll(polled.data(), polled.size(), timeout);
        if (ready > 0) spinUntil = std::chrono::steady_clock::now() + kSpinAfterRequest;
        return ready;
    }

    void loop() {
        while (!stopping.load()) {
            std::vector<pollfd> polled;
            std::vector<std::string> listenerNames;
            polled.push_back({wake[0], POLLIN, 0});
            int timeout = -1;
            const auto now = std::chrono::steady_clock::now();
            if (now < acceptPausedUntil) {
                timeout = static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(acceptPausedUntil - now).count());
            } else {
                for (const auto& [name, listener] : listeners) {
                    polled.push_back({listener.fd, POLLIN, 0});
                    listenerNames.push_back(name);
                }
            }
            std::size_t firstWatched = polled.size();
            for (const auto& [fd, serve] : watched) polled.push_back({fd, POLLIN, 0});
            std::size_t firstConnection = polled.size();
            for (const auto& [fd, connection] : connections) {
                // A connection with a reply still to send is not read from: that bounds its buffers.
                short events = connection.sending() ? POLLOUT : POLLIN;
                polled.push_back({fd, events, 0});
            }
            int ready = pollBriefly(polled, timeout);
            if (ready < 0) {
                if (errno == EINTR) continue;
                std::perror("rorudo-sim: poll");
                return;
            }
            if (polled[0].revents != 0) {
                char drained[64];
                while (::read(wake[0], drained, sizeof drained) > 0) {
                }
            }
            std::vector<int> unwatched;
            for (std::size_t i = firstWatched; i < firstConnection; ++i) {
                if (polled[i].revents == 0) continue;
                if (!watched[i - firstWatched].second()) unwatched.push_back(polled[i].fd);
                afterRequest();
            }
            for (int fd : unwatched)
                std::erase_if(watched, [fd](const auto& entry) { return entry.first == fd; });
            for (std::size_t i = 1; i < firstWatched; ++i) {
                if (polled[i].revents == 0) continue;
                auto found = listeners.find(listenerNames[i - 1]);
                if (found != listeners.end() && found->second.fd == polled[i].fd)
                    accept(found->first, found->second.fd);
            }
            for (std::size_t i = firstConnection; i < polled.size(); ++i) {
                if (polled[i].revents == 0) continue;
                auto found = connections.find(polled[i].fd);
                if (found == connections.end()) continue;
                Connection& connection = found->second;
                bool keep = true;
                if (polled[i].revents & POLLOUT) {
                    keep = writeTo(connection);
                    // Frames held back while the replies were unsent are served now.
                    if (keep && !connection.sending() && !connection.in.empty()) keep = serve(connection);
                } else if (polled[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    keep = readFrom(connection);
                }
                if (!keep) drop(polled[i].fd);
            }
        }
    }
};

Server::Server(SimState& state, std::string dir, std::string stateFile)
    : impl_(std::make_unique<Impl>(state, std::move(dir), std::move(stateFile))) {
    if (pipe2(impl_->wake, O_CLOEXEC | O_NONBLOCK) != 0) impl_->wake[0] = impl_->wake[1] = -1;
}

Server::~Server() {
    std::vector<int> open;
    for (const auto& [fd, connection] : impl_->connections) open.push_back(fd);
    for (int fd : open) impl_->drop(fd);
    std::vector<std::string> names;
    for (const auto& [name, listener] : impl_->listeners) names.push_back(name);
    for (const auto& name : names) impl_->removeListener(name);
    for (int fd : impl_->wake)
        if (fd >= 0) close(fd);
}

bool Server::listen(std::string* error) {
    if (impl_->wake[0] < 0) {
        *error = "cannot create the wake-up pipe";
        return false;
    }
    std::error_code failed;
    std::filesystem::create_directories(impl_->dir, failed);
    if (failed) {
        *error = "cannot create " + impl_->dir + ": " + failed.message();
        return false;
    }
    // The sockets first: a folder that holds files of someone else's is refused before anything is written.
    if (!impl_->addListener(kControlSocketName, error)) return false;
    for (const auto& name : deviceNames(impl_->state.model))
        if (!impl_->addListener(name, error)) return false;
    if (!writeHostFiles(impl_->state.model, impl_->dir, error)) return false;
    impl_->savedFingerprint = impl_->fingerprint();
    impl_->saveState();
    return true;
}

void Server::run() {
#if defined(__GLIBC__)
    // Every device open is a connection whose buffers (up to a 64 KiB reply) are freed when it is dropped.
    // Left at its default, glibc hands the heap top back to the system at each drop and the next reply
    // faults it in again: a third of the simulator's time per request.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    impl_->loop();
    impl_->state.tick();
    impl_->saveState();
}

void Server::watch(int fd, std::function<bool()> onReadable) {
    impl_->watched.emplace_back(fd, std::move(onReadable));
}

void Server::stop() {
    impl_->stopping.store(true);
    char byte = 1;
    if (impl_->wake[1] >= 0) {
        ssize_t ignored = ::write(impl_->wake[1], &byte, 1);
        (void)ignored;
    }
}

void Server::resume() {
    impl_->stopping.store(false);
}

int Server::wakeDescriptor() const {
    return impl_->wake[1];
}

}  // namespace sim
