/*
 * Checks copyComputerNameOfHost on short names, the first label, the 15-character cut, a small
 * buffer and empty names.
 */
#include "platform/computer_name.h"

#include <gtest/gtest.h>

namespace {

TEST(ComputerName, FirstLabelInUpperCaseAtMostFifteenCharacters) {
    static const struct {
        const char* host;
        std::size_t capacity;
        bool ok;
        const char* name;
    } cases[] = {
        {"vm", 64, true, "VM"},
        {"build-7.example.org", 64, true, "BUILD-7"},
        {"Very-Long-Hostname-abcdefghij.example.org", 64, true, "VERY-LONG-HOSTN"},  // as GetComputerNameA
        {"db01", 3, true, "DB"},
        {".example.org", 64, false, ""},
        {"", 64, false, ""},
    };
    for (const auto& c : cases) {
        // The buffer starts as "-", so a failed copy must be seen to empty it.
        char buffer[64] = "-";
        EXPECT_EQ(c.ok, platform::copyComputerNameOfHost(c.host, buffer, c.capacity)) << c.host;
        EXPECT_STREQ(c.name, buffer) << c.host;
    }
}

}  // namespace
