// The scripted driver of the request tests: one that moves its generation on with every configuration
// read and refuses the first command writes as stale, and the helpers that pick the tool's writes out of
// what it received.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "channel/group_record.h"
#include "channel/kx_status.h"
#include "channel/kxtl.h"
#include "channel/le_bytes.h"
#include "config/kx_core.h"
#include "config/reply_fixture_test.h"
#include "config/scripted_driver_test.h"

namespace scripted {

// The transfer error of a request the driver refuses; its status read says why.
inline constexpr std::uint32_t kErrorGenFailure = 31;

// A request block: a write of at least the header and one word whose command word is command.
inline bool isWriteOf(const Transfer& t, std::uint32_t command) {
    return !t.isRead && t.data.size() >= 40 && KX_GetU32(t.data.data(), 0) == command;
}

inline bool isReadRequest(const Transfer& t, std::uint32_t code) {
    return isWriteOf(t, 1) && KX_GetU32(t.data.data(), 32) == code;
}

// The request blocks of one command, in order.
inline std::vector<Transfer> commandWrites(ScriptedDriver& driver, std::uint32_t command) {
    std::vector<Transfer> writes;
    for (const Transfer& t : driver.transfers())
        if (isWriteOf(t, command)) writes.push_back(t);
    return writes;
}

// Every request block but the read requests (command 1), in order.
inline std::vector<Transfer> commandWrites(ScriptedDriver& driver) {
    std::vector<Transfer> writes;
    for (const Transfer& t : driver.transfers())
        if (!t.isRead && t.data.size() >= 40 && !isWriteOf(t, 1)) writes.push_back(t);
    return writes;
}

struct StaleDriver {
    int stale = 0;                          // command writes refused with 38 before the first accepted one
    std::uint32_t status = KX_STS_SUCCESS;  // the answer to the others
    std::uint64_t generation = 100;         // the first configuration read answers generation + 1
    bool controller = false;                // the configuration holds one controller (serial 0xABCDEF)
};

// The script of a driver as options say; read requests are always accepted.
inline ScriptedDriver::Script staleDriver(const StaleDriver& options) {
    auto refusals = std::make_shared<int>(options.stale);
    auto generation = std::make_shared<std::uint64_t>(options.generation);
    auto last = std::make_shared<std::uint32_t>(KX_STS_SUCCESS);
    return [=](const Transfer& t, const std::vector<Transfer>& before) -> ScriptedDriver::Answer {
        if (!t.isRead) {
            if (isWriteOf(t, 1)) return {0, {}};
            if (*refusals > 0) {
                --*refusals;
                *last = KX_STS_INVALID_GENERATION_NUMBER;
                return {kErrorGenFailure, {}};
            }
            *last = options.status;
            return {options.status == KX_STS_SUCCESS ? 0u : kErrorGenFailure, {}};
        }
        if (isReadRequest(before.back(), KX_READ_CONFIG)) {
            ReplyFixture reply;
            if (options.controller) reply.controller(77, 0);
            reply.generation(++*generation);
            return {0, Bytes(reply.data(), reply.data() + ReplyFixture::kSize)};
        }
        Bytes answer(t.length, 0);
        KX_PutU32(answer.data(), 0, *last);
        return {0, answer};
    };
}

// The group record of the tests' one controller group.
inline KX_GroupRecord groupOne() {
    KX_GroupRecord group;
    KX_MakeGroupRecord(&group, 1, ".", "Core1");
    return group;
}

}  // namespace scripted
