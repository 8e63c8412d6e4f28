/*
 * Holds the transform command's help page, vezer -T, assembled from a raw literal, the shared RAID
 * Types block and a closing raw literal.
 */
#include "arrays/help_pages.h"
#include "arrays/help_raid_types.h"

// The second example gives --size 100000 for a 100 GB array, so sizes here are counted in MB as
// the --size option states. --same-size is described as the default when no size is given.
const char* const kTransformHelpPage = R"(       
vezer -T

   TRANSFORM
   ---------
   Long form:  --transform --array <array> <RAID type> --disk <disk list>
               [options]
   Short form: -T -a <array> <RAID type> -d <disk list> [options]

)" VEZER_RAID_TYPES_HELP R"(
   OPTIONS
   -------
       -sub, --sub-member <count>
             Count of disks in each sub-member of RAID10n, RAID50 or
             RAID60.
       -s,   --size <MB>
             Destination array size in MB.
       -ss,  --same-size
             Gives the destination array the size of the source array;
             this is the default when --size is not given.
       -ms,  --max-size
             Prints the largest possible destination size, but does not
             transform the array.
       -p,   --priority <1-10>
             Sets the background transformation task priority, 1 to 10,
             10 is the highest; redundant types only.
       -a,   --array <array>
             The array to transform.
       -d,   --disk <disk list>
             The disks of the transformed array.
       -cg,  --controller-group <group number>
             Selects the controller group, when there is more than one.

   EXAMPLES
   --------
   Transform array 1 into a RAID5 array on disks 1 to 4:
vezer -T -a 1 -r5 -d 1 2 3 4
   Transform array 1 into a 100 GB RAID0 array:
vezer --transform --array 1 --raid0 --disk 1 2 --size 100000


)";
