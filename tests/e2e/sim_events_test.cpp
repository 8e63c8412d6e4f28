// rorudo-sim's side of the event log, through a raw device client: read code 4098 answers the first event
// at or after the asked sequence number, with its flags and arguments, or no event and the log's next
// number; `ctl event` raises any message, and a failed disk adds the events a driver would add;
// `ctl event-read` makes the read refuse or answer without moving the next number on.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/simulator.h"

namespace {

std::uint32_t u32(const std::vector<std::uint8_t>& data, std::size_t at) {
    return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
           static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

TEST(SimEvents, ReadCode4098WalksTheLogBySequenceNumber) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_EQ(sim.ctl({"event", "1052", "0xdeadbeef", "7", "flags=0x5a"}).exitStatus, 0);
    ASSERT_EQ(sim.ctl({"disk", "fail", "3"}).exitStatus, 0);
    EXPECT_NE(sim.ctl({"event", "1015", "1", "flags=0x100"}).exitStatus, 0);  // not a flags byte

    testsupport::DeviceClient client(sim.dir(), "KXConfig0");
    ASSERT_TRUE(client.connected());
    const std::uint32_t channel = client.channelId();
    ASSERT_NE(channel, 0u);

    auto first = client.readRequest(channel, 4098, 8192, 0);
    ASSERT_TRUE(first.ok);
    ASSERT_EQ(first.error, 0u);
    EXPECT_EQ(u32(first.data, 8), 1u);
    EXPECT_EQ(u32(first.data, 12), 2u);
    EXPECT_EQ(first.data[512] | first.data[513] << 8, 1052);
    EXPECT_EQ(first.data[515], 0x5a);
    EXPECT_EQ(u32(first.data, 516), 1u);
    EXPECT_EQ(u32(first.data, 520), 0xdeadbeefu);
    EXPECT_EQ(u32(first.data, 524), 7u);

    // The failed disk: drive failed (controller, channel), then its array goes critical and rebuilds.
    const std::uint32_t expected[] = {1013, 1015, 1139};
    std::uint32_t sequence = 2;
    for (std::uint32_t id : expected) {
        auto reply = client.readRequest(channel, 4098, 8192, sequence);
        ASSERT_TRUE(reply.ok);
        EXPECT_EQ(u32(reply.data, 8), 1u);
        EXPECT_EQ(static_cast<std::uint32_t>(reply.data[512] | reply.data[513] << 8), id);
        sequence = u32(reply.data, 12);
    }
    auto none = client.readRequest(channel, 4098, 8192, sequence);
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(u32(none.data, 8), 0u);
    EXPECT_EQ(u32(none.data, 12), sequence);
    auto beyond = client.readRequest(channel, 4098, 8192, 1000);
    EXPECT_EQ(u32(beyond.data, 8), 0u);
    EXPECT_EQ(u32(beyond.data, 12), sequence);
}

TEST(SimEvents, EventReadCanStopAndGetStuck) {
    testsupport::Simulator sim(testsupport::defaultSimulatorOptions());
    ASSERT_TRUE(sim.ready()) << sim.startError();
    ASSERT_EQ(sim.ctl({"event", "1015", "3"}).exitStatus, 0);
    ASSERT_EQ(sim.ctl({"event", "1016", "2"}).exitStatus, 0);
    testsupport::DeviceClient client(sim.dir(), "KXConfig0");
    const std::uint32_t channel = client.channelId();
    ASSERT_NE(channel, 0u);

    ASSERT_EQ(sim.ctl({"event-read", "stuck"}).exitStatus, 0);
    for (int i = 0; i < 2; ++i) {
        auto stuck = client.readRequest(channel, 4098, 8192, 2);
        ASSERT_TRUE(stuck.ok);
        EXPECT_EQ(u32(stuck.data, 8), 1u);
        EXPECT_EQ(u32(stuck.data, 516), 2u);
        EXPECT_EQ(u32(stuck.data, 12), 2u);  // the next number is the one asked for
    }

    ASSERT_EQ(sim.ctl({"event-read", "stop"}).exitStatus, 0);
    auto refused = client.readRequest(channel, 4098, 8192, 1);
    ASSERT_TRUE(refused.ok);
    EXPECT_EQ(refused.error, 31u);
    EXPECT_EQ(client.lastStatus(channel), 59u);

    ASSERT_EQ(sim.ctl({"event-read", "answer"}).exitStatus, 0);
    auto answered = client.readRequest(channel, 4098, 8192, 1);
    ASSERT_TRUE(answered.ok);
    EXPECT_EQ(answered.error, 0u);
    EXPECT_EQ(u32(answered.data, 12), 2u);

    EXPECT_NE(sim.ctl({"event-read", "sometimes"}).exitStatus, 0);
}

}  // namespace
