// Read code 4096: the configuration. Parameter 0 asks for the current configuration; any other value
// selects the previous configuration, whose disk records are 128 bytes long.
#include "bytes/le.h"
#include "wire/config_records.h"
#include "wire/request.h"

namespace sim {

HandlerResult readConfiguration(RequestContext& context) {
    std::uint32_t selector = le::get32(context.block, kReadParameter);
    return {status::kSuccess,
            encodeConfigReply(context.model, selector == 0 ? Layout::Current : Layout::Previous)};
}

}  // namespace sim
