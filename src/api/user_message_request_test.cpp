#include "api/user_message_request.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "api/stale_driver_test.h"

namespace {

using scripted::Bytes;
using scripted::groupOne;
using scripted::isReadRequest;
using scripted::ScriptedDriver;
using scripted::Transfer;

constexpr std::uint32_t kChannel = 3;

// A reply of read code 4098; message 0 means none is present.
Bytes messageReply(std::uint32_t next, std::uint32_t messageId = 0) {
    Bytes reply(KX_USER_MESSAGE_REPLY_SIZE, 0);
    KX_PutU32(reply.data(), KX_UM_NEXT_SEQUENCE, next);
    if (messageId != 0) {
        KX_PutU32(reply.data(), KX_UM_PRESENT, 1);
        KX_PutU16(reply.data(), KX_UM_MESSAGE_ID, static_cast<std::uint16_t>(messageId));
        reply[KX_UM_FLAGS] = 0x0c;
        KX_PutU32(reply.data(), KX_UM_SEQUENCE, next - 1);
        for (std::uint32_t i = 0; i < KX_UM_ARGUMENT_COUNT; ++i)
            KX_PutU32(reply.data(), KX_UM_ARGUMENTS + 4 * i, 100 + i);
    }
    return reply;
}

// A driver that answers the configuration read and the status read, and the event reads with replies in
// turn (the last one again when they run out); a refusal makes every event read fail with that status.
ScriptedDriver::Script eventDriver(std::vector<Bytes> replies, std::uint32_t refusal = KX_STS_SUCCESS) {
    auto next = std::make_shared<std::size_t>(0);
    return [=](const Transfer& t, const std::vector<Transfer>& before) -> ScriptedDriver::Answer {
        if (!t.isRead) return {0, {}};
        if (isReadRequest(before.back(), KX_READ_CONFIG)) {
            ReplyFixture reply;
            reply.generation(101);
            return {0, Bytes(reply.data(), reply.data() + ReplyFixture::kSize)};
        }
        if (isReadRequest(before.back(), KX_READ_USER_MESSAGES)) {
            if (refusal != KX_STS_SUCCESS) return {scripted::kErrorGenFailure, {}};
            const Bytes& reply = replies[*next < replies.size() ? *next : replies.size() - 1];
            ++*next;
            return {0, reply};
        }
        Bytes status(t.length, 0);
        KX_PutU32(status.data(), 0, refusal);
        return {0, status};
    };
}

std::vector<Transfer> eventReads(ScriptedDriver& driver) {
    std::vector<Transfer> reads;
    for (const Transfer& t : driver.transfers())
        if (isReadRequest(t, KX_READ_USER_MESSAGES)) reads.push_back(t);
    return reads;
}

std::size_t configurationReads(ScriptedDriver& driver) {
    std::size_t count = 0;
    for (const Transfer& t : driver.transfers()) count += isReadRequest(t, KX_READ_CONFIG);
    return count;
}

TEST(UserMessageRequest, ReadsOneMessageAndMovesTheSequenceOn) {
    ScriptedDriver driver(kChannel, eventDriver({messageReply(13, 1015)}));
    const KX_GroupRecord group = groupOne();
    std::uint32_t sequence = 12;
    KX_UserMessage message;
    EXPECT_EQ(KX_STS_VALID_USER_MESSAGE, KX_ApiReadUserMessage(&group, &sequence, false, &message));
    EXPECT_EQ(13u, sequence);
    EXPECT_EQ(1015u, message.messageId);
    EXPECT_EQ(0x0cu, message.flags);
    EXPECT_EQ(12u, message.sequence);
    for (std::uint32_t i = 0; i < KX_UM_ARGUMENT_COUNT; ++i) EXPECT_EQ(100 + i, message.arguments[i]) << i;

    // The read request: 8,192 bytes at the channel, read code 4098 with the sequence number, no caller word.
    const auto reads = eventReads(driver);
    ASSERT_EQ(1u, reads.size());
    EXPECT_EQ(KX_USER_MESSAGE_REPLY_SIZE, reads[0].length);
    EXPECT_EQ(kChannel * 512u, reads[0].offset);
    EXPECT_EQ(12u, KX_GetU32(reads[0].data.data(), KX_REQ_READ_PARAMETER));
    EXPECT_EQ(0u, KX_GetU32(reads[0].data.data(), KX_REQ_CALLER_WORD));
    EXPECT_EQ(101u, KX_GetU64(reads[0].data.data(), KX_REQ_GENERATION));
}

TEST(UserMessageRequest, WithoutWaitingAnEmptyLogStillMovesTheSequenceOn) {
    ScriptedDriver driver(kChannel, eventDriver({messageReply(40)}));
    const KX_GroupRecord group = groupOne();
    std::uint32_t sequence = 7;
    KX_UserMessage message;
    EXPECT_EQ(KX_STS_NO_USER_MESSAGE, KX_ApiReadUserMessage(&group, &sequence, false, &message));
    EXPECT_EQ(40u, sequence);
    EXPECT_EQ(1u, eventReads(driver).size());
}

// Waiting polls with the same channel: one open and one configuration read, the event read repeated with
// the same sequence number until a message comes.
TEST(UserMessageRequest, WaitingPollsOnTheSameChannel) {
    ScriptedDriver driver(kChannel, eventDriver({messageReply(5), messageReply(6, 1024)}));
    const KX_GroupRecord group = groupOne();
    std::uint32_t sequence = 5;
    KX_UserMessage message;
    EXPECT_EQ(KX_STS_VALID_USER_MESSAGE, KX_ApiReadUserMessage(&group, &sequence, true, &message));
    EXPECT_EQ(1024u, message.messageId);
    EXPECT_EQ(6u, sequence);
    const auto reads = eventReads(driver);
    ASSERT_EQ(2u, reads.size());
    for (const Transfer& read : reads) EXPECT_EQ(5u, KX_GetU32(read.data.data(), KX_REQ_READ_PARAMETER));
    EXPECT_EQ(1u, driver.opens());
    EXPECT_EQ(1u, configurationReads(driver));
}

// A refused read gives the driver's status, also a stale generation, which is not resent: the sequence
// number stays.
TEST(UserMessageRequest, ARefusedReadIsNotResent) {
    ScriptedDriver driver(kChannel, eventDriver({}, KX_STS_INVALID_GENERATION_NUMBER));
    const KX_GroupRecord group = groupOne();
    std::uint32_t sequence = 9;
    KX_UserMessage message;
    EXPECT_EQ(KX_STS_INVALID_GENERATION_NUMBER, KX_ApiReadUserMessage(&group, &sequence, true, &message));
    EXPECT_EQ(9u, sequence);
    EXPECT_EQ(1u, eventReads(driver).size());
    EXPECT_EQ(1u, driver.opens());
}

TEST(UserMessageRequest, MissingGroupAndAllocationFailure) {
    std::uint32_t sequence = 0;
    KX_UserMessage message;
    EXPECT_EQ(KX_STS_INVALID_CORE_HANDLE, KX_ApiReadUserMessage(nullptr, &sequence, false, &message));

    // With the allocation table full the reply block cannot be had: the event read says so with its own
    // status, before the device is opened.
    ScriptedDriver driver(kChannel, eventDriver({messageReply(1)}));
    const KX_GroupRecord group = groupOne();
    std::vector<void*> blocks;
    for (void* block = KXTL_Alloc(1, "filler"); block != nullptr; block = KXTL_Alloc(1, "filler"))
        blocks.push_back(block);
    EXPECT_EQ(KX_STS_SPACE_NOT_ALLOCATED, KX_ApiReadUserMessage(&group, &sequence, false, &message));
    for (void* block : blocks) KXTL_Free(block);
    EXPECT_EQ(0u, driver.opens());
}

TEST(UserMessageRequest, DecoderChecksTheReplyLength) {
    const Bytes reply = messageReply(3, 1013);
    KX_UserMessage message;
    EXPECT_EQ(KX_STS_FAILURE, KX_DecodeUserMessage(reply.data(), KX_UM_MINIMUM_SIZE - 1, &message));
    EXPECT_EQ(0u, message.nextSequence);
    EXPECT_EQ(KX_STS_VALID_USER_MESSAGE, KX_DecodeUserMessage(reply.data(), KX_UM_MINIMUM_SIZE, &message));
    EXPECT_EQ(107u, message.arguments[7]);
}

}  // namespace
