#include "manage/manage_options.h"

namespace {

const OptionEntry kEntries[] = {
    {"-q", "--query", kManageQuery, "Lists information for specific controllers, disks, and\n%s arrays"},
    {"-qa", "--query-all", kManageQueryAll, "List information about all controllers, disks, and arrays\n"},
    {"-as", "--add-spare", kManageAddSpare, "Adds a spare drive to an array"},
    {"-rs", "--remove-spare", kManageRemoveSpare, "Removes a spare drive from an array"},
    {"-ags", "--add-global-spare", kManageAddGlobalSpare, "Adds a drive as a global spare"},
    {"-rgs", "--remove-global-spare", kManageRemoveGlobalSpare, "Removes a drive as a global spare"},
    {"-bon", "--buzzon", kManageBuzzOn, "Toggles on alarm buzzer"},
    {"-boff", "--buzzoff", kManageBuzzOff, "Toggles off alarm buzzer"},
    {"-ca", "--cache-array", kManageCacheArray, "Sets an arrays cache attributes, <r,rw,w,nc>"},
    {"-cd", "--cache-disk", kManageCacheDisk, "Sets a disks cache attributes, <r,rw,w,nc>"},
    {"-cs", "--check-start", kManageCheckStart, "Starts a consistency check, redundant types only"},
    {"-ce", "--check-end", kManageCheckEnd, "Terminates a running consistency check"},
    {"-cbs", "--check-bitmap-start", kManageCheckBitmapStart, "Starts a consistency bitmap check"},
    {"-cbe", "--check-bitmap-end", kManageCheckBitmapEnd, "Terminates a consistency bitmap check"},
    {"-gs", "--getstats", kManageGetStats, "Get stats"},
    {"-p", "--priority", kManagePriority, "Sets a running tasks priority, 1-10, 10 is the\n%s highest"},
    {"-id", "--initialize-disk", kManageInitializeDisk,
     "Initializes a disk drive, must be done before\n%s creating arrays"},
    {"-cm", "--clear-metadata", kManageClearMetadata, "Clears metadata from a disk drive"},
    {"-ptr", "--prepare-to-remove", kManagePrepareToRemove,
     "Prepares an array to be removed from the system"},
    {"-rcv", "--recover-array", kManageRecoverArray, "Attempts to force on-line a failed array"},
    {"-rsc", "--rescan", kManageRescan, "Rescans the SATA channels for new or removed\n%s drives"},
    {"-h", "--hide", kManageHide, "Hides an array from the OS"},
    {"-uh", "--unhide", kManageUnhide, "Allows the OS to see an array"},
    {"-n", "--name", kManageName, "Names an array with a user supplied name"},
    {"-a", "--array", kManageArray, "Array list"},
    {"-ct", "--controller", kManageController, "Controller list"},
    {"-d", "--disk", kManageDisk, "Disk list"},
    {"-v", "--verbose", kManageVerbose, "Selects verbose option for --query"},
    {"-b", "--blink", kManageBlink, "Blink the selected array disks or individual disk"},
    {"-ras", "--remove-all-spares", kManageRemoveAllSpares, "Remove all spares from the specified array"},
    {"-t", "--task", kManageTask, "Pauses, Resumes, or Removes tasks"},
    {"-ul", "--unlink", kManageUnlink, "Unlink a copied array"},
    {"-sg", "--smart-get", kManageSmartGet, "Get SMART data"},
    {"-l", "--log-number", kManageLogNumber, "SMART log number"},
    {"-at", "--attributes", kManageAttributes, "SMART attributes"},
    {"-f", "--flash", kManageFlash, "program FLASH"},
    {"-fr", "--flashread", kManageFlashRead, "Read flash from IOC"},
    {"-fn", "--flashnumber", kManageFlashNumber, "Sets the flash image type"},
    {"-ff", "--flashforce", kManageFlashForce, "override version checking for program FLASH"},
    {"-sa", "--scan-array", kManageScanArray, "Run background array scans"},
    {"-sp", "--smart-poll", kManageSmartPoll, "enable of disable smart polling"},
    {"-ww", "--set-wwid", kManageSetWwid, "set Base WWID"},
    {"-ev", "--get-event", kManageGetEvent, "get Event"},
    {"-se", "--secure-erase", kManageSecureErase, "Run secure erase"},
    {"-lang", "--language", kManageLanguage, "Language locale to use for display."},
};
static_assert(sizeof kEntries / sizeof kEntries[0] == 45, "the manage table has 45 entries");

constexpr std::int32_t kPlainOperations[] = {
    kManageQuery,
    kManageAddSpare,
    kManageRemoveSpare,
    kManageAddGlobalSpare,
    kManageRemoveGlobalSpare,
    kManageCheckStart,
    kManageCheckEnd,
    kManageCheckBitmapStart,
    kManageCheckBitmapEnd,
    kManageInitializeDisk,
    kManageClearMetadata,
    kManagePrepareToRemove,
    kManageRecoverArray,
    kManageRescan,
    kManageHide,
    kManageUnhide,
    kManageBlink,
    kManageRemoveAllSpares,
    kManageUnlink,
    kManageSmartGet,
    kManageGetStats,
    kManageBuzzOn,
    kManageBuzzOff,
    kManageSecureErase,
};

}  // namespace

const OptionTable kManageOptionTable = makeOptionTable(kEntries, kManageNotFound);

bool isPlainManageOperation(std::int32_t id) {
    for (std::int32_t operation : kPlainOperations)
        if (operation == id) return true;
    return false;
}
