#include "control/ctl_client.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "model/model_json.h"
#include "platform/device_frame.h"
#include "server/server.h"

namespace sim {
namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "rorudo-sim ctl: %s\n", message.c_str());
    return 1;
}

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
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] != "--file") continue;
        std::ifstream in(words[i + 1], std::ios::binary);
        if (!in) return fail("cannot read " + words[i + 1]);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        if (bytes.size() > device_frame::kMaxData)
            return fail(words[i + 1] + " is larger than a reply can be");
        request["file"] = hexOf(bytes);
    }

    std::string path = dir + "/" + kControlSocketName;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return fail("socket path too long: " + path);
    path.copy(address.sun_path, path.size());
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::string("socket: ") + std::strerror(errno));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int error = errno;
        close(fd);
        return fail("no simulator serves " + dir + " (" + std::strerror(error) + ")");
    }
    std::string answerText;
    if (!sendAll(fd, request.dump() + "\n")) {
        close(fd);
        return fail("the simulator closed the control connection");
    }
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        answerText.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    try {
        auto answer = nlohmann::json::parse(answerText);
        std::string output = answer.at("output").get<std::string>();
        std::fwrite(output.data(), 1, output.size(), stdout);
        std::fflush(stdout);
        if (!answer.at("ok").get<bool>()) return fail(answer.at("error").get<std::string>());
        return 0;
    } catch (const std::exception&) {
        return fail("no answer from the simulator");
    }
}

}  // namespace sim
