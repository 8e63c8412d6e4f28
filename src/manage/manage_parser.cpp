#include "manage/manage_parser.h"

#include <cstring>

#include "config/snapshot.h"
#include "frontend/number_lists.h"
#include "frontend/option_table.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "manage/manage_options.h"

namespace {

constexpr int kMaxLanguage = 12;
constexpr int kAttributesLog = 6;  // "-at" asks for the attributes as log number 6
constexpr int kMaxPriority = 10;
constexpr int kMaxPriorityDigits = 3;
constexpr unsigned kMaxFlashType = 15;

const NumberListRule kArrayList = {"-a or --array missing array list\n",
                                   "no arrays specified\n",
                                   "invalid array number %s\n",
                                   1,
                                   1,
                                   8,
                                   nullptr,
                                   "too many arrays specified, at most 256\n"};
const NumberListRule kDiskList = {"-d or --disk missing disk list\n",
                                  "no disks specified\n",
                                  "disk number, bad argument <%s>\n",
                                  2,
                                  0,
                                  99,
                                  nullptr,
                                  "too many disks specified, at most 64\n"};
const NumberListRule kControllerList = {"-ct or --controller missing controller list\n",
                                        nullptr,
                                        "controller number, bad argument <%s>\n",
                                        1,
                                        0,
                                        9,
                                        nullptr,
                                        "too many controllers specified, at most 8\n"};
const NumberListRule kLogList = {"-l or --log-number missing log number\n",
                                 "no log specified\n",
                                 "log number, bad argument <%s>\n",
                                 2,
                                 0,
                                 5,
                                 "SMART logs go from 0-5, <%d> is not valid.\n",
                                 "too many log numbers specified, at most 6\n"};

NumberListTarget arrays(ManageRequest& r) {
    return {r.arrays, &r.arrayCount, kManageMaxArrays};
}
NumberListTarget disks(ManageRequest& r) {
    return {r.disks, &r.diskCount, kManageMaxDisks};
}
NumberListTarget controllers(ManageRequest& r) {
    return {r.controllers, &r.controllerCount, kManageMaxControllers};
}
NumberListTarget logs(ManageRequest& r) {
    return {r.smartLogs, &r.smartLogCount, kManageMaxSmartLogs};
}

// The whole set "*" or "-qa" stands for.
bool listAllArrays(const ConfigSnapshot& snapshot, ManageRequest& r) {
    r.arrayCount = 0;
    for (int slot = 0; slot < arraySlotCount(snapshot); ++slot)
        if (!appendNumber(kArrayList, arrays(r), firstPart(snapshot.Arrays[slot]).DeviceRoute)) return false;
    return true;
}

bool isCoreDisk(const SnapshotDisk& disk) {
    return std::strcmp(disk.Type, "Core") == 0;
}

// "-d *" walks the table from the last entry to the first; "-qa" from the first.
bool listAllDisks(const ConfigSnapshot& snapshot, ManageRequest& r, bool lastFirst) {
    r.diskCount = 0;
    const int records = diskRecordCount(snapshot);
    for (int i = 0; i < records; ++i) {
        const SnapshotDisk& disk = snapshot.Disks[lastFirst ? records - 1 - i : i];
        if (!isCoreDisk(disk) && !appendNumber(kDiskList, disks(r), disk.DeviceRoute)) return false;
    }
    return true;
}

bool listAllControllers(const ConfigSnapshot& snapshot, ManageRequest& r) {
    r.controllerCount = 0;
    for (int i = 0; i < controllerRecordCount(snapshot); ++i)
        if (!appendNumber(kControllerList, controllers(r), i)) return false;
    return true;
}

bool isDecimalUnsigned(const char* word, unsigned long long limit, unsigned long long* value) {
    if (word == nullptr || *word == '\0') return false;
    unsigned long long result = 0;
    for (const char* at = word; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9') return false;
        result = result * 10 + static_cast<unsigned long long>(*at - '0');
        if (result > limit) return false;
    }
    *value = result;
    return true;
}

// "0x" followed by one to sixteen hexadecimal digits and nothing else.
// The unsigned decimal number at the start of word (after blanks and an optional "+"); false when no digit
// is there. Values beyond 32 bits stop growing, so they stay out of any small range.
bool readLeadingUnsigned(const char* word, unsigned long long* value) {
    while (*word == ' ' || *word == '\t') ++word;
    if (*word == '+') ++word;
    if (*word < '0' || *word > '9') return false;
    unsigned long long result = 0;
    for (; *word >= '0' && *word <= '9'; ++word)
        if (result <= 0xFFFFFFFFull) result = result * 10 + static_cast<unsigned long long>(*word - '0');
    *value = result;
    return true;
}

bool readWwid(const char* word, std::uint64_t* value) {
    if (word[0] != '0' || word[1] != 'x') return false;  // "0x" exactly, as the message shows
    const char* digits = word + 2;
    const std::size_t length = std::strlen(digits);
    if (length == 0 || length > 16) return false;
    std::uint64_t result = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = digits[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        result = (result << 4) | static_cast<std::uint64_t>(digit);
    }
    *value = result;
    return true;
}

class ManageParser {
  public:
    ManageParser(std::int32_t count, const char* const* words, ManageRequest& request)
        : count_(count), words_(words), r_(request), snapshot_(*request.snapshot) {}

