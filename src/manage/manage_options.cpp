/*
 * Builds the manage command's option rows and the readers that move each option's following words
 * into the ManageRequest held by a ManageParse. The list options "-a", "-d", "-ct" and "-l" go
 * through readList, which points readNumberList at one of the request's arrays and, when the list
 * asks for all, fills it from the snapshot instead. The other readers check one word and store it,
 * or set a flag. Each reader moves p.at only once its words are accepted. kRows is the single
 * table: findManageOption walks it, and kEntries copies its option entries at compile time into
 * kManageOptionTable.
 */
#include "manage/manage_options.h"

#include <array>
#include <cstring>

#include "config/snapshot.h"
#include "frontend/number_lists.h"
#include "frontend/output.h"
#include "frontend/snapshot_queries.h"
#include "manage/array_ops.h"
#include "manage/manage_controller_ops.h"
#include "manage/manage_parser.h"
#include "manage/report/query_report.h"
#include "manage/settings_ops.h"
#include "manage/spare_ops.h"
#include "manage/task_ops.h"

namespace {

// Highest "-lang" index readLanguage accepts, inclusive; the lowest is 0.
constexpr int kMaxLanguage = 12;
constexpr int kAttributesLog = 6;  // "-at" asks for the attributes as log number 6
// Top of the user's 1 to 10 priority scale; readPriority turns it into the driver's scale.
constexpr int kMaxPriority = 10;
// Digit limit handed to isDigitWord for the priority word.
constexpr int kMaxPriorityDigits = 3;
// Largest flash image type readFlashNumber accepts; the smallest it accepts is 1.
constexpr long long kMaxFlashType = 15;
// Most hexadecimal digits allowed after "0x" in a wwid, which is 64 bits.
constexpr int kWwidDigits = 16;

// Each rule gives readNumberList the messages for a missing word, an empty list, a bad number and
// too many entries. kControllerList has no empty-list message, and only kLogList has a message for
// a number outside its range.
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

// Each target ties a rule to one of the request's arrays, its count and its capacity constant, so
// a list grows in place inside the request.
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
    // Starts from an empty list and marks everyArray. Each array slot adds the DeviceRoute of its
    // first part, so the list holds routes, not slot indexes. The first append that fails, such as
    // one past the capacity, ends the fill with false.
    r.arrayCount = 0;
    r.everyArray = true;
    for (int slot = 0; slot < arraySlotCount(snapshot); ++slot)
        if (!appendNumber(kArrayList, arrays(r), firstPart(snapshot.Arrays[slot]).DeviceRoute)) return false;
    return true;
}

// A disk whose Type is exactly "Core" is left out of every all-disks list.
bool isCoreDisk(const SnapshotDisk& disk) {
    return std::strcmp(disk.Type, "Core") == 0;
}

// "-d *" walks the table from the last entry to the first; "-qa" from the first.
bool listAllDisks(const ConfigSnapshot& snapshot, ManageRequest& r, bool lastFirst) {
    // With three records, lastFirst visits records 2, 1, 0; otherwise it visits 0, 1, 2. Core
    // disks are skipped, and every other disk adds its DeviceRoute.
    r.diskCount = 0;
    const int records = diskRecordCount(snapshot);
    for (int i = 0; i < records; ++i) {
        const SnapshotDisk& disk = snapshot.Disks[lastFirst ? records - 1 - i : i];
        if (!isCoreDisk(disk) && !appendNumber(kDiskList, disks(r), disk.DeviceRoute)) return false;
    }
    return true;
}

bool listAllControllers(const ConfigSnapshot& snapshot, ManageRequest& r) {
    // Controllers are listed by their record index, 0 up to the record count minus one, not by
    // route.
    r.controllerCount = 0;
    for (int i = 0; i < controllerRecordCount(snapshot); ++i)
        if (!appendNumber(kControllerList, controllers(r), i)) return false;
    return true;
}

// --- The readers: what each option takes after its word ---

