// The top-level commands: the first word after the program name picks one of them.
#pragma once

#include <cstdint>

#include "frontend/option_table.h"

enum TopLevelCommand : std::int32_t {
    kCommandManage = 1,
    kCommandCreate = 2,
    kCommandDelete = 3,
    kCommandTransform = 4,
    kCommandSplit = 5,
    kCommandFollow = 6,
    kCommandCopy = 7,  // listed, but has no handler: reported as an unknown command
    kCommandCreateCopy = 8,
    kCommandLogFile = 9,  // a log option that reaches dispatch is an unknown command
    kCommandHelp = 10,
};

inline constexpr std::int32_t kTopLevelNotFound = 48;

extern const OptionTable kTopLevelTable;
