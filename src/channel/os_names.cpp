#include "channel/os_names.h"

// The mapping of arrays to volumes does not exist yet, so no array has an operating-system name and the
// configuration text shows "NONE". No command asks for names yet: the snapshot loads without them.
bool KX_OsNameOfArray(std::uint32_t /*group*/, std::uint32_t /*deviceRoute*/, char* /*out*/,
                      std::uint32_t /*capacity*/) {
    return false;
}
