// Everything one running simulator holds: the model, the device engine over it, and the clock that
// moves the model's time with real time unless it is frozen. The server, the device files and the control
// verbs all work on it.
#pragma once

#include <chrono>

#include "model/clock.h"
#include "model/model.h"
#include "wire/device_engine.h"

namespace sim {

struct SimState {
    explicit SimState(Model initial) : model(std::move(initial)) {}
    SimState(const SimState&) = delete;
    SimState& operator=(const SimState&) = delete;

    Model model;
    DeviceEngine engine{model};
    std::chrono::steady_clock::time_point lastTick = std::chrono::steady_clock::now();

    // Brings the model's clock up to now (tasks progress and may complete).
    void tick() {
        auto now = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(now - lastTick).count();
        lastTick = now;
        if (!model.clock.frozen) advanceClock(model, elapsed);
    }
};

}  // namespace sim
