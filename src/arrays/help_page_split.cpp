#include "arrays/help_pages.h"

const char* const kSplitHelpPage = R"(
vezer -S

   SPLIT
   -----
   Long form:  --split --array <array> --disk <disk list> [--no-hide]
   Short form: -S -a <array> -d <disk list> [-nh]

   Long form:  --split --array <array> --default [--no-hide]
   Short form: -S -a <array> -def [-nh]

   The disks listed stay in the source array; the other disks form the
   split-off array, which is hidden from the operating system by default.
   For RAID10n, an equal number of disks must be chosen from each mirror.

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
             The disks that stay in the source array.
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.

   EXAMPLES
   --------
   Split array 1 with the default settings:
vezer -S -a 1 -def
   Split array 2, keeping disks 3 and 4 in it and showing the new array:
vezer --split --array 2 --disk 3 4 --no-hide


)";
