#include "manage/manage_parser.h"

#include "frontend/option_table.h"
#include "frontend/output.h"
#include "manage/manage_options.h"

namespace {

// "bad argument\n", then every word from "-M" on, each followed by a blank, the one at bad as ">%s< ".
bool badArgument(const ManageParse& p) {
    print("bad argument\n");
    for (std::int32_t i = 0; i < p.count; ++i) {
        if (i == p.at)
            print(">%s< ", p.words[i]);
        else
            print("%s ", p.words[i]);
    }
    print("\n");
    return false;
}

// An operation sets the command: one at a time.
bool setCommand(ManageParse& p, std::int32_t id) {
    if (p.request.command != 0) {
        print("only one command at a time please\n");
        return false;
    }
    p.request.command = id;
    return true;
}

// Reads the option at p.at and the words that belong to it.
bool readOption(ManageParse& p) {
    const std::int32_t id = lookupOption(kManageOptionTable, p.words[p.at]);
    if (id == kDuplicateOption) return false;
    const ManageOptionRow* row = findManageOption(id);
    if (row == nullptr) return badArgument(p);
    if (row->isOperation() && !setCommand(p, id)) return false;
    return row->read != nullptr ? row->read(p) : p.skip(1);
}

}  // namespace

int parseManageRequest(std::int32_t count, const char* const* words, ManageRequest* request) {
    if (request == nullptr || request->snapshot == nullptr || words == nullptr) return 0;
    ManageParse parse{count, words, 1, *request, *request->snapshot};
    while (parse.at < count)
        if (!readOption(parse)) return 0;
    return 1;
}
