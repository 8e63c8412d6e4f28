// Disk faults by device route, as the control interface injects them. Each advances the generation
// itself. On failure they change nothing, return false and say why in *error.
//   fail:        the disk goes offline, its elements fail; redundant arrays go critical and start a
//                rebuild onto a dedicated or global spare when one has room.
//   remove:      the disk is no longer reported; its elements fail as not present.
//   insert:      a removed disk is reported again and online; its elements stay failed until rebuilt.
//   smart-error: the disk's state becomes SMART error.
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"

namespace sim {

bool failDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool removeDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool insertDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool smartErrorDisk(Model& model, std::uint16_t deviceRoute, std::string* error);

}  // namespace sim