    int run() {
        for (at_ = 1; at_ < count_;) {
            const std::int32_t id = lookupOption(kManageOptionTable, words_[at_]);
            if (id == kDuplicateOption) return 0;
            if (!option(id)) return 0;
        }
        return 1;
    }

  private:
    // Handles the option at at_ and moves at_ past it and its values.
    bool option(std::int32_t id) {
        if (isPlainManageOperation(id)) return setCommand(id) && skip(1);
        switch (id) {
            case kManageQueryAll:
                return queryAll() && skip(1);
            case kManageArray:
                return list(kArrayList, arrays(r_), [&] { return listAllArrays(snapshot_, r_); });
            case kManageDisk:
                return diskList();
            case kManageController:
                return list(kControllerList, controllers(r_),
                            [&] { return listAllControllers(snapshot_, r_); });
            case kManageLogNumber:
                return logList();
            case kManageAttributes:
                return attributes() && skip(1);
            case kManageVerbose:
                r_.verbose = true;
                return skip(1);
            case kManageCacheArray:
                return cache(id, "missing cache options <nc,r,w,rw>\n",
                             "cache option not one of <nc,r,w,rw>\n");
            case kManageCacheDisk:
                return cache(id, "missing disk cache options <nc,r,w,rw>\n",
                             "disk cache option not one of <nc,r,w,rw>\n");
            case kManagePriority:
                return priority();
            case kManageName:
                return name();
            case kManageTask:
                return task();
            case kManageScanArray:
                return scanArray();
            case kManageSmartPoll:
                return smartPoll();
            case kManageFlash:
            case kManageFlashRead:
                return flash(id);
            case kManageFlashNumber:
                return flashNumber();
            case kManageFlashForce:
                r_.flashFlags |= kFlashForce;
                return skip(1);
            case kManageSetWwid:
                return wwid();
            case kManageGetEvent:
                return event();
            case kManageLanguage:
                return language();
            default:
                return badArgument();
        }
    }

    bool skip(std::int32_t words) {
        at_ += words;
        return true;
    }
    const char* value() const { return at_ + 1 < count_ ? words_[at_ + 1] : nullptr; }

    bool setCommand(std::int32_t id) {
        if (r_.command != 0) {
            print("only one command at a time please\n");
            return false;
        }
        r_.command = id;
        return true;
    }

    bool queryAll() {
        r_.verbose = false;
        if (r_.arrayCount > 0) {
            print("don't supply array numbers with -qa option\n");
            return false;
        }
        if (r_.diskCount > 0) {
            print("don't supply disk numbers with -qa option\n");
            return false;
        }
        if (r_.controllerCount > 0) print("don't supply controller numbers with -qa option\n");
        if (!listAllArrays(snapshot_, r_) || !listAllDisks(snapshot_, r_, false) ||
            !listAllControllers(snapshot_, r_))
            return false;
        r_.command = kManageQuery;
        return true;
    }

