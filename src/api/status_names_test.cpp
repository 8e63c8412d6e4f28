/*
 * Checks three things: names are looked up by table index, the stored codes keep their irregular
 * values, and the copy into a caller's buffer stays within its size.
 */
#include "api/status_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "channel/kx_status.h"

namespace {

TEST(StatusNames, LookupGoesByIndex) {
    static const struct {
        std::uint32_t code;
        const char* name;
        std::uint32_t known;
    } cases[] = {
        {1, "KX_STS_SUCCESS", 1},
        {6, "KXTL_STS_INVALID_BUFFER", 1},  // stored code 21, named by its index
        {8, "KX_STS_INVALID_CORE_HANDLE", 1},
        {0, "KX_STS_UNKNOWN", 1},
        {12, "KX_STS_UNKNOWN", 1},
        {13, "KX_STS_UNKNOWN", 1},
        {19, "KX_STS_UNKNOWN", 1},
        {21, "KX_STS_INVALID_BUFFER", 1},
        {38, "KX_STS_INVALID_GENERATION_NUMBER", 1},
        {81, "KX_STS_RESERVED", 1},
        {82, "KX_STS_LAST_ERROR", 1},
        {83, "KX_STS_UNKNOWN", 0},
        {200, "KX_STS_UNKNOWN", 0},
        {0xFFFFFFFFu, "KX_STS_UNKNOWN", 0},
    };
    for (const auto& c : cases) {
        char name[KX_STATUS_NAME_SIZE + 1];
        // Prefilled with 'x' so that a name copied without its terminator would fail the string
        // comparison.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(c.known, KX_StatusName(c.code, name, sizeof name)) << c.code;
        EXPECT_STREQ(c.name, name) << c.code;
        EXPECT_STREQ(c.name, KX_StatusText(c.code)) << c.code;
    }
}

TEST(StatusNames, StoredCodesKeepTheDriversCatalogue) {
    const KX_StatusEntry* table = KX_StatusTable();
    for (std::uint32_t i = 0; i < KX_STATUS_TABLE_LENGTH; ++i) {
        std::uint32_t expected = i;
        // Stored codes equal the index except for a few entries. The unnamed 0 and 13 to 19 and
        // the reserved 81 store 82, entry 6 stores 21, and the last entry stores 83; entry 12
        // keeps 12 despite its unknown name.
        if (i == 0 || (i >= 13 && i <= 19) || i == 81) expected = 82;
        if (i == 6) expected = 21;
        if (i == 82) expected = 83;
        EXPECT_EQ(expected, table[i].code) << i;
    }
    // Every named code of the shared header has its name at its index.
    EXPECT_STREQ("KX_STS_NO_MEMORY_AVAILABLE", table[KX_STS_NO_MEMORY_AVAILABLE].name);
    EXPECT_STREQ("KX_STS_DEVICE_LIST_SPAN_MULTI_CORE", table[KX_STS_DEVICE_LIST_SPAN_MULTI_CORE].name);
}

TEST(StatusNames, CopyIsBoundedByTheDestination) {
    char small[8];
    EXPECT_EQ(1u, KX_StatusName(KX_STS_SUCCESS, small, sizeof small));
    EXPECT_STREQ("KX_STS_", small);
    char untouched = 'q';
    // A size of 0 must leave even the first byte alone.
    EXPECT_EQ(1u, KX_StatusName(KX_STS_SUCCESS, &untouched, 0));
    EXPECT_EQ('q', untouched);
    // Code 500 returns 0 without touching the null destination.
    EXPECT_EQ(0u, KX_StatusName(500, nullptr, 10));
}

}  // namespace
