/*
 * Holds the manage mode's help text as one raw string, printed as it stands. First comes the
 * option list with short and long forms, then a syntax section that gives each command's long
 * form, short form and an example line.
 */
#include "manage/help_page_manage.h"

// The raw literal keeps every newline and space, so the text begins with one empty line and ends
// with two. The example command lines start at column zero, and their quotes are printed exactly
// as written, such as the '*' that the syntax section asks users to quote so that a shell does not
// expand it.
const char* const kManageHelpPage = R"(
vezer -M

   MANAGE
   ------
       -a,   --array <array list>
             Selects arrays by number; a list of numbers or "*" for all.
       -as,  --add-spare
             Adds a dedicated spare drive to an array. A spare reserves
             no space on the disk.
       -rs,  --remove-spare
             Removes a dedicated spare drive from an array.
       -ras, --remove-all-spares
             Removes all dedicated spares from the specified arrays.
       -ags, --add-global-spare
             Adds a drive as a global spare for every array.
       -rgs, --remove-global-spare
             Removes a drive as a global spare.
       -b,   --blink
             Blinks the disks of the selected array, or one disk, until
             a key is pressed.
       -bon, --buzzon
             Turns the alarm buzzer on.
       -boff, --buzzoff
             Turns the alarm buzzer off.
       -ca,  --cache-array <r,rw,w,nc>
             Sets the cache attributes of arrays: r (read cache), rw
             (read cache and write-back), w (write-back), nc (no cache).
       -cd,  --cache-disk <r,rw,w,nc>
             Sets the cache attributes of disks: r (read cache), rw
             (read cache and write-back), w (write-back), nc (no cache).
       -cbs, --check-bitmap-start
             Starts a consistency bitmap check. The bitmap check runs by
             itself after an unclean shutdown; from the command line it
             is meant for test use.
       -cbe, --check-bitmap-end
             Terminates a consistency bitmap check.
       -cs,  --check-start
             Starts a consistency check, redundant array types only.
       -ce,  --check-end
             Terminates a running consistency check.
       -ct,  --controller <controller list>
             Selects controllers by number; a list of numbers or "*".
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.
       -d,   --disk <disk list>
             Selects disks by number; a list of numbers or "*" for all.
       -ev,  --get-event <number>
             Prints the driver's stored events from that sequence number
             on; 0 waits for new events until the tool is stopped.
       -f,   --flash <file name>
             Programs the controller flash from an image file.
       -fr,  --flashread [file name]
             Reads the controller flash back into a file, or shows the
             image headers found in it when no file name is given.
       -fn,  --flashnumber <1-15>
             Sets the flash image type, default 1.
       -ff,  --flashforce
             Overrides the version checking of --flash.
       -gs,  --getstats
             Shows the driver statistics.
       -h,   --hide
             Hides an array from the operating system.
       -uh,  --unhide
             Lets the operating system see an array again.
       -id,  --initialize-disk
             Initializes a disk drive; must be done before creating
             arrays on it.
       -cm,  --clear-metadata
             Clears the metadata from a disk drive.
       -lang, --language <0-12>
             Language of the events of --get-event, as for --follow:
             0 English (the default) to 12 Swedish.
       -n,   --name <name>
             Names an array. Names have up to 30 characters; the BIOS
             shows the first 17.
       -p,   --priority <1-10>
             Sets the priority of a running task, 1 to 10, 10 is the
             highest.
       -ptr, --prepare-to-remove
             Prepares an array to be removed from the system.
       -q,   --query
             Lists information for specific controllers, disks and
             arrays.
       -qa,  --query-all
             Lists information about all controllers, disks and arrays.
       -v,   --verbose
             Selects the verbose view for --query and --query-all.
       -rcv, --recover-array
             Attempts to force a failed array back on-line.
       -rsc, --rescan
             Rescans the SATA channels for new or removed drives.
       -sg,  --smart-get
             Gets the SMART logs or attributes of disks.
       -sa,  --scan-array <on,off>
             Runs background array scans when idle, or stops them.
       -se,  --secure-erase
             Securely erases arrays after asking for confirmation; the
             answer must be YES or yes. The array is hidden first.
       -sp,  --smart-poll <on,off>
             Enables or disables SMART polling of disks.
       -ww,  --set-wwid <0x hex number>
             Sets the base WWID of one controller (give -ct with it).
       -t,   --task <pause,resume,remove>
             Pauses, resumes or removes the running task of an array.
       -ul,  --unlink
             Unlinks a copied array from its source.

   SYNTAX and EXAMPLES
   -------------------
   Lists are written as separate numbers or as "*" for all,
   for example "-a 1 2 -d 5 6" or "--array '*'". Quote the "*"
   as '*': a shell replaces a bare * with file names.

   ADD SPARE
       Long form:  --manage --add-spare --array <array> --disk <disk list>
       Short form: -M -as -a <array> -d <disk list>
vezer -M -as -a 1 -d 5

   REMOVE SPARE
       Long form:  --manage --remove-spare --array <array> --disk <disk list>
       Short form: -M -rs -a <array> -d <disk list>
vezer -M -rs -a 1 -d 5

   REMOVE ALL SPARES
       Long form:  --manage --remove-all-spares --array <array list>
       Short form: -M -ras -a <array list>
vezer -M -ras -a 1 2

   ADD GLOBAL SPARE
       Long form:  --manage --add-global-spare --disk <disk list>
       Short form: -M -ags -d <disk list>
vezer -M -ags -d 6

   REMOVE GLOBAL SPARE
       Long form:  --manage --remove-global-spare --disk <disk list>
       Short form: -M -rgs -d <disk list>
