/*
 * Keeps the model's change tracking: the generation counter and the event log. The list overload
 * packs up to eight parameters into a zeroed array and hands it to the array overload, which
 * stamps the event.
 */
#include "model/changes.h"

#include <algorithm>
#include <iterator>

namespace sim {

void advanceGeneration(Model& model) {
    ++model.generation;
}

void postEvent(Model& model, std::uint32_t messageId, std::initializer_list<std::uint32_t> parameters) {
    std::uint32_t all[8] = {};
    std::size_t i = 0;
    // Parameters past the eighth are dropped; missing ones stay zero.
    for (std::uint32_t value : parameters)
        if (i < 8) all[i++] = value;
    postEvent(model, messageId, all);
}

void postEvent(Model& model, std::uint32_t messageId, const std::uint32_t (&parameters)[8]) {
    Event event;
    event.sequence = model.nextEventSequence++;
    event.message = messageId;
    std::copy(std::begin(parameters), std::end(parameters), std::begin(event.parameters));
    event.time = model.clock.seconds;
    model.events.push_back(event);
}

}  // namespace sim