template <typename All>
bool readList(ManageParse& p, const NumberListRule& rule, NumberListTarget target, All all) {
    // next starts at p.at so that readNumberList can report where the list ended. p.at moves there
    // only when the list was read and, for the all case, the snapshot fill also succeeded; any
    // failure leaves p.at where it was.
    std::int32_t next = p.at;
    const NumberListResult result = readNumberList(rule, p.count, p.words, p.at, target, &next);
    if (result == NumberListResult::kFailed) return false;
    if (result == NumberListResult::kAll && !all()) return false;
    p.at = next;
    return true;
}

bool readArrays(ManageParse& p) {
    return readList(p, kArrayList, arrays(p.request), [&] { return listAllArrays(p.snapshot, p.request); });
}

bool readDisks(ManageParse& p) {
    // "-d *" fills the list last record first. Either way, every listed disk must then pass
    // checkDisksExist, so a number the snapshot lacks fails the parse even though the list itself
    // was read.
    if (!readList(p, kDiskList, disks(p.request), [&] { return listAllDisks(p.snapshot, p.request, true); }))
        return false;
    return checkDisksExist(p.snapshot, p.request.disks, p.request.diskCount);
}

bool readControllers(ManageParse& p) {
    return readList(p, kControllerList, controllers(p.request),
                    [&] { return listAllControllers(p.snapshot, p.request); });
}

bool readLogs(ManageParse& p) {
    // "-l" and "-at" exclude each other in either order: this reader checks the attributes flag,
    // and readAttributes checks whether logs were already given.
    if (p.attributesGiven) {
        print("can't supply attributes and log number in single SMART command\n");
        return false;
    }
    return readList(p, kLogList, logs(p.request), [&] {
        // All logs means 0 through 5, appended one at a time through kLogList so the same capacity
        // limit and messages apply.
        for (int log = 0; log <= 5; ++log)
            if (!appendNumber(kLogList, logs(p.request), log)) return false;
        return true;
    });
}

bool readAttributes(ManageParse& p) {
    if (p.request.smartLogCount > 0) {
        print("can't supply attributes and log number in single SMART command\n");
        return false;
    }
    // The attributes become the single log kAttributesLog, and the flag is set so that a later
    // "-l" is refused.
    p.attributesGiven = true;
    p.request.smartLogs[0] = kAttributesLog;
    p.request.smartLogCount = 1;
    // "-at" takes no word after it, so only the option itself is skipped.
    return p.skip(1);
}

// "-qa": every array, disk and controller, and the query; it does not check for an earlier command.
bool readQueryAll(ManageParse& p) {
    ManageRequest& r = p.request;
    // Clearing verbose drops a "-v" given before "-qa"; a "-v" given after it still sets it again.
    r.verbose = false;
    if (r.arrayCount > 0) {
        print("don't supply array numbers with -qa option\n");
        return false;
    }
    if (r.diskCount > 0) {
        print("don't supply disk numbers with -qa option\n");
        return false;
    }
    // Controllers given before "-qa" only produce this message, and the parse goes on.
    // listAllControllers then resets the count and replaces them, whereas earlier arrays or disks
    // fail the parse.
    if (r.controllerCount > 0) print("don't supply controller numbers with -qa option\n");
    // Unlike "-d *", "-qa" lists the disks first record first.
    if (!listAllArrays(p.snapshot, r) || !listAllDisks(p.snapshot, r, false) ||
        !listAllControllers(p.snapshot, r))
        return false;
    // The command becomes the query whatever command was set before.
    r.command = kManageQuery;
    return p.skip(1);
}

bool readVerbose(ManageParse& p) {
    p.request.verbose = true;
    return p.skip(1);
}

