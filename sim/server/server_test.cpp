// The device server over real sockets, with the tests' raw client of the device framing.
#include "server/server.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

#include "model/model_json.h"
#include "model/scenarios.h"
#include "shared/device_frame.h"
#include "support/process_runner.h"
#include "support/simulator.h"

namespace sim {
namespace {

// Every refusal these tests expect comes back as this one frame error; the cause is then told
// apart by the channel's last status (30, 38 or 24 below).
constexpr std::uint32_t kErrorRefused = device_frame::kErrorGenFailure;

using RawClient = testsupport::DeviceClient;
using Reply = testsupport::DeviceClient::Reply;

// Command 39 (post a message), or another command, stamped with generation.
Reply postMessage(RawClient& client, std::uint32_t channel, std::uint64_t generation, std::uint32_t message,
                  std::uint32_t p1 = 0, std::uint32_t p2 = 0, std::uint32_t command = 39) {
    // The three words are the message and its two parameters, sent on channel and stamped with
    // generation; passing command sends another command with the same layout.
    return client.command(channel, command, generation, {message, p1, p2});
}

// Each test gets a fresh model from the default scenario, a server listening in its own temporary
// folder with no state file, and a thread running it; tests reach it only through its sockets and
// then inspect state_ once their replies have come back.
class ServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Model model;
        std::string error;
        ASSERT_TRUE(modelFromJsonText(defaultScenarioText(), &model, &error)) << error;
        state_ = std::make_unique<SimState>(std::move(model));
        server_ = std::make_unique<Server>(*state_, dir_.path(), "");
        ASSERT_TRUE(server_->listen(&error)) << error;
        // run() blocks until stop(), so it needs its own thread; listen() must have succeeded
        // first, or the sockets the tests connect to do not exist.
        thread_ = std::thread([this] { server_->run(); });
    }
    void TearDown() override {
        // stop() sets the flag and writes to the wake pipe so the poll returns; join then waits
        // for run() to finish its last save. server_ is null when SetUp failed before making it.
        if (server_) server_->stop();
        if (thread_.joinable()) thread_.join();
    }

    // Sends one control request and returns the answer.
    nlohmann::json control(const std::vector<std::string>& words) {
        // The server answers one line per control connection and then closes it, so every request
        // opens a new client.
        RawClient client(dir_.path(), ".control");
        std::string line = nlohmann::json{{"words", words}}.dump() + "\n";
        client.sendAll(line.data(), line.size());
        std::string answer;
        char c;
        while (client.receiveAll(&c, 1)) answer.push_back(c);
        return nlohmann::json::parse(answer);
    }

    // Members are destroyed in reverse order, so the Server goes before state_, which it refers
    // to, and before dir_, the folder its destructor removes sockets from.
    testsupport::TempDir dir_;
    std::unique_ptr<SimState> state_;
    std::unique_ptr<Server> server_;
    std::thread thread_;
};

TEST_F(ServerTest, EveryOpenGetsItsOwnNonZeroChannel) {
    // Each accepted device connection opens its own channel in the engine, so two opens of one
    // device and an open of another must all get different channels.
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
    // Sockets exist only for the names the model reports, so connecting to an unreported disk or a
    // second configuration device fails at connect.
    RawClient missing(dir_.path(), "Device0_99");
    EXPECT_FALSE(missing.connected());
    RawClient second(dir_.path(), "KXConfig1");
    EXPECT_FALSE(second.connected());
}