vezer -M -rgs -d 6

   BLINK ARRAY or DISK
       Long form:  --manage --blink --array <array> | --disk <disk>
       Short form: -M -b -a <array> | -d <disk>
vezer -M -b -a 1
vezer -M -b -d 3

   CACHE SETTINGS FOR ARRAYS
       Long form:  --manage --cache-array <r,rw,w,nc> --array <array list>
       Short form: -M -ca <r,rw,w,nc> -a <array list>
vezer -M -ca rw -a '*'

   DISK SETTINGS (Advanced)
       Long form:  --manage --cache-disk <r,rw,w,nc> --disk <disk list>
       Short form: -M -cd <r,rw,w,nc> -d <disk list>
vezer -M -cd r -d 1 2

   CHECK BITMAP START
       Long form:  --manage --check-bitmap-start --array <array list>
       Short form: -M -cbs -a <array list>
vezer -M -cbs -a 1

   CHECK BITMAP STOP
       Long form:  --manage --check-bitmap-end --array <array list>
       Short form: -M -cbe -a <array list>
vezer -M -cbe -a 1

   CONSISTENCY CHECK START
       Long form:  --manage --check-start --array <array list>
       Short form: -M -cs -a <array list>
vezer -M -cs -a 1

   CONSISTENCY CHECK STOP
       Long form:  --manage --check-end --array <array list>
       Short form: -M -ce -a <array list>
vezer -M -ce -a 1

   FLASH UPDATE
       Long form:  --manage --flash <file name> [--controller <list>]
                   [--flashnumber <1-15>] [--flashforce]
       Short form: -M -f <file name> [-ct <list>] [-fn <1-15>] [-ff]
vezer -M -f firmware.rom -ct 0

   FLASH RETRIEVAL
       Long form:  --manage --flashread [file name] [--controller <list>]
                   [--flashnumber <1-15>]
       Short form: -M -fr [file name] [-ct <list>] [-fn <1-15>]
vezer -M -fr flash.bin -ct 0

   GET_STATS
       Long form:  --manage --getstats
       Short form: -M -gs
vezer -M -gs

   GET EVENTS
       Long form:  --manage --get-event <number> [--language <0-12>]
       Short form: -M -ev <number> [-lang <0-12>]
vezer -M -ev 1

   HIDE ARRAY
       Long form:  --manage --hide --array <array list>
       Short form: -M -h -a <array list>
vezer -M -h -a 2

   UNHIDE ARRAY
       Long form:  --manage --unhide --array <array list>
       Short form: -M -uh -a <array list>
vezer -M -uh -a 2

   INITIALIZE DISK
       Long form:  --manage --initialize-disk --disk <disk list>
       Short form: -M -id -d <disk list>
vezer -M -id -d 3 4

   CLEAR METADATA
       Long form:  --manage --clear-metadata --disk <disk list>
       Short form: -M -cm -d <disk list>
vezer -M -cm -d 3

   NAME ARRAY
       Long form:  --manage --name <name> --array <array>
       Short form: -M -n <name> -a <array>
       Names have up to 30 characters; the BIOS shows the first 17.
vezer -M -n Data -a 1

   PREPARE TO REMOVE ARRAY
       Long form:  --manage --prepare-to-remove --array <array list>
       Short form: -M -ptr -a <array list>
       Hide the array first (--hide).
vezer -M -ptr -a 2

   QUERY
       Long form:  --manage --query [--array <list>] [--disk <list>]
                   [--controller <list>] [--verbose]
       Short form: -M -q [-a <list>] [-d <list>] [-ct <list>] [-v]
vezer -M -q -a 1 2 -d 5 6
vezer -M -q --array '*' -v

   QUERY ALL
       Long form:  --manage --query-all [--verbose]
       Short form: -M -qa [-v]
vezer -M -qa -v

   RECOVER ARRAY
       Long form:  --manage --recover-array --array <array list>
       Short form: -M -rcv -a <array list>
vezer -M -rcv -a 1

   RESCAN DISKS
       Long form:  --manage --rescan
       Short form: -M -rsc
vezer -M -rsc

   SMART GET
       Long form:  --manage --smart-get --disk <disk list>
                   --log-number <0..5 list> | --attributes
       Short form: -M -sg -d <disk list> -l <0..5 list> | -at
vezer -M -sg -d 1 -l 0 1
vezer -M -sg -d '*' -at

   SCAN ARRAY
       Long form:  --manage --scan-array <on,off> --array <array list>
       Short form: -M -sa <on,off> -a <array list>
vezer -M -sa on -a 1

   SECURE ERASE
       Long form:  --manage --secure-erase --array <array list>
       Short form: -M -se -a <array list>
vezer -M -se -a 3

   SMART POLL
       Long form:  --manage --smart-poll <on,off> --disk <disk list>
       Short form: -M -sp <on,off> -d <disk list>
vezer -M -sp off -d '*'

   SET WWID
       Long form:  --manage --set-wwid <0x hex number>
                   --controller <controller>
       Short form: -M -ww <0x hex number> -ct <controller>
vezer -M -ww 0x5000009871234748 -ct 0

   TASK CONTROL
       Long form:  --manage --task <pause,resume,remove> --array <array list>
       Short form: -M -t <pause,resume,remove> -a <array list>
vezer -M -t pause -a 1

   TASK PRIORITY
       Long form:  --manage --priority <1-10> --array <array list>
       Short form: -M -p <1-10> -a <array list>
       Priority 1 to 10, 10 is the highest.
vezer -M -p 10 -a 1

   UNLINK ARRAY
       Long form:  --manage --unlink --array <array list>
       Short form: -M -ul -a <array list>
vezer -M -ul -a 2


)";
