/*
 * Holds the split command's help page as a single raw literal; unlike the create and transform
 * pages, it includes no RAID Types block.
 */
#include "arrays/help_pages.h"

// The page lists two usage pairs: one names the disks with --disk, and the other chooses --default
// instead. Each pair has a long and a short form, and both accept the optional --no-hide flag.
const char* const kSplitHelpPage = R"(
vezer -S

   SPLIT
   -----
   Long form:  --split --array <array> --disk <disk list> [--no-hide]
   Short form: -S -a <array> -d <disk list> [-nh]

   Long form:  --split --array <array> --default [--no-hide]
   Short form: -S -a <array> -def [-nh]

   The disks listed leave the source array and form the split-off array,
   which is hidden from the operating system by default; the other disks
   stay in the source array. An equal number of disks must be chosen from
   each mirror.

   OPTIONS
   -------
       -nh,  --no-hide
             Does not hide the split-off array from the operating system.
       -def, --default
             Splits the array with the default settings; no disks need
             be specified.
       -a,   --array <array>
             The mirrored array to split.
       -d,   --disk <disk list>
             The disks that leave the source array and form the new one.
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.

   EXAMPLES
   --------
   Split array 1 with the default settings:
vezer -S -a 1 -def
   Split disks 3 and 4 off array 2 into a new array the OS can see:
vezer --split --array 2 --disk 3 4 --no-hide


)";
