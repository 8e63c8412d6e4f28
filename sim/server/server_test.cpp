// The device server over real sockets, with a raw client that speaks the device framing.
#include "server/server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "model/model_json.h"
#include "model/scenarios.h"
#include "platform/device_frame.h"
#include "support/process_runner.h"

namespace sim {
namespace {

constexpr std::uint32_t kErrorRefused = device_frame::kErrorGenFailure;

struct Reply {
    bool ok = false;  // false: the connection closed or broke
    std::uint32_t error = 0;
    std::vector<std::uint8_t> data;
};

class RawClient {
  public:
    RawClient(const std::string& dir, const std::string& device) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = dir + "/" + device;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { close(fd_); }
    bool connected() const { return connected_; }

    bool sendBytes(const void* bytes, std::size_t size) {
        auto* p = static_cast<const std::uint8_t*>(bytes);
        while (size > 0) {
            ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool receive(void* bytes, std::size_t size) {
        auto* p = static_cast<std::uint8_t*>(bytes);
        while (size > 0) {
            ssize_t n = recv(fd_, p, size, 0);
            if (n <= 0) return false;
            p += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    Reply transfer(std::uint32_t op, std::uint64_t offset, std::uint32_t length,
                   const std::vector<std::uint8_t>& data = {}) {
        device_frame::RequestHead head;
        head.op = op;
        head.offset = offset;
        head.length = length;
        head.dataLength = static_cast<std::uint32_t>(data.size());
        unsigned char raw[device_frame::kRequestHeadSize];
        device_frame::encodeRequestHead(head, raw);
        Reply reply;
        if (!sendBytes(raw, sizeof raw) || !sendBytes(data.data(), data.size())) return reply;
        unsigned char replyRaw[device_frame::kReplyHeadSize];
        device_frame::ReplyHead replyHead;
        if (!receive(replyRaw, sizeof replyRaw) || !device_frame::decodeReplyHead(replyRaw, &replyHead))
            return reply;
        reply.data.resize(replyHead.dataLength);
        if (!receive(reply.data.data(), reply.data.size())) return reply;
        reply.ok = true;
        reply.error = replyHead.error;
        return reply;
    }

    std::uint32_t channelId() {
        Reply r = transfer(device_frame::kOpRead, 0, 1024);
        return r.ok && r.data.size() == 1024 ? device_frame::getU32(r.data.data()) : 0;
    }

    // A read request (command 1) for code with a u32 parameter, then the read of its reply.
    Reply readRequest(std::uint32_t channel, std::uint32_t code, std::uint32_t length,
                      std::uint32_t parameter = 0) {
        std::vector<std::uint8_t> block(8192, 0);
        device_frame::putU32(&block[0], 1);
        device_frame::putU32(&block[4], channel);
        device_frame::putU32(&block[24], 2);
        device_frame::putU32(&block[28], 1);
        device_frame::putU32(&block[32], code);
        device_frame::putU32(&block[36], parameter);
        Reply written = transfer(device_frame::kOpWrite, channel * 512ull, 8192, block);
        if (!written.ok || written.error != 0) return written;
        return transfer(device_frame::kOpRead, channel * 512ull, length);
    }

    std::uint32_t lastStatus(std::uint32_t channel) {
        Reply r = readRequest(channel, 4118, 8192);
        return r.ok && r.error == 0 ? device_frame::getU32(r.data.data()) : 0;
    }

    std::uint64_t generation(std::uint32_t channel) {
        Reply r = readRequest(channel, 4096, 65536);
        return r.ok && r.error == 0 ? device_frame::getU64(&r.data[52]) : 0;
    }

    // Command 39 (post a message) stamped with generation.
    Reply postMessage(std::uint32_t channel, std::uint64_t generation, std::uint32_t message,
                      std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t command = 39) {
        std::vector<std::uint8_t> block(1024, 0);
        device_frame::putU32(&block[0], command);
        device_frame::putU32(&block[4], channel);
        device_frame::putU64(&block[8], generation);
        device_frame::putU32(&block[16], 1);
        device_frame::putU32(&block[24], 2);
        device_frame::putU32(&block[28], 1);
        device_frame::putU32(&block[32], message);
        device_frame::putU32(&block[36], p1);
        device_frame::putU32(&block[40], p2);
        return transfer(device_frame::kOpWrite, channel * 512ull, 1024, block);
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Model model;
        std::string error;
        ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
        state_ = std::make_unique<SimState>(std::move(model));
        server_ = std::make_unique<Server>(*state_, dir_.path(), "");
        ASSERT_TRUE(server_->listen(&error)) << error;
        thread_ = std::thread([this] { server_->run(); });
    }
    void TearDown() override {
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    // Sends one control request and returns the answer.
    nlohmann::json control(const std::vector<std::string>& words) {
        RawClient client(dir_.path(), ".control");
        std::string line = nlohmann::json{{"words", words}}.dump() + "\n";
        client.sendBytes(line.data(), line.size());
        std::string answer;
        char c;
        while (client.receive(&c, 1)) answer.push_back(c);
        return nlohmann::json::parse(answer);
    }

    testsupport::TempDir dir_;
    std::unique_ptr<SimState> state_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

TEST_F(ServerTest, EveryOpenGetsItsOwnNonZeroChannel) {
    RawClient a(dir_.path(), "KXConfig0"), b(dir_.path(), "KXConfig0"), c(dir_.path(), "Device0_3");
    ASSERT_TRUE(a.connected() && b.connected() && c.connected());
    std::uint32_t ia = a.channelId(), ib = b.channelId(), ic = c.channelId();
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ib, 0u);
    EXPECT_NE(ic, 0u);
    EXPECT_NE(ia, ib);
    EXPECT_NE(ib, ic);
    EXPECT_NE(ia, ic);
    EXPECT_EQ(a.channelId(), ia);  // the same open keeps its channel
}

TEST_F(ServerTest, DevicesThatDoNotExistAreNotServed) {
    RawClient missing(dir_.path(), "Device0_99");
    EXPECT_FALSE(missing.connected());
    RawClient second(dir_.path(), "KXConfig1");
    EXPECT_FALSE(second.connected());
}

TEST_F(ServerTest, ConfigurationReplyHasGenerationAndRecords) {
    RawClient client(dir_.path(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    Reply reply = client.readRequest(channel, 4096, 65536);
    ASSERT_TRUE(reply.ok);
    ASSERT_EQ(reply.error, 0u);
    ASSERT_EQ(reply.data.size(), 65536u);
    EXPECT_EQ(device_frame::getU64(&reply.data[52]), state_->model.generation);
    EXPECT_EQ(device_frame::getU32(&reply.data[512]), 9662u);        // the controller first
    EXPECT_EQ(device_frame::getU32(&reply.data[512 + 128]), 9660u);  // then the Core device
    EXPECT_EQ(device_frame::getU32(&reply.data[512 + 128 + 36]), 0x1201u);
    EXPECT_EQ(client.lastStatus(channel), 1u);

    Reply previous = client.readRequest(channel, 4096, 65536, 1);
    ASSERT_TRUE(previous.ok);
    EXPECT_EQ(device_frame::getU32(&previous.data[512 + 128 + 128]), 9660u);  // 128-byte disk records
}

TEST_F(ServerTest, StatusReadGivesTheLastRequestsStatus) {
    RawClient client(dir_.path(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    std::uint64_t generation = client.generation(channel);

    Reply posted = client.postMessage(channel, generation, 1128, 0, 50);
    ASSERT_TRUE(posted.ok);
    EXPECT_EQ(posted.error, 0u);
    EXPECT_EQ(client.lastStatus(channel), 1u);
    EXPECT_EQ(client.lastStatus(channel), 1u);  // asking for the status is not itself a request
    ASSERT_EQ(state_->model.events.size(), 1u);
    EXPECT_EQ(state_->model.events[0].message, 1128u);
    EXPECT_EQ(state_->model.events[0].parameters[1], 50u);
    EXPECT_EQ(state_->model.generation, generation);  // the event log is not configuration

    Reply unknownCommand = client.postMessage(channel, generation, 0, 0, 0, 77);
    ASSERT_TRUE(unknownCommand.ok);
    EXPECT_EQ(unknownCommand.error, kErrorRefused);
    EXPECT_EQ(client.lastStatus(channel), 30u);

    Reply unknownRead = client.readRequest(channel, 4999, 8192);
    ASSERT_TRUE(unknownRead.ok);
    EXPECT_EQ(unknownRead.error, kErrorRefused);  // the request is taken; its reply read fails
    EXPECT_EQ(client.lastStatus(channel), 30u);

    Reply noRequest = client.transfer(device_frame::kOpRead, channel * 512ull, 8192);
    EXPECT_EQ(noRequest.error, kErrorRefused);
    EXPECT_EQ(client.lastStatus(channel), 24u);
}

TEST_F(ServerTest, WritesStampedWithAnotherGenerationAreRefusedWith38) {
    RawClient client(dir_.path(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    std::uint64_t generation = client.generation(channel);
    for (std::uint64_t stamp : {generation - 1, generation + 1, std::uint64_t{0}}) {
        Reply refused = client.postMessage(channel, stamp, 1128);
        ASSERT_TRUE(refused.ok);
        EXPECT_EQ(refused.error, kErrorRefused) << stamp;
        EXPECT_EQ(client.lastStatus(channel), 38u) << stamp;
    }
    EXPECT_TRUE(state_->model.events.empty());

    ASSERT_EQ(control({"disk", "remove", "11"})["ok"], true);  // a change moves the generation on
    EXPECT_EQ(client.postMessage(channel, generation, 1128).error, kErrorRefused);
    EXPECT_EQ(client.lastStatus(channel), 38u);
    EXPECT_EQ(client.postMessage(channel, client.generation(channel), 1128).error, 0u);
}

TEST_F(ServerTest, RouteDevicesAcceptRequestsOnAnotherOpensChannel) {
    RawClient config(dir_.path(), "KXConfig0");
    RawClient route(dir_.path(), "Device1_1");
    ASSERT_TRUE(route.connected());
    std::uint32_t channel = config.channelId();
    Reply reply = route.postMessage(channel, 0, 1128);  // route requests carry no generation
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.error, 0u);
    Reply unknownChannel = route.postMessage(channel + 1000, 0, 1128);
    EXPECT_EQ(unknownChannel.error, device_frame::kErrorInvalidParameter);
}

TEST_F(ServerTest, MalformedOrOversizedFramesDropOnlyTheirConnection) {
    struct Case {
        const char* what;
        std::uint32_t magic, op, length, dataLength;
    } cases[] = {
        {"bad magic", 0x12345678, device_frame::kOpRead, 16, 0},
        {"unknown op", device_frame::kRequestMagic, 9, 16, 0},
        {"oversized write", device_frame::kRequestMagic, device_frame::kOpWrite, device_frame::kMaxData + 1,
         device_frame::kMaxData + 1},
        {"read with data", device_frame::kRequestMagic, device_frame::kOpRead, 16, 4},
    };
    RawClient healthy(dir_.path(), "KXConfig0");
    std::uint32_t channel = healthy.channelId();
    for (const auto& c : cases) {
        RawClient bad(dir_.path(), "KXConfig0");
        unsigned char head[device_frame::kRequestHeadSize] = {};
        device_frame::putU32(head + 0, c.magic);
        device_frame::putU32(head + 4, c.op);
        device_frame::putU32(head + 16, c.length);
        device_frame::putU32(head + 24, c.dataLength);
        ASSERT_TRUE(bad.sendBytes(head, sizeof head)) << c.what;
        char byte;
        EXPECT_FALSE(bad.receive(&byte, 1)) << c.what << ": the connection should be closed";
        EXPECT_NE(healthy.generation(channel), 0u) << c.what << ": the other connection should go on";
    }
}

TEST_F(ServerTest, EightClientsAtOnceAreAllServedAndStaleWritesRefused) {
    constexpr int kClients = 8, kRounds = 1000;
    std::atomic<bool> changing{true};
    std::atomic<int> failures{0}, accepted{0}, staleRefused{0};
    std::thread changer([&] {  // keeps moving the generation on while the clients work
        bool removed = false;
        while (changing.load()) {
            control({"disk", removed ? "insert" : "remove", "11"});
            removed = !removed;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::vector<std::thread> clients;
    for (int id = 0; id < kClients; ++id) {
        clients.emplace_back([&, id] {
            RawClient client(dir_.path(), "KXConfig0");
            std::uint32_t channel = client.channelId();
            for (int round = 0; round < kRounds; ++round) {
                std::uint64_t generation = client.generation(channel);
                if (generation == 0) {
                    ++failures;
                    return;
                }
                bool deliberatelyStale = round % 2 == 1;
                Reply reply =
                    client.postMessage(channel, deliberatelyStale ? generation - 1 : generation, 2000,
                                       static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(round));
                if (!reply.ok) {
                    ++failures;
                    return;
                }
                if (reply.error == 0) {
                    if (deliberatelyStale) ++failures;
                    ++accepted;
                    continue;
                }
                if (client.lastStatus(channel) != 38) ++failures;
                if (deliberatelyStale) ++staleRefused;
            }
        });
    }
    for (auto& client : clients) client.join();
    changing.store(false);
    changer.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(staleRefused.load(), kClients * kRounds / 2);
    int recorded = 0;
    for (const Event& event : state_->model.events) recorded += event.message == 2000 ? 1 : 0;
    EXPECT_EQ(recorded, accepted.load());
    EXPECT_GT(accepted.load(), 0);
}

}  // namespace
}  // namespace sim
