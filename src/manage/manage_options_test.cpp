#include "manage/manage_options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One row per option id: an operation's row carries exactly one routine (its own or an outside one), a
// selector's row none and a reader, and the option table made from the rows finds each row's words.
TEST(ManageOptions, EveryIdIsASelectorOrHasExactlyOneOperationRow) {
    std::map<std::int32_t, int> rowsPerId;
    for (const ManageOptionRow& row : manageOptionRows()) {
        const std::int32_t id = row.option.id;
        SCOPED_TRACE(row.option.shortName);
        ++rowsPerId[id];
        EXPECT_EQ(&row, findManageOption(id));
        EXPECT_FALSE(row.routine != nullptr && row.outside != nullptr) << "two routines";
        if (!row.isOperation()) {
            EXPECT_NE(nullptr, row.read) << "a selector that reads nothing";
        }
        // Ids take part in the seen-option set and stay clear of the lookup's own answers.
        EXPECT_GT(id, 0);
        EXPECT_LT(id, 64);
        EXPECT_NE(kManageNotFound, id);
        clearSeenOptions();
        EXPECT_EQ(id, lookupOption(kManageOptionTable, row.option.shortName));
        clearSeenOptions();
        EXPECT_EQ(id, lookupOption(kManageOptionTable, row.option.longName));
    }
    for (const auto& [id, rows] : rowsPerId) EXPECT_EQ(1, rows) << "id " << id;
    EXPECT_EQ(nullptr, findManageOption(26));  // an id no option has
    clearSeenOptions();

    // "-qa" sets the query, which must be an operation of its own.
    ASSERT_NE(nullptr, findManageOption(kManageQuery));
    EXPECT_TRUE(findManageOption(kManageQuery)->isOperation());
    EXPECT_FALSE(findManageOption(kManageQueryAll)->isOperation());

    // The table lists every row, in the rows' order.
    ASSERT_EQ(manageOptionRows().size(), static_cast<std::size_t>(kManageOptionTable.count));
    EXPECT_EQ(45, kManageOptionTable.count);
    for (int i = 0; i < kManageOptionTable.count; ++i)
        EXPECT_EQ(manageOptionRows()[i].option.id, kManageOptionTable.entries[i].id);
}

}  // namespace
