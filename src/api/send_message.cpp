/*
 * Builds a fixed 1,024-byte request with command 39 that carries a message number and eight
 * parameters. KX_RunRequest then sends it to the group's channel in up to three attempts, with the
 * caller word at offset 16.
 */
#include "api/send_message.h"

#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"

namespace {

constexpr std::uint32_t kMessageNumber = 32;
constexpr std::uint32_t kFirstParameter = 36;  // p1 .. p8 follow as u32

}  // namespace

std::uint32_t KX_ApiSendMessage(const KX_GroupRecord* group, std::uint32_t message, std::uint32_t p1,
                                std::uint32_t p2, std::uint32_t p3, std::uint32_t p4, std::uint32_t p5,
                                std::uint32_t p6, std::uint32_t p7, std::uint32_t p8,
                                std::uint32_t callerWord) {
    const std::uint32_t parameters[8] = {p1, p2, p3, p4, p5, p6, p7, p8};
    KX_RequestPlan plan;
    plan.tag = "KX_ApiSendMessage";
    plan.size = KX_FIXED_REQUEST_SIZE;
    plan.command = KX_CMD_SEND_MESSAGE;
    plan.callerWord = callerWord;
    // Fill runs once before the attempts, so every resend carries the same words. The by-reference
    // capture holds because KX_RunRequest finishes before this function returns.
    plan.fill = [&](unsigned char* block) {
        KX_PutU32(block, kMessageNumber, message);
        for (std::uint32_t i = 0; i < 8; ++i) KX_PutU32(block, kFirstParameter + 4 * i, parameters[i]);
        return KX_STS_SUCCESS;
    };
    return KX_RunRequest(group, plan);
}
