/*
 * Maps between severity numbers, the two-letter codes of event lines and the names reports show,
 * through two tables: codes indexed by number, names by index, where an index is the number minus
 * one.
 */
#include "monitor/severity.h"

#include <array>

namespace {

// Indexed by severity number 0-5.
constexpr std::array<const char*, 6> kCodesByNumber = {"??", "VL", "IN", "WA", "CR", "LG"};

// Indexed by severity index 0-5; the codes a line may carry are the first five.
constexpr std::array<const char*, 6> kNamesByIndex = {"Very Low", "Informational", "Warning",
                                                      "Critical", "Fatal",         "Unknown"};

}  // namespace

const char* severityCode(int severityNumber) {
    if (severityNumber < 0 || severityNumber >= static_cast<int>(kCodesByNumber.size())) return "!!";
    return kCodesByNumber[static_cast<std::size_t>(severityNumber)];
}

int severityIndexFromCode(char first, char second) {
    for (int number = 1; number <= 5; ++number) {
        const char* code = kCodesByNumber[static_cast<std::size_t>(number)];
        if (code[0] == first && code[1] == second) return number - 1;
    }
    return -1;
}

const char* SeverityName(int severityIndex) {
    if (severityIndex < 0 || severityIndex >= static_cast<int>(kNamesByIndex.size())) {
        return kNamesByIndex[kSeverityIndexUnknown];
    }
    return kNamesByIndex[static_cast<std::size_t>(severityIndex)];
}