    template <typename All>
    bool list(const NumberListRule& rule, NumberListTarget target, All all) {
        std::int32_t next = at_;
        const NumberListResult result = readNumberList(rule, count_, words_, at_, target, &next);
        if (result == NumberListResult::kFailed) return false;
        if (result == NumberListResult::kAll && !all()) return false;
        at_ = next;
        return true;
    }

    bool diskList() {
        if (!list(kDiskList, disks(r_), [&] { return listAllDisks(snapshot_, r_, true); })) return false;
        return checkDisksExist(snapshot_, r_.disks, r_.diskCount);
    }

    bool logList() {
        if (attributesGiven_) {
            print("can't supply attributes and log number in single SMART command\n");
            return false;
        }
        return list(kLogList, logs(r_), [&] {
            for (int log = 0; log <= 5; ++log)
                if (!appendNumber(kLogList, logs(r_), log)) return false;
            return true;
        });
    }

    bool attributes() {
        if (r_.smartLogCount > 0) {
            print("can't supply attributes and log number in single SMART command\n");
            return false;
        }
        attributesGiven_ = true;
        r_.smartLogs[0] = kAttributesLog;
        r_.smartLogCount = 1;
        return true;
    }

    bool cache(std::int32_t id, const char* missing, const char* wrong) {
        if (!setCommand(id)) return false;
        const char* word = value();
        if (word == nullptr) {
            print("%s", missing);
            return false;
        }
        if (std::strcmp(word, "nc") == 0)
            r_.cacheAttributes = 0;
        else if (std::strcmp(word, "r") == 0)
            r_.cacheAttributes = kCacheRead;
        else if (std::strcmp(word, "w") == 0)
            r_.cacheAttributes = kCacheWriteBack;
        else if (std::strcmp(word, "rw") == 0 || std::strcmp(word, "wr") == 0)
            r_.cacheAttributes = kCacheRead | kCacheWriteBack;
        else {
            print("%s", wrong);
            return false;
        }
        return skip(2);
    }

    bool priority() {
        if (!setCommand(kManagePriority)) return false;
        const char* word = value();
        long long number = 0;
        if (word == nullptr || !beginsWithNumber(word, &number)) {
            print("missing priority\n");
            return false;
        }
        if (number < 1 || number > kMaxPriority) {
            print("Priority must be between 1 and 10, with 10 being the highest\n");
            return false;
        }
        if (!isDigitWord(word, kMaxPriorityDigits)) {
            print("priority, bad argument <%s>\n", word);
            return false;
        }
        // The driver counts the other way: 10 (highest) is 1, 1 (lowest) is 99.
        int internal = (11 - static_cast<int>(number)) * 10;
        if (internal <= 10) internal = 1;
        if (internal == 100) internal = 99;
        r_.taskPriority = internal;
        return skip(2);
    }

    bool name() {
        if (!setCommand(kManageName)) return false;
        const char* word = value();
        if (word == nullptr) {
            print("missing array name\n");
            return false;
        }
        if (std::strlen(word) > kManageNameCapacity - 1) {
            print("array name limited to 31 characters <%s>\n", word);
            return false;
        }
        // The configuration text marks names with "^".
        if (std::strchr(word, '^') != nullptr) {
            print("character ^ not allowed in name string\n");
            return false;
        }
        std::memcpy(r_.name, word, std::strlen(word) + 1);
        return skip(2);
    }

    bool task() {
        if (!setCommand(kManageTask)) return false;
        const char* word = value();
        if (word == nullptr) {
            print("missing task options <pause,resume,remove>\n");
            return false;
        }
        if (std::strcmp(word, "pause") == 0)
            r_.taskOperation = kTaskPause;
        else if (std::strcmp(word, "resume") == 0)
            r_.taskOperation = kTaskResume;
        else if (std::strcmp(word, "remove") == 0)
            r_.taskOperation = kTaskRemove;
        else {
            print("task option not one of <pause,resume,remove>\n");
            return false;
        }
        return skip(2);
    }

