/*
 * Checks KX_NumberAfter against a table of names and prefixes, and KX_CoreNumber at the
 * 80-character bound and on group and route names. It also checks the group record's byte image
 * and how long or unterminated texts are cut.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/core_number.h"
#include "channel/group_record.h"

namespace {

TEST(CoreNumber, NumberAfterPrefix) {
    // Rows cover case folding in both name and prefix, digits ending at a letter, a first match
    // with no digit that hides a later one, and the largest 32-bit value.
    static const struct {
        const char* name;
        const char* prefix;
        std::uint32_t number;
    } cases[] = {
        {"//./Core1/Route0/Device3", "Core", 1},
        {"//./CORE1/Route0/Device3", "Core", 1},
        {"//./core12abc/Route0", "Core", 12},
        {"//./disk3", "Core", 0},
        {"//./Corex/Core2", "Core", 0},  // only the first occurrence counts
        {"//./Core1/Route0/Device3", "Device", 3},
        {"//./Core1/Route7/Device3", "route", 7},
        {"Core", "Core", 0},
        {"", "Core", 0},
        {"Core5", "", 0},
        {"Core4294967295", "Core", 4294967295u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.number, KX_NumberAfter(c.name, c.prefix)) << c.name << " " << c.prefix;
    EXPECT_EQ(0u, KX_NumberAfter(nullptr, "Core"));
    EXPECT_EQ(0u, KX_NumberAfter("Core1", nullptr));
}

TEST(CoreNumber, OnlyTheFirst80CharactersOfANameCount) {
    // 74 characters put "Core" at characters 75 to 78 and "12" at 79 and 80.
    EXPECT_EQ(12u, KX_CoreNumber((std::string(74, 'x') + "Core12").c_str()));  // ends at character 80
    EXPECT_EQ(1u, KX_CoreNumber((std::string(75, 'x') + "Core12").c_str()));   // the 2 is character 81
    EXPECT_EQ(0u, KX_CoreNumber((std::string(77, 'x') + "Core1").c_str()));    // the prefix is cut
}

TEST(CoreNumber, CoreNumberOfGroupAndRouteNames) {
    EXPECT_EQ(1u, KX_CoreNumber("Core1"));
    EXPECT_EQ(1u, KX_CoreNumber("/Core1"));
    EXPECT_EQ(2u, KX_CoreNumber("//./Core2/Route0/Device0"));
}

TEST(GroupRecord, EncodesThirtySixBytesAndCutsLongTexts) {
    KX_GroupRecord record;
    KX_MakeGroupRecord(&record, 1, ".", "Core1");
    unsigned char image[KX_GROUP_RECORD_SIZE];
    KX_EncodeGroupRecord(record, image);
    // The number 1 fills the first four bytes as 1, 0, 0, 0; the path field starts at byte 4 and
    // the name field at byte 20.
    const unsigned char expected[KX_GROUP_RECORD_SIZE] = {1, 0, 0, 0, '.', 0, 0, 0,   0,   0,   0,   0,  0,
                                                          0, 0, 0, 0, 0,   0, 0, 'C', 'o', 'r', 'e', '1'};
    EXPECT_EQ(0, std::memcmp(expected, image, sizeof image));

    KX_GroupRecord decoded;
    unsigned char unterminated[KX_GROUP_RECORD_SIZE];
    // With no NUL in either field, decoding still ends each text after 15 characters.
    std::memset(unterminated, 'A', sizeof unterminated);
    KX_DecodeGroupRecord(unterminated, &decoded);
    EXPECT_EQ(15u, std::strlen(decoded.path));
    EXPECT_EQ(15u, std::strlen(decoded.name));

    KX_MakeGroupRecord(&record, 2, "a-very-long-host-path", nullptr);
    EXPECT_STREQ("a-very-long-hos", record.path);
    EXPECT_STREQ("", record.name);
}

}  // namespace
