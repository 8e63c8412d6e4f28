/*
 * Finds the first "-log" or "--log-file" word and opens the log file named by the word after it.
 * It then takes the option and its file name out of the word vector before later steps see the
 * words. A second occurrence is refused after the new log is closed.
 */
#include "cli/log_option.h"

#include <cstring>

#include "frontend/output.h"

namespace {

bool isLogOption(const char* word) {
    return word != nullptr && (std::strcmp(word, "-log") == 0 || std::strcmp(word, "--log-file") == 0);
}

std::int32_t findLogOption(std::int32_t count, const char* const* words) {
    for (std::int32_t i = 0; i < count; ++i) {
        if (isLogOption(words[i])) return i;
    }
    return -1;
}

}  // namespace

bool runLogOptionStep(std::int32_t& count, const char** words) {
    // The search starts at index 0, so the program name is checked as well.
    const std::int32_t at = findLogOption(count, words);
    if (at >= 0) {
        if (at + 1 >= count) {
            print("log option \"%s\" requires log file name argument\n", words[at]);
            return false;
        }
        // openLogFile gets the words before they are removed, so the header it writes shows the
        // full command line, as the test expects.
        if (!openLogFile(words[at + 1], true, count, words)) return false;
        // With count 5 and the option at index 2, word 4 moves to slot 2 and slots 3 and 4 become
        // null.
        for (std::int32_t i = at; i + 2 < count; ++i) words[i] = words[i + 2];
        words[count - 2] = nullptr;
        words[count - 1] = nullptr;
        count -= 2;
    }
    // When no option was found this search simply finds nothing again.
    if (findLogOption(count, words) >= 0) {
        (void)closeLogFile();  // the run ends with status 1 whether or not the log was written whole
        print("multiple ocurrences of the log file option detected\n");
        return false;
    }
    return true;
}