bool readCache(ManageParse& p, const char* missing, const char* wrong) {
    const char* word = p.value();
    if (word == nullptr) {
        print("%s", missing);
        return false;
    }
    // Maps "nc" to no attributes, "r" to kCacheRead, "w" to kCacheWriteBack, and "rw" or "wr" to
    // both. "-ca" and "-cd" share this reader and differ only in their two messages.
    if (std::strcmp(word, "nc") == 0)
        p.request.cacheAttributes = 0;
    else if (std::strcmp(word, "r") == 0)
        p.request.cacheAttributes = kCacheRead;
    else if (std::strcmp(word, "w") == 0)
        p.request.cacheAttributes = kCacheWriteBack;
    else if (std::strcmp(word, "rw") == 0 || std::strcmp(word, "wr") == 0)
        p.request.cacheAttributes = kCacheRead | kCacheWriteBack;
    else {
        print("%s", wrong);
        return false;
    }
    // skip(2) passes both the option and its cache word.
    return p.skip(2);
}

bool readArrayCache(ManageParse& p) {
    return readCache(p, "missing cache options <nc,r,w,rw>\n", "cache option not one of <nc,r,w,rw>\n");
}

bool readDiskCache(ManageParse& p) {
    return readCache(p, "missing disk cache options <nc,r,w,rw>\n",
                     "disk cache option not one of <nc,r,w,rw>\n");
}

bool readPriority(ManageParse& p) {
    const char* word = p.value();
    long long number = 0;
    // A word that does not begin with a number gets the missing message, even when a word is
    // present.
    if (word == nullptr || !beginsWithNumber(word, &number)) {
        print("missing priority\n");
        return false;
    }
    // The range is checked on the leading number before the whole word must be digits. So "20"
    // gets the range message, while "5x" passes the range check and gets the bad-argument message.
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
    // Worked values: 10 gives (11-10)*10 = 10, which is clamped to 1; 5 gives 60; 1 gives 100,
    // which becomes 99. So the stored priority always lies between 1 and 99.
    if (internal <= 10) internal = 1;
    if (internal == 100) internal = 99;
    p.request.taskPriority = internal;
    return p.skip(2);
}

bool readName(ManageParse& p) {
    const char* word = p.value();
    if (word == nullptr) {
        print("missing array name\n");
        return false;
    }
    // A name may be at most kManageNameCapacity - 1 characters, which leaves room for the
    // terminating null that the copy below brings along.
    if (std::strlen(word) > kManageNameCapacity - 1) {
        print("array name limited to 31 characters <%s>\n", word);
        return false;
    }
    // The configuration text marks names with "^".
    if (std::strchr(word, '^') != nullptr) {
        print("character ^ not allowed in name string\n");
        return false;
    }
    // The copy includes the terminating null; the length check above keeps it inside name.
    std::memcpy(p.request.name, word, std::strlen(word) + 1);
    return p.skip(2);
}

bool readTask(ManageParse& p) {
    const char* word = p.value();
    if (word == nullptr) {
        print("missing task options <pause,resume,remove>\n");
        return false;
    }
    // Only the exact lowercase words are accepted; each one maps to one task operation.
    if (std::strcmp(word, "pause") == 0)
        p.request.taskOperation = kTaskPause;
    else if (std::strcmp(word, "resume") == 0)
        p.request.taskOperation = kTaskResume;
    else if (std::strcmp(word, "remove") == 0)
        p.request.taskOperation = kTaskRemove;
    else {
        print("task option not one of <pause,resume,remove>\n");
        return false;
    }
    return p.skip(2);
}

// "on" or "off" into flag; the two messages for a missing and a wrong word.
bool readOnOff(ManageParse& p, bool* flag, const char* missing, const char* wrong) {
    const char* word = p.value();
    if (word == nullptr) {
        print("%s", missing);
        return false;
    }
    // Only exact lowercase "on" or "off" is accepted. "-sa" and "-sp" share this reader, each with
    // its own flag and messages.
    if (std::strcmp(word, "on") == 0)
        *flag = true;
    else if (std::strcmp(word, "off") == 0)
        *flag = false;
    else {
        print("%s", wrong);
        return false;
    }
    return p.skip(2);
}

bool readScan(ManageParse& p) {
    return readOnOff(p, &p.request.scan, "missing scan array option, must be one of <on,off>\n",
                     "bad scan array option, must be one of <on,off>\n");
}

