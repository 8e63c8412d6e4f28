// The options for machines and monitoring: "--json", "--metrics FILE", "--health" and "--version". Like
// the log option they may stand anywhere on the command line; the entry point takes them out before the
// command sees its words.
#pragma once

#include <cstdint>

struct MachineOptions {
    bool json = false;                // print a JSON document instead of the text
    const char* metricsFile = nullptr;  // write the metrics to this file
    bool health = false;              // the exit status tells the arrays' health
    bool version = false;             // print the version line and stop
};

// Runs on the argument vector copy (program name included) and its count: removes every option above
// (and the file name after "--metrics"), later words moving down and the freed slots at the end becoming
// null. Returns true on success; false after printing the problem: "--metrics" is the last word, or an
// option is given twice.
[[nodiscard]] bool runMachineOptionStep(std::int32_t& count, const char** words, MachineOptions* options);

// Whether the options go with the command the words name (words[1] the command word): "--metrics" with
// -M -qa or -F, "--health" with -M -q or -M -qa, "--json" with anything but -F. Prints why not and
// returns false.
[[nodiscard]] bool checkMachineOptions(const MachineOptions& options, std::int32_t count,
                                       const char* const* words);