TEST_F(ServerTest, ConfigurationReplyHasGenerationAndRecords) {
    RawClient client(dir_.path(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    // The server cuts a read reply to the length the request asks for, so getting exactly 65536
    // bytes means the engine produced at least that many.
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

    Reply posted = postMessage(client, channel, generation, 1128, 0, 50);
    ASSERT_TRUE(posted.ok);
    EXPECT_EQ(posted.error, 0u);
    EXPECT_EQ(client.lastStatus(channel), 1u);
    EXPECT_EQ(client.lastStatus(channel), 1u);  // asking for the status is not itself a request
    ASSERT_EQ(state_->model.events.size(), 1u);
    EXPECT_EQ(state_->model.events[0].message, 1128u);
    EXPECT_EQ(state_->model.events[0].parameters[1], 50u);
    EXPECT_EQ(state_->model.generation, generation);  // the event log is not configuration

    // Command 77 is unknown to the engine: the frame is still answered (ok) but refused, and the
    // status records 30.
    Reply unknownCommand = postMessage(client, channel, generation, 0, 0, 0, 77);
    ASSERT_TRUE(unknownCommand.ok);
    EXPECT_EQ(unknownCommand.error, kErrorRefused);
    EXPECT_EQ(client.lastStatus(channel), 30u);

    Reply unknownRead = client.readRequest(channel, 4999, 8192);
    ASSERT_TRUE(unknownRead.ok);
    EXPECT_EQ(unknownRead.error, kErrorRefused);  // the request is taken; its reply read fails
    EXPECT_EQ(client.lastStatus(channel), 30u);

    // A plain read with no request posted before it is refused too, with status 24 rather than the
    // 30 of an unknown request.
    Reply noRequest = client.transfer(device_frame::kOpRead, channel * 512ull, 8192);
    EXPECT_EQ(noRequest.error, kErrorRefused);
    EXPECT_EQ(client.lastStatus(channel), 24u);
}

TEST_F(ServerTest, WritesStampedWithAnotherGenerationAreRefusedWith38) {
    RawClient client(dir_.path(), "KXConfig0");
    std::uint32_t channel = client.channelId();
    std::uint64_t generation = client.generation(channel);
    // Both neighbours of the current generation and zero are refused with status 38, and none of
    // them leaves an event.
    for (std::uint64_t stamp : {generation - 1, generation + 1, std::uint64_t{0}}) {
        Reply refused = postMessage(client, channel, stamp, 1128);
        ASSERT_TRUE(refused.ok);
        EXPECT_EQ(refused.error, kErrorRefused) << stamp;
        EXPECT_EQ(client.lastStatus(channel), 38u) << stamp;
    }
    EXPECT_TRUE(state_->model.events.empty());

    ASSERT_EQ(control({"disk", "remove", "11"})["ok"], true);  // a change moves the generation on
    // After the control change the old stamp is stale; stamping with the freshly read generation
    // is accepted again.
    EXPECT_EQ(postMessage(client, channel, generation, 1128).error, kErrorRefused);
    EXPECT_EQ(client.lastStatus(channel), 38u);
    EXPECT_EQ(postMessage(client, channel, client.generation(channel), 1128).error, 0u);
}

TEST_F(ServerTest, RouteDevicesAcceptRequestsOnAnotherOpensChannel) {
    RawClient config(dir_.path(), "KXConfig0");
    RawClient route(dir_.path(), "Device1_1");
    ASSERT_TRUE(route.connected());
    std::uint32_t channel = config.channelId();
    Reply reply = postMessage(route, channel, 0, 1128);  // route requests carry no generation
    ASSERT_TRUE(reply.ok);
    EXPECT_EQ(reply.error, 0u);
    // A channel that no open holds is answered with the invalid-parameter error, not the generic
    // refusal.
    Reply unknownChannel = postMessage(route, channel + 1000, 0, 1128);
    EXPECT_EQ(unknownChannel.error, device_frame::kErrorInvalidParameter);
}

TEST_F(ServerTest, MalformedOrOversizedFramesDropOnlyTheirConnection) {
    // Each case sends only a request head with one field wrong, at offsets 0, 4, 16 and 24; the
    // server must drop the connection from the head alone, without waiting for any data.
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
        ASSERT_TRUE(bad.sendAll(head, sizeof head)) << c.what;
        char byte;
        // The server closing the connection makes receiveAll fail instead of blocking.
        EXPECT_FALSE(bad.receiveAll(&byte, 1)) << c.what << ": the connection should be closed";
        // Reading the generation through the other connection after each drop shows the loop
        // survived and still serves it.
        EXPECT_NE(healthy.generation(channel), 0u) << c.what << ": the other connection should go on";
    }
}

// While eight clients post, a changer thread toggles disk 11 every 2 ms, so even a correctly
// stamped post can go stale between reading the generation and sending.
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
                // Odd rounds are stale on purpose and must always be refused; even rounds may be
                // accepted, or refused with 38 when the changer moved the generation in between.
                bool deliberatelyStale = round % 2 == 1;
                Reply reply =
                    postMessage(client, channel, deliberatelyStale ? generation - 1 : generation, 2000,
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
                // One client per channel, so the last status read here belongs to this client's
                // post alone.
                if (client.lastStatus(channel) != 38) ++failures;
                if (deliberatelyStale) ++staleRefused;
            }
        });
    }
    for (auto& client : clients) client.join();
    // The changer stops only after every client has finished, so the generation keeps moving for
    // the whole run.
    changing.store(false);
    changer.join();
    EXPECT_EQ(failures.load(), 0);
    // 8 clients times 1000 rounds, halved, gives 4000 deliberately stale posts, each of which must
    // have been refused.
    EXPECT_EQ(staleRefused.load(), kClients * kRounds / 2);
    int recorded = 0;
    // Each accepted post must leave exactly one event with message 2000, and no refused post may
    // leave one.
    for (const Event& event : state_->model.events) recorded += event.message == 2000 ? 1 : 0;
    EXPECT_EQ(recorded, accepted.load());
    EXPECT_GT(accepted.load(), 0);
}

}  // namespace
}  // namespace sim
