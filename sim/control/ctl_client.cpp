/*
 * Implements the client side of the ctl command. It builds a JSON request line from the words,
 * adding the contents of a --file NAME as hex, and sends it over the Unix socket in the device
 * folder. It prints the answer's output on stdout and its error on stderr. For a streamed answer,
 * the remaining bytes are copied to stdout until the server closes the connection.
 */
#include "control/ctl_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "control/control_line.h"
#include "model/model_json.h"
#include "shared/device_frame.h"

namespace sim {
namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "rorudo-sim ctl: %s\n", message.c_str());
    return 1;
}

// Loops over partial sends and EINTR; MSG_NOSIGNAL makes a closed peer an error return instead of
// SIGPIPE, and a zero-byte send also counts as failure.
bool sendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int runCtlClient(const std::string& dir, const std::vector<std::string>& words) {
    nlohmann::json request = {{"words", words}};
    // Every "--file NAME" pair is read, and with several the last one's bytes are sent; the words
    // themselves, --file included, still go to the server.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != "--file") continue;
        const std::string& name = words[i + 1];
        std::error_code failed;
        if (!std::filesystem::is_regular_file(name, failed)) return fail(name + " is not a readable file");
        std::ifstream in(name, std::ios::binary);
        if (!in) return fail("cannot read " + name);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (in.bad()) return fail("cannot read " + name);
        // A file larger than one device frame's data could not be a reply, so it is refused before
        // connecting.
        if (bytes.size() > device_frame::kMaxData) return fail(name + " is larger than a reply can be");
        request["file"] = hexOf(bytes);
    }
    std::string requestLine;
    try {
        // dump throws on words that are not valid UTF-8.
        requestLine = request.dump() + "\n";
    } catch (const nlohmann::json::exception&) {
        return fail("every word must be UTF-8 text");
    }

    std::string path = dir + "/" + kControlSocketName;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The length must stay below sun_path's size so the zeroed address keeps a terminating NUL.
    if (path.size() >= sizeof address.sun_path) return fail("socket path too long: " + path);
    path.copy(address.sun_path, path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::string("socket: ") + std::strerror(errno));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(fd);
        return fail("no simulator serves " + dir + " (" + std::strerror(error) + ")");
    }
    if (!sendAll(fd, requestLine)) {
        close(fd);
        return fail("the simulator closed the control connection");
    }
    // The answer line, then (for a streamed output) the output itself up to the end of the connection.
    std::string received;
    std::size_t lineEnd = std::string::npos;
    char buffer[65536];
    auto readMore = [&]() {
        while (true) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            received.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
    };
    // Reads until a line end has arrived; bytes past it may already belong to the streamed output
    // and are kept.
    while ((lineEnd = received.find('\n')) == std::string::npos)
        if (!readMore()) break;
    if (lineEnd == std::string::npos) {
        close(fd);
        return fail("no answer from the simulator");
    }
    bool ok = false, streamed = false;
    std::string error;
    try {
        const nlohmann::json answer = nlohmann::json::parse(received.substr(0, lineEnd));
        const std::string output = answer.at("output").get<std::string>();
        ok = answer.at("ok").get<bool>();
        error = answer.at("error").get<std::string>();
        streamed = answer.contains("stream") && answer.at("stream").get<bool>();
        // Output is printed only after every field has parsed, so a malformed answer prints
        // nothing.
        std::fwrite(output.data(), 1, output.size(), stdout);
    } catch (const std::exception&) {
        close(fd);
        return fail("no answer from the simulator");
    }
    if (streamed) {
        received.erase(0, lineEnd + 1);
        do {
            std::fwrite(received.data(), 1, received.size(), stdout);
            received.clear();
        } while (readMore());
    }
    close(fd);
    std::fflush(stdout);
    // Output was already printed; a failure then adds the error on stderr and exit status 1.
    if (!ok) return fail(error);
    return 0;
}

}  // namespace sim