bool readSmartPoll(ManageParse& p) {
    return readOnOff(p, &p.request.smartPoll, "missing SMART polling option <on,off>\n",
                     "SMART polling argument must be either <on> or <off>\n");
}

// The image file name of "-f" (required) and "-fr" (optional); with one controller and none listed, the
// controller is 0.
bool readFlashFile(ManageParse& p, bool required) {
    ManageRequest& r = p.request;
    // With exactly one controller in the snapshot and none listed yet, controller 0 is chosen.
    // This happens before the file word is looked at, so it holds whichever way the rest goes.
    if (p.snapshot.ControllerCount == 1 && r.controllerCount == 0) {
        r.controllers[0] = 0;
        r.controllerCount = 1;
    }
    const char* word = p.value();
    // A word beginning with '-' is treated as the next option, not a file name, so "-fr -ct 0"
    // reads with no file.
    if (word != nullptr && word[0] != '-') {
        // A name of kFlashFileNameCapacity characters or more is refused, so the name and its null
        // always fit.
        if (std::strlen(word) >= kFlashFileNameCapacity) {
            print("flash file name limited to %d characters <%s>\n", kFlashFileNameCapacity - 1, word);
            return false;
        }
        std::memcpy(r.flashFileName, word, std::strlen(word) + 1);
        return p.skip(2);
    }
    if (required) {
        print("missing flash filename\n");
        return false;
    }
    // "-fr" without a file sets kFlashReadNoFile and skips only its own word.
    r.flashFlags |= kFlashReadNoFile;
    return p.skip(1);
}

bool readFlashImage(ManageParse& p) {
    return readFlashFile(p, true);
}

bool readFlashReadFile(ManageParse& p) {
    return readFlashFile(p, false);
}

bool readFlashNumber(ManageParse& p) {
    const char* word = p.value();
    // When value() gives no word, "-fn" is accepted alone and request.number is left as it was.
    if (word == nullptr) return p.skip(1);
    // Its leading number counts, what follows it does not ("5x" is 5).
    long long type = 0;
    if (!beginsWithNumber(word, &type) || type < 1 || type > kMaxFlashType) {
        print("Flash Type Invalid: <%s>, should be from 0-15\n", word);
        return false;
    }
    // "-fn" and "-ev" both write request.number, so whichever comes later on the command line
    // decides its value.
    p.request.number = static_cast<std::int32_t>(type);
    return p.skip(2);
}

bool readFlashForce(ManageParse& p) {
    p.request.flashFlags |= kFlashForce;
    return p.skip(1);
}

bool readWwid(ManageParse& p) {
    const char* word = p.value();
    if (word == nullptr) {
        print("missing wwid\n");
        return false;
    }
    // "0x" exactly, as the message shows, and then one to sixteen hexadecimal digits.
    if (word[0] != '0' || word[1] != 'x' || !readHexWord(word + 2, kWwidDigits, &p.request.wwid)) {
        print("wwid missing, wwid is a 64bit hex number, e.g. 0x5000009871234748\n");
        return false;
    }
    return p.skip(2);
}

bool readEventNumber(ManageParse& p) {
    const char* word = p.value();
    if (word == nullptr) {
        print("missing num\n");
        return false;
    }
    int number = 0;
    // The whole word must be read as digits by readDigitWord; otherwise its text is echoed in the
    // message.
    if (!readDigitWord(word, &number)) {
        print("event number, bad argument <%s>\n", word);
        return false;
    }
    p.request.number = number;
    return p.skip(2);
}

bool readLanguage(ManageParse& p) {
    const char* word = p.value();
    long long index = 0;
    // As with the priority, a word that does not begin with a number counts as missing.
    if (word == nullptr || !beginsWithNumber(word, &index)) {
        print("missing language index\n");
        return false;
    }
    // A negative index would select no language at all: it gets the same range message.
    if (index < 0 || index > kMaxLanguage) {
        print("language index must be from 0 to %d\n", kMaxLanguage);
        return false;
    }
    p.request.language = static_cast<std::int32_t>(index);
    return p.skip(2);
}

