// The names of the devices the simulated driver and host offer right now: the configuration device, one
// route device Device<R>_<D> per reported disk, array and SEP, and the host's devices. The device
// sockets and the device files both follow this list.
#pragma once

#include <set>
#include <string>

#include "model/model.h"

namespace sim {

std::set<std::string> deviceNames(const Model& model);

}  // namespace sim
