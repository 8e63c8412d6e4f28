/*
 * Defines the top-level command words, each with a short and a long spelling mapped to its
 * TopLevelCommand id. A word that matches no entry looks up as kTopLevelNotFound.
 */
#include "cli/top_level_table.h"

namespace {

// Entry order is the printed order. The trailing line feed in the log entry's text prints as a
// blank line after that entry.
const OptionEntry kEntries[] = {
    {"-?", "--help", kCommandHelp, "Help for commands, option -? for specific command help"},
    {"-log", "--log-file", kCommandLogFile, "Print output to file\n"},
    {"-M", "--manage", kCommandManage, "Manage controllers, arrays and disks commands"},
    {"-C", "--create", kCommandCreate, "Create array command"},
    {"-D", "--delete", kCommandDelete, "Deletes an array"},
    {"-T", "--transform", kCommandTransform, "Transform array command"},
    {"-S", "--split", kCommandSplit, "Split mirror command"},
    {"-F", "--follow", kCommandFollow, "Follow or monitor arrays and disks"},
    {"-CP", "--copy", kCommandCopy, "Copy array"},
    {"-CC", "--create-copy", kCommandCreateCopy, "Create and Copy to newly Created array"},
};

}  // namespace

const OptionTable kTopLevelTable = makeOptionTable(kEntries, kTopLevelNotFound);
