#include "arrays/help_pages.h"

const char* const kTransformHelpPage = R"(       
vezer -T

   TRANSFORM
   ---------
   Long form:  --transform --array <array> <RAID type> --disk <disk list>
               [options]
   Short form: -T -a <array> <RAID type> -d <disk list> [options]

   RAID Types
   ----------
       -l,   --linear
             Single disk or concatenation of disks
       -v,   --volume
             Single disk or concatenation of disks
       -ra,  --raidable
             Single disk, RAIDAble
       -r0,  --raid0
             Stripe of two or more disks
       -r1,  --raid1
             Mirror of two disks
       -r1n, --raid1n
             Mirror of three or more disks
       -r10, --raid10
             Stripe set of mirror sets
       -r10n, --raid10n
             Stripe set of n-way mirror sets
       -r5,  --raid5
             Stripe set with parity, three to sixteen disks
       -r50, --raid50
             Stripe set of RAID5 sets
       -r6,  --raid6
             Stripe set with dual parity, four to sixteen disks
       -r60, --raid60
             Stripe set of RAID6 sets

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
