// The Windows devices of the simulated host that the tool's OS device mapping opens: the SCSI ports
// ("Scsi0:" with a plain disk, "Scsi<port>:" with the driver's adapter), the physical drives
// ("physicaldrive<n>": the arrays that are not hidden, in model order, then the plain disk) and the
// volumes ("C:", ...). The socket names are the Windows device names after \\.\, unchanged.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/model.h"
#include "shared/device_frame.h"

namespace sim {

// The device names the host adds to the device folder.
std::set<std::string> osDeviceNames(const Model& model);

// True when device is one of the host's devices; then *error and *reply hold the answer to the device
// control (the host's devices serve no transfers).
bool serveOsDevice(const Model& model, const std::string& device, const device_frame::RequestHead& head,
                   const std::vector<std::uint8_t>& input, std::uint32_t* error,
                   std::vector<std::uint8_t>* reply);

}  // namespace sim
