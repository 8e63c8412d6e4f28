/*
 * Holds the create-copy command's help page, vezer -CC, built like the create page from a raw
 * literal, the shared RAID Types block and a second raw literal joined at compile time.
 */
#include "arrays/help_pages.h"
#include "arrays/help_raid_types.h"

// The usage text splits the long form over two lines with an indented continuation to keep within
// the page's width. The examples use the same -r and -d spellings as the RAID Types block. The
// last example adds -ms, which the options describe as printing the largest destination size
// without creating an array.
const char* const kCreateCopyHelpPage = R"(
vezer -CC

   CREATE COPY
   -----------
   Long form:  --create-copy --array <source array> <RAID type>
               --disk <disk list> [options]
   Short form: -CC -a <source array> <RAID type> -d <disk list> [options]

   Creates a new array of equal or greater capacity and copies the source
   array to it. The two arrays stay linked until the next reboot, unless
   --unlink is given or they are unlinked later with --manage --unlink.

)" VEZER_RAID_TYPES_HELP R"(
   OPTIONS
   -------
       -a,   --array <array>
             The source array to copy.
       -sub, --sub-member <count>
             Count of disks in each sub-member of RAID10n, RAID50 or
             RAID60.
       -sp,  --spare-disk <disk list>
             Dedicated spare disks to assign, at most four.
       -s,   --size <MB>
             Array size in MB, defaults to the largest possible size.
       -ca,  --cache <r,rw,w,nc>
             Cache setting, defaults to "rw".
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.
       -ms,  --max-size
             Prints the largest possible size for the destination array,
             but does not create an array.
       -n,   --name <name>
             Gives the destination array a name of up to 30 characters.
       -p,   --priority <1-10>
             Sets the copy task priority, 1 to 10, 10 is the highest.
       -d,   --disk <disk list>
             The disks of the destination array.
       -sa,  --scan-array
             Runs array scans when idle.
       -ul,  --unlink
             Unlinks the arrays when the copy completes. A forced unlink
             is not recommended; a reboot unlinks the arrays safely.

   EXAMPLES
   --------
   Copy array 1 to a new RAID5 array:
vezer -CC -a 1 -r5 -d 4 5 6
   Copy array 1 to a new RAID50 array of two sub-members:
vezer --create-copy --array 1 --raid50 --sub-member 3 --disk 4 5 6 7 8 9
   Print the largest possible size of the destination array:
vezer -CC -a 1 -r5 -d 4 5 6 -ms


)";
