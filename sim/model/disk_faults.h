// Disk faults by device route, as the control interface injects them. Each advances the generation
// itself. On failure they change nothing, return false and say why in *error.
//   fail:        the disk goes offline, its elements fail; redundant arrays go critical (offline beyond
//                what the level survives) and start a rebuild onto a dedicated or global spare when one
//                has room (model/rebuild.h). Events: drive failed, then the arrays' critical or offline.
//   remove:      the disk is no longer reported and stops being a global spare; its elements fail as not
//                present, with the same array states, rebuilds and events (device disconnected first).
//   insert:      another disk takes the removed disk's slot: same route, make and place, an id and serial
//                number of its own, online, carrying the metadata the kind says (Unknown: a blank disk,
//                shown as new). It is not the old disk: the elements the old disk backed stay broken and
//                name no disk any more, and the old disk leaves every dedicated spare list. Event: a new
//                unknown device inserted for a blank disk, device connected for any other.
//   smart-error: the disk's state becomes SMART error.
#pragma once

#include <cstdint>
#include <string>

#include "model/model.h"

namespace sim {

bool failDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool removeDisk(Model& model, std::uint16_t deviceRoute, std::string* error);
bool insertDisk(Model& model, std::uint16_t deviceRoute, DiskKind kind, std::string* error);
bool smartErrorDisk(Model& model, std::uint16_t deviceRoute, std::string* error);

}  // namespace sim
