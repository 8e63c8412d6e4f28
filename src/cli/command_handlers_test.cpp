#include "cli/command_handlers.h"

#include <gtest/gtest.h>

#include "cli/help_pages.h"
#include "cli/top_level_table.h"

namespace {

// Each command's own help page, and what the command returns after it: success for manage, create and
// create-copy, failure for the others. Follow mode runs without words; every other command shows its page.
TEST(CommandHandlers, EachEntryCarriesItsHelpPageAndItsResult) {
    static const struct {
        std::int32_t id;
        const char* const* page;
        int helpResult;
        bool helpWithoutWords;
    } cases[] = {
        {kCommandManage, &kManageHelpPage, 1, true},         {kCommandCreate, &kCreateHelpPage, 1, true},
        {kCommandCreateCopy, &kCreateCopyHelpPage, 1, true}, {kCommandDelete, &kDeleteHelpPage, 0, true},
        {kCommandTransform, &kTransformHelpPage, 0, true},   {kCommandSplit, &kSplitHelpPage, 0, true},
        {kCommandFollow, &kFollowHelpPage, 0, false},
    };
    for (const auto& c : cases) {
        const CommandHandlerEntry* entry = findCommandHandler(c.id);
        ASSERT_NE(nullptr, entry) << c.id;
        EXPECT_EQ(*c.page, entry->helpPage) << c.id;
        EXPECT_EQ(c.helpResult, entry->helpResult) << c.id;
        const char* help[] = {"-?"};
        const char* longHelp[] = {"--help", "-a"};
        const char* other[] = {"-a", "-?"};
        EXPECT_TRUE(asksForHelpPage(*entry, 1, help)) << c.id;
        EXPECT_TRUE(asksForHelpPage(*entry, 2, longHelp)) << c.id;
        EXPECT_FALSE(asksForHelpPage(*entry, 2, other)) << c.id;  // only the first word asks
        EXPECT_EQ(c.helpWithoutWords, asksForHelpPage(*entry, 0, other)) << c.id;
    }
    for (std::int32_t id : {std::int32_t{kCommandCopy}, std::int32_t{kCommandLogFile},
                            std::int32_t{kCommandHelp}, kTopLevelNotFound})
        EXPECT_EQ(nullptr, findCommandHandler(id)) << id;
}

// Every manage operation whose routine lives in another command folder gets it from the entry point.
TEST(CommandHandlers, EveryOutsideManageOperationHasItsRoutine) {
    int outside = 0;
    for (const ManageOptionRow& row : manageOptionRows()) {
        if (row.outside == nullptr) continue;
        ++outside;
        EXPECT_NE(nullptr, kManageOutsideOperations.*row.outside) << row.option.shortName;
    }
    EXPECT_EQ(7, outside);  // "-id", "-cm", "-ev", "-sg", "-f", "-fr", "-gs"
}

}  // namespace