// --- The rows ---

constexpr ManageOptionRow operation(OptionEntry option, ManageOperation routine,
                                    ManageReader read = nullptr) {
    // operation stores a routine of this folder. outsideOperation stores a member pointer into
    // ManageOutsideOperations, which dispatchManageOperation resolves against the structure the
    // entry point hands in. selector stores neither, so isOperation is false for its row.
    return {option, read, routine, nullptr};
}
constexpr ManageOptionRow outsideOperation(OptionEntry option,
                                           ManageOperation ManageOutsideOperations::*routine,
                                           ManageReader read = nullptr) {
    return {option, read, nullptr, routine};
}
constexpr ManageOptionRow selector(OptionEntry option, ManageReader read) {
    return {option, read, nullptr, nullptr};
}

using Outside = ManageOutsideOperations;

// In the order the lookup walks them and "vezer -M" lists them.
constexpr ManageOptionRow kRows[] = {
    operation(
        {"-q", "--query", kManageQuery, "Lists information for specific controllers, disks, and\n%s arrays"},
        queryReport),
    selector({"-qa", "--query-all", kManageQueryAll,
              "List information about all controllers, disks, and arrays\n"},
             readQueryAll),
    operation({"-as", "--add-spare", kManageAddSpare, "Adds a spare drive to an array"}, addDedicatedSpares),
    operation({"-rs", "--remove-spare", kManageRemoveSpare, "Removes a spare drive from an array"},
              removeDedicatedSpares),
    operation({"-ags", "--add-global-spare", kManageAddGlobalSpare, "Adds a drive as a global spare"},
              addGlobalSpares),
    operation(
        {"-rgs", "--remove-global-spare", kManageRemoveGlobalSpare, "Removes a drive as a global spare"},
        removeGlobalSpares),
    operation({"-bon", "--buzzon", kManageBuzzOn, "Toggles on alarm buzzer"}, buzzerOn),
    operation({"-boff", "--buzzoff", kManageBuzzOff, "Toggles off alarm buzzer"}, buzzerOff),
    operation({"-ca", "--cache-array", kManageCacheArray, "Sets an arrays cache attributes, <r,rw,w,nc>"},
              setArrayCache, readArrayCache),
    operation({"-cd", "--cache-disk", kManageCacheDisk, "Sets a disks cache attributes, <r,rw,w,nc>"},
              setDiskCache, readDiskCache),
    operation({"-cs", "--check-start", kManageCheckStart, "Starts a consistency check, redundant types only"},
              checkStart),
    operation({"-ce", "--check-end", kManageCheckEnd, "Terminates a running consistency check"}, checkEnd),
    operation({"-cbs", "--check-bitmap-start", kManageCheckBitmapStart, "Starts a consistency bitmap check"},
              bitmapCheckStart),
    operation({"-cbe", "--check-bitmap-end", kManageCheckBitmapEnd, "Terminates a consistency bitmap check"},
              bitmapCheckEnd),
    outsideOperation({"-gs", "--getstats", kManageGetStats, "Get stats"}, &Outside::statisticsReport),
    operation(
        {"-p", "--priority", kManagePriority, "Sets a running tasks priority, 1-10, 10 is the\n%s highest"},
        setTaskPriority, readPriority),
    outsideOperation({"-id", "--initialize-disk", kManageInitializeDisk,
                      "Initializes a disk drive, must be done before\n%s creating arrays"},
                     &Outside::initializeDisk),
    outsideOperation({"-cm", "--clear-metadata", kManageClearMetadata, "Clears metadata from a disk drive"},
                     &Outside::clearMetadata),
    operation({"-ptr", "--prepare-to-remove", kManagePrepareToRemove,
               "Prepares an array to be removed from the system"},
              prepareToRemove),
    operation({"-rcv", "--recover-array", kManageRecoverArray, "Attempts to force on-line a failed array"},
              recoverArrays),
    operation({"-rsc", "--rescan", kManageRescan, "Rescans the SATA channels for new or removed\n%s drives"},
              rescanDisks),
    operation({"-h", "--hide", kManageHide, "Hides an array from the OS"}, hideArrays),
    operation({"-uh", "--unhide", kManageUnhide, "Allows the OS to see an array"}, unhideArrays),
    operation({"-n", "--name", kManageName, "Names an array with a user supplied name"}, nameArrays,
              readName),
    selector({"-a", "--array", kManageArray, "Array list"}, readArrays),
    selector({"-ct", "--controller", kManageController, "Controller list"}, readControllers),
    selector({"-d", "--disk", kManageDisk, "Disk list"}, readDisks),
    selector({"-v", "--verbose", kManageVerbose, "Selects verbose option for --query"}, readVerbose),
    operation({"-b", "--blink", kManageBlink, "Blink the selected array disks or individual disk"}, blink),
    operation(
        {"-ras", "--remove-all-spares", kManageRemoveAllSpares, "Remove all spares from the specified array"},
        removeAllSpares),
    operation({"-t", "--task", kManageTask, "Pauses, Resumes, or Removes tasks"}, controlTask, readTask),
    operation({"-ul", "--unlink", kManageUnlink, "Unlink a copied array"}, unlinkCopy),
    outsideOperation({"-sg", "--smart-get", kManageSmartGet, "Get SMART data"}, &Outside::smartReport),
    selector({"-l", "--log-number", kManageLogNumber, "SMART log number"}, readLogs),
    selector({"-at", "--attributes", kManageAttributes, "SMART attributes"}, readAttributes),
    outsideOperation({"-f", "--flash", kManageFlash, "program FLASH"}, &Outside::flashUpdate, readFlashImage),
    outsideOperation({"-fr", "--flashread", kManageFlashRead, "Read flash from IOC"}, &Outside::flashRead,
                     readFlashReadFile),
    selector({"-fn", "--flashnumber", kManageFlashNumber, "Sets the flash image type"}, readFlashNumber),
    selector({"-ff", "--flashforce", kManageFlashForce, "override version checking for program FLASH"},
             readFlashForce),
    operation({"-sa", "--scan-array", kManageScanArray, "Run background array scans"}, setArrayScan,
              readScan),
    operation({"-sp", "--smart-poll", kManageSmartPoll, "enable of disable smart polling"}, setSmartPolling,
              readSmartPoll),
    operation({"-ww", "--set-wwid", kManageSetWwid, "set Base WWID"}, setWwid, readWwid),
    outsideOperation({"-ev", "--get-event", kManageGetEvent, "get Event"}, &Outside::getEvents,
                     readEventNumber),
    operation({"-se", "--secure-erase", kManageSecureErase, "Run secure erase"}, secureEraseArrays),
    selector({"-lang", "--language", kManageLanguage, "Language locale to use for display."}, readLanguage),
};

template <std::size_t N>
constexpr std::array<OptionEntry, N> optionEntries(const ManageOptionRow (&rows)[N]) {
    // Copies each row's OptionEntry at compile time, so the option table's entries always match
    // the rows in order and count.
    std::array<OptionEntry, N> entries{};
    for (std::size_t i = 0; i < N; ++i) entries[i] = rows[i].option;
    return entries;
}

constexpr auto kEntries = optionEntries(kRows);

}  // namespace

// kManageNotFound is the value the table gives back for a word that matches no entry.
const OptionTable kManageOptionTable = {kEntries.data(), static_cast<int>(kEntries.size()), kManageNotFound};

std::span<const ManageOptionRow> manageOptionRows() {
    return kRows;
}

const ManageOptionRow* findManageOption(std::int32_t id) {
    // A linear search in table order; the ids in the enum are distinct, so at most one row
    // matches. Ids 0, 26 and 32 have no row and give null. A selector's row is also returned, and
    // dispatchManageOperation then finds no routine in it.
    for (const ManageOptionRow& row : kRows)
        if (row.option.id == id) return &row;
    return nullptr;
}
