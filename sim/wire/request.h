// What a request handler sees and returns. A handler serves one command code (a write) or one read
// code (a read request) and is listed once in wire/handlers/handler_list.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/model.h"

namespace sim {

// Request block layout shared by every request.
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kHeaderCommand = 0;
inline constexpr std::size_t kHeaderChannel = 4;
inline constexpr std::size_t kHeaderGeneration = 8;
inline constexpr std::size_t kHeaderCallerWord = 16;
inline constexpr std::size_t kReadCode = 32;
inline constexpr std::size_t kReadParameter = 36;
inline constexpr std::uint32_t kCommandRead = 1;
inline constexpr std::size_t kMaxRequestSize = 8192;

// Driver statuses the simulator answers with.
namespace status {
inline constexpr std::uint32_t kSuccess = 1;
inline constexpr std::uint32_t kInvalidBuffer = 21;
inline constexpr std::uint32_t kNoReadCommandFound = 24;
inline constexpr std::uint32_t kNotImplemented = 30;
inline constexpr std::uint32_t kInvalidGeneration = 38;
}  // namespace status

struct RequestContext {
    Model& model;
    const std::string& device;               // the device the request arrived on: "KXConfig0", "Device0_3"
    const std::vector<std::uint8_t>& block;  // the whole request block as written
    std::uint32_t code;                      // the command code, or the read code of a read request
};

struct HandlerResult {
    std::uint32_t status = status::kSuccess;
    std::vector<std::uint8_t> reply;  // read requests: the reply block (sized by the handler)
};

using Handler = HandlerResult (*)(RequestContext& context);

// The handler for a command code or a read code, or nullptr when the driver does not serve it.
Handler findWriteHandler(std::uint32_t command);
Handler findReadHandler(std::uint32_t readCode);

}  // namespace sim
