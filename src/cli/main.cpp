/*
 * Passes argc and argv to runEntryPoint and returns its result as the exit status.
 */
#include "cli/entry_point.h"

int main(int argc, char** argv) {
    return runEntryPoint(argc, argv);
}
