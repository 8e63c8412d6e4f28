/*
 * Holds the create command's help page as one constant text. A raw literal with the usage lines,
 * the shared VEZER_RAID_TYPES_HELP block and a second raw literal with the options and examples
 * are joined by adjacent string-literal concatenation at compile time.
 */
#include "arrays/help_pages.h"
#include "arrays/help_raid_types.h"

// The raw literal opens with a newline right after R"(, so the printed page starts with a blank
// line, and it closes after two empty lines. Because the page is printed through "%s", its
// characters need no escaping. The disk-list example quotes '*' so that a shell passes the star to
// vezer instead of expanding it into file names. A new option must be added here by hand, since
// this text is a fixed constant and is not built from kCreateOptionTable.
const char* const kCreateHelpPage = R"(
vezer -C

   CREATE
   ------
   Long form:  --create <RAID type> --disk <disk list> [options]
   Short form: -C <RAID type> -d <disk list> [options]

)" VEZER_RAID_TYPES_HELP R"(
   OPTIONS
   -------
       -sub, --sub-member <count>
             Count of disks in each sub-member of RAID10n, RAID50 or
             RAID60.
       -sp,  --spare-disk <disk list>
             Dedicated spare disks to assign, at most four. A spare
             reserves no space on the disk.
       -s,   --size <MB>
             Array size in MB (1,000,000 bytes), at least 100; defaults
             to the largest possible size.
       -ps,  --percent-size <1-100>
             Array size as a percentage of the largest possible size.
       -ns,  --no-sync
             No background synchronisation of redundant types is
             performed.
       -ca,  --cache <r,rw,w,nc>
             Cache setting: r (read), rw (read and write-back),
             w (write-back), nc (none); defaults to "rw".
       -ms,  --max-size
             Prints the largest possible size for the array, but does
             not create an array.
       -n,   --name <name>
             Gives the array a name of up to 30 characters; the BIOS
             shows the first 17.
       -p,   --priority <1-10>
             Sets the background initialization task priority, 1 to 10,
             10 is the highest; redundant types only.
       -pid, --preferred-id <hex number>
             Sets the 64-bit array id, e.g. 0xabcdef9871234748; defaults
             to a randomly generated id.
       -led, --leave-existing-data
             Leaves the data on the disks untouched by the create.
       -d,   --disk <disk list>
             The disks of the array: a list of numbers or "*" for all.
       -sa,  --scan-array
             Runs background array scans when idle.
       -z,   --zero
             Uses the fast zero option instead of the slower scrub
             create.
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.

   EXAMPLES
   --------
   A RAID5 array of all disks:
vezer -C -r5 -d '*'
   A 1 TB RAID50 array of 8 disks in sub-members of 4 disks:
vezer --create --raid50 --sub-member 4 --size 1000000 --disk 1 2 3 4 5 6 7 8
   A RAID1 array with a dedicated spare and no background sync:
vezer -C -r1 -d 1 2 -sp 3 --no-sync


)";
