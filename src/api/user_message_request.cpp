/*
 * Decodes the driver's user-message reply and runs the read through KX_RunRequest. The plan's send
 * callback makes the read with the caller's sequence number and, on success, decodes straight into
 * the caller's message. An optional again predicate makes the runner poll while no message is
 * present. The decode result lives in a local captured by reference, and it becomes the return
 * value once the run succeeds.
 */
#include "api/user_message_request.h"

#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "config/kx_core.h"

namespace {

constexpr std::uint32_t kWaitBetweenPolls = 1000;  // milliseconds

}  // namespace

std::uint32_t KX_DecodeUserMessage(const unsigned char* reply, std::size_t size, KX_UserMessage* message) {
    // The size check comes before any field is read, so a short reply leaves message untouched.
    if (reply == nullptr || message == nullptr || size < KX_UM_MINIMUM_SIZE) return KX_STS_FAILURE;
    // nextSequence is taken before the presence test, so an empty log still moves the caller's
    // sequence on.
    message->nextSequence = KX_GetU32(reply, KX_UM_NEXT_SEQUENCE);
    if (KX_GetU32(reply, KX_UM_PRESENT) == 0) return KX_STS_NO_USER_MESSAGE;
    message->messageId = KX_GetU16(reply, KX_UM_MESSAGE_ID);
    message->flags = reply[KX_UM_FLAGS];
    message->sequence = KX_GetU32(reply, KX_UM_SEQUENCE);
    for (std::uint32_t i = 0; i < KX_UM_ARGUMENT_COUNT; ++i)
        message->arguments[i] = KX_GetU32(reply, KX_UM_ARGUMENTS + 4 * i);
    return KX_STS_VALID_USER_MESSAGE;
}

std::uint32_t KX_ApiReadUserMessage(const KX_GroupRecord* group, std::uint32_t* sequence, bool wait,
                                    KX_UserMessage* message) {
    if (group == nullptr || sequence == nullptr || message == nullptr) return KX_STS_INVALID_CORE_HANDLE;
    std::uint32_t decoded = KX_STS_FAILURE;
    KX_RequestPlan plan;
    plan.tag = "KX_ApiGetUserMessage";
    plan.size = KX_USER_MESSAGE_REPLY_SIZE;
    plan.callerWord = 0;  // a read request leaves the caller word clear
    plan.attempts = 1;
    // A failed allocation of the reply block is reported with this status for this request.
    plan.noMemoryStatus = KX_STS_SPACE_NOT_ALLOCATED;
    plan.send = [&](KX_Core& core, unsigned char* block) {
        const std::uint32_t status =
            core.KX_ConfigRead(block, KX_USER_MESSAGE_REPLY_SIZE, KX_READ_USER_MESSAGES, *sequence);
        if (status == KX_STS_SUCCESS)
            decoded = KX_DecodeUserMessage(block, KX_USER_MESSAGE_REPLY_SIZE, message);
        return status;
    };
    if (wait) {
        // Polling goes on while the present word is 0, with a pause of kWaitBetweenPolls
        // milliseconds between reads.
        plan.again = [](const unsigned char* block) { return KX_GetU32(block, KX_UM_PRESENT) == 0; };
        plan.pauseMilliseconds = kWaitBetweenPolls;
    }
    const std::uint32_t status = KX_RunRequest(group, plan);
    if (status != KX_STS_SUCCESS) return status;
    *sequence = message->nextSequence;
    return decoded;
}
