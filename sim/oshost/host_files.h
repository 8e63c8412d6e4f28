// The host description the tool's POSIX platform layer reads, written into the device folder when the
// simulator starts: host.conf (the system directory, the folder holding its files, the drive letters and
// their types) and, in that folder, drivers/rorudo.sys with a version resource made from the scenario.
#pragma once

#include <string>

#include "model/model.h"

namespace sim {

bool writeHostFiles(const Model& model, const std::string& dir, std::string* error);

}  // namespace sim
