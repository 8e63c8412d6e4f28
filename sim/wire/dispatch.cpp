/*
 * Builds the write and read handler tables from one handler list by expanding it three times. The
 * first expansion declares every handler, and each of the other two fills one table while the
 * other kind expands to nothing. Lookup is a linear scan in which the first listed duplicate wins,
 * and an unknown code gives null.
 */
#include "wire/request.h"

namespace sim {

#define SIM_WRITE(code, function) HandlerResult function(RequestContext& context);
#define SIM_READ(code, function) HandlerResult function(RequestContext& context);
#include "wire/handlers/handler_list.h"
#undef SIM_WRITE
#undef SIM_READ

namespace {

struct HandlerEntry {
    std::uint32_t code;
    Handler handler;
};

#define SIM_WRITE(code, function) {code, &function},
#define SIM_READ(code, function)
constexpr HandlerEntry kWriteHandlers[] = {
#include "wire/handlers/handler_list.h"
};
#undef SIM_WRITE
#undef SIM_READ

#define SIM_WRITE(code, function)
#define SIM_READ(code, function) {code, &function},
constexpr HandlerEntry kReadHandlers[] = {
#include "wire/handlers/handler_list.h"
};
#undef SIM_WRITE
#undef SIM_READ

template <std::size_t N>
Handler find(const HandlerEntry (&table)[N], std::uint32_t code) {
    for (const auto& entry : table)
        if (entry.code == code) return entry.handler;
    return nullptr;
}

}  // namespace

Handler findWriteHandler(std::uint32_t command) {
    return find(kWriteHandlers, command);
}
Handler findReadHandler(std::uint32_t readCode) {
    return find(kReadHandlers, readCode);
}

}  // namespace sim