    // "on" or "off" into flag; the two messages for a missing and a wrong word.
    bool onOff(std::int32_t id, bool* flag, const char* missing, const char* wrong) {
        if (!setCommand(id)) return false;
        const char* word = value();
        if (word == nullptr) {
            print("%s", missing);
            return false;
        }
        if (std::strcmp(word, "on") == 0)
            *flag = true;
        else if (std::strcmp(word, "off") == 0)
            *flag = false;
        else {
            print("%s", wrong);
            return false;
        }
        return skip(2);
    }

    bool scanArray() {
        return onOff(kManageScanArray, &r_.scan, "missing scan array option, must be one of <on,off>\n",
                     "bad scan array option, must be one of <on,off>\n");
    }

    bool smartPoll() {
        return onOff(kManageSmartPoll, &r_.smartPoll, "missing SMART polling option <on,off>\n",
                     "SMART polling argument must be either <on> or <off>\n");
    }

    bool flash(std::int32_t id) {
        if (!setCommand(id)) return false;
        if (snapshot_.ControllerCount == 1 && r_.controllerCount == 0) {
            r_.controllers[0] = 0;
            r_.controllerCount = 1;
        }
        const char* word = value();
        if (word != nullptr && word[0] != '-') {
            if (std::strlen(word) >= kFlashFileNameCapacity) {
                print("flash file name limited to %d characters <%s>\n", kFlashFileNameCapacity - 1, word);
                return false;
            }
            std::memcpy(r_.flashFileName, word, std::strlen(word) + 1);
            return skip(2);
        }
        if (id == kManageFlash) {
            print("missing flash filename\n");
            return false;
        }
        r_.flashFlags |= kFlashReadNoFile;
        return skip(1);
    }

    bool flashNumber() {
        const char* word = value();
        if (word == nullptr) return skip(1);
        // Read as an unsigned number: its leading digits count, what follows them does not ("5x" is 5).
        unsigned long long type = 0;
        if (!readLeadingUnsigned(word, &type) || type < 1 || type > kMaxFlashType) {
            print("Flash Type Invalid: <%s>, should be from 0-15\n", word);
            return false;
        }
        r_.number = static_cast<std::int32_t>(type);
        return skip(2);
    }

    bool wwid() {
        if (!setCommand(kManageSetWwid)) return false;
        const char* word = value();
        if (word == nullptr) {
            print("missing wwid\n");
            return false;
        }
        if (!readWwid(word, &r_.wwid)) {
            print("wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n");
            return false;
        }
        return skip(2);
    }

    bool event() {
        if (!setCommand(kManageGetEvent)) return false;
        const char* word = value();
        if (word == nullptr) {
            print("missing num\n");
            return false;
        }
        unsigned long long number = 0;
        if (!isDecimalUnsigned(word, 0x7fffffffULL, &number)) {
            print("event number, bad argument <%s>\n", word);
            return false;
        }
        r_.number = static_cast<std::int32_t>(number);
        return skip(2);
    }

    bool language() {
        const char* word = value();
        long long index = 0;
        if (word == nullptr || !beginsWithNumber(word, &index)) {
            print("missing language index\n");
            return false;
        }
        // A negative index would select no language at all: it gets the same range message.
        if (index < 0 || index > kMaxLanguage) {
            print("language index must be from 0 to %d\n", kMaxLanguage);
            return false;
        }
        r_.language = static_cast<std::int32_t>(index);
        return skip(2);
    }

    bool badArgument() {
        print("bad argument\n");
        for (std::int32_t i = 0; i < count_; ++i) {
            if (i == at_)
                print(">%s< ", words_[i]);
            else
                print("%s ", words_[i]);
        }
        print("\n");
        return false;
    }

    std::int32_t count_;
    const char* const* words_;
    ManageRequest& r_;
    const ConfigSnapshot& snapshot_;
    std::int32_t at_ = 1;
    bool attributesGiven_ = false;
};

}  // namespace

int parseManageRequest(std::int32_t count, const char* const* words, ManageRequest* request) {
    if (request == nullptr || request->snapshot == nullptr || words == nullptr) return 0;
    return ManageParser(count, words, *request).run();
}
