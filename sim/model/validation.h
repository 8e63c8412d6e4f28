// The checks a model passes before the simulator serves it (a scenario, a state file).
#pragma once

#include <string>

#include "model/model.h"

namespace sim {

// Checks what the encoders and the operations rely on: known levels whose counts match the level,
// element counts equal to first count x second count, elements within their disks, members and spares
// that name known disks, unique ids and routes. Returns false and says what is wrong in *error.
bool validateModel(const Model& model, std::string* error);

}  // namespace sim
