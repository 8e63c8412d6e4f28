/*
 * Refusals here print and return false, so a reader can return one directly, and a level can be
 * chosen only once per command.
 */
#include "arrays/option_words.h"

#include "arrays/create_levels.h"
#include "frontend/output.h"

bool refuseOption(const char* message, const char* word) {
    if (word != nullptr)
        print(message, word);
    else
        print("%s", message);
    return false;
}

bool chooseLevel(std::int32_t level, std::int32_t* chosen) {
    if (*chosen != kLevelNone) return refuseOption("multiple raid levels specified\n");
    *chosen = level;
    return true;
}
