// The array list of arrays that are hidden or busy, against a scenario of the tests' own
// (tests/scenarios/report_tasks.json, clock frozen so that progress stays put):
//   1  RAID5, hidden, named "Archive"         -> "Hidden" and "YES"; the OS is not asked about it
//   2  RAID1, check started at 7.5 %, TP 20   -> CHECK STARTED 07.50, priority 9
//   3  RAID0 being transformed into a RAID5 (two logical devices with the same route), paused at 50 %,
//      TP 95                                  -> Source Type and Destination Type, priority 1
//   4  RAID1 copying to array 5 at 12.345 %    -> COPY 4->5, 12.35; physical drive 2 (array 3 is one drive
//                                                 while it transforms)
//   5  hidden VOLUME, the copy's destination, reference count 2
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_golden.h"
#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

using reportgolden::kArrayHeading;
using reportgolden::kControllerHeading;
using reportgolden::kDefaultController;
using reportgolden::kDiskHeading;
using reportgolden::kVerboseDiskHeading;
using reportgolden::kVersions;

// Golden output of the table view: version lines, the controller, the disk table, then one row per
// array in array-number order. A hidden array shows "Hidden" in the OS name column and YES in the
// hidden column. An array with no task shows "no task" and dots. Progress has two decimals and is
// zero-padded, so 7.5 becomes 07.50 and 12.345 becomes 12.35. The whole string is compared byte
// for byte, so any change in column width or padding fails TableView.
const std::string kQueryAll =
    kVersions + kControllerHeading + kDefaultController + "\n" + kDiskHeading +
    R"golden(11   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 795.4GB 795.4GB - RW  on   0:00 ATA      WX1000-7K2A     01.01A01 WX41A1000011
12   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 795.4GB 795.4GB - RW  on   0:01 ATA      WX1000-7K2A     01.01A01 WX41A1000012
13   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 795.4GB 795.4GB - RW  on   0:02 ATA      WX1000-7K2A     01.01A01 WX41A1000013
14   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 641.8GB 641.8GB - RW  on   0:03 ATA      WX1000-7K2A     01.01A01 WX41A1000014
15   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 641.8GB 641.8GB - RW  on   0:04 ATA      WX1000-7K2A     01.01A01 WX41A1000015
16   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 897.8GB 897.8GB - RW  on   0:05 ATA      WX1000-7K2A     01.01A01 WX41A1000016
17   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 897.8GB 897.8GB - RW  on   0:06 ATA      WX1000-7K2A     01.01A01 WX41A1000017
18   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 641.8GB 744.2GB - RW  on   0:07 ATA      WX1000-7K2A     01.01A01 WX41A1000018

)golden" +
    kArrayHeading +
    R"golden( 1    RAID5     Hidden No  NORMAL    409.6GB YES  0x4c00000000000001 no task           ...       ...  RW No               Archive
 2    RAID1          0 No  NORMAL    204.8GB NO   0x4c00000000000002 CHECK        STARTED       07.50 RW No                 ...
 3    RAID0          1 No  NORMAL    204.8GB NO   0x4c00000000000003 TRANSFORM    PAUSED        50.00 RW No               Scratch
 4    RAID1          2 No  NORMAL    153.6GB NO   0x4c00000000000004 COPY         STARTED       12.35 RW No                 Mail
 5   VOLUME     Hidden No  NORMAL    153.6GB YES  0x4c00000000000005 no task           ...       ...  RW No                 ...
)golden";

// Golden output of the verbose view: the disk heading gains a hex column, and each array gets an
// <ARRAY:n> block. Task, Priority and Completed appear only for arrays that have a task. Array 2
// prints "7.50 %" with a space, while arrays 3 and 4 print "50.00%" without one. Array 3 gets
// Source Type and Destination Type sections over disks 16 and 17, and only the destination adds
// disk 18 and a Dedicated Spare line. Array 4 sits on disks 14 and 15 at offset 204.8GB, after
// array 2's 204.8GB.
const std::string kQueryAllVerbose =
    kVersions + kControllerHeading + kDefaultController + "\n" + kVerboseDiskHeading +
    R"golden(11   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 795.4GB 795.4GB - 0x01400004 RW  on   0:00 ATA      WX1000-7K2A     01.01A01 WX41A1000011
12   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 795.4GB 795.4GB - 0x01400004 RW  on   0:01 ATA      WX1000-7K2A     01.01A01 WX41A1000012
13   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 795.4GB 795.4GB - 0x01400004 RW  on   0:02 ATA      WX1000-7K2A     01.01A01 WX41A1000013
14   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 641.8GB 641.8GB - 0x01400004 RW  on   0:03 ATA      WX1000-7K2A     01.01A01 WX41A1000014
15   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 641.8GB 641.8GB - 0x01400004 RW  on   0:04 ATA      WX1000-7K2A     01.01A01 WX41A1000015
16   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 897.8GB 897.8GB - 0x01400004 RW  on   0:05 ATA      WX1000-7K2A     01.01A01 WX41A1000016
17   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 897.8GB 897.8GB - 0x01400004 RW  on   0:06 ATA      WX1000-7K2A     01.01A01 WX41A1000017
18   Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB 641.8GB 744.2GB - 0x01400004 RW  on   0:07 ATA      WX1000-7K2A     01.01A01 WX41A1000018

<ARRAY LIST>

<ARRAY:1>

      OS Name: .......... Hidden
      System Device: .... No 
   Array name: .......... "Archive"
           Id: .......... 0x4c00000000000001
        Cache: .......... RW
       Hidden: .......... YES
   Array Scan: .......... No
    LockCount: .......... 0

    Array Type
    ----------
    RAID5   

        State: .......... NORMAL 
        Capacity: ....... 409.6GB
        Dedicated Spare:  <none>

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    11    204.8GB    0.0MB Online   NoError
                    12    204.8GB    0.0MB Online   NoError
                    13    204.8GB    0.0MB Online   NoError

<ARRAY:2>

      OS Name: .......... 0
      System Device: .... No 
   Array name: .......... <none>
           Id: .......... 0x4c00000000000002
        Cache: .......... RW
       Hidden: .......... NO 
   Array Scan: .......... No
        Task: ........... CHECK
        Priority: ....... 9
        Completed: ...... 7.50 %
    LockCount: .......... 0

    Array Type
    ----------
    RAID1   

        State: .......... NORMAL 
        Capacity: ....... 204.8GB
        Dedicated Spare:  <none>

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    14    204.8GB    0.0MB Online   NoError
                    15    204.8GB    0.0MB Online   NoError

<ARRAY:3>

      OS Name: .......... 1
      System Device: .... No 
   Array name: .......... "Scratch"
           Id: .......... 0x4c00000000000003
        Cache: .......... RW
       Hidden: .......... NO 
   Array Scan: .......... No
        Task: ........... TRANSFORM
        Priority: ....... 1
        Completed: ...... 50.00%
    LockCount: .......... 0

    Source Type
    -----------
    RAID0   

        State: .......... NORMAL 
        Capacity: ....... 204.8GB

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    16    102.4GB    0.0MB Online   NoError
                    17    102.4GB    0.0MB Online   NoError

    Destination Type
    ----------------
    RAID5   

        State: .......... NORMAL 
        Capacity: ....... 204.8GB
        Dedicated Spare:  <none>

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    16    102.4GB    0.0MB Online   NoError
                    17    102.4GB    0.0MB Online   NoError
                    18    102.4GB    0.0MB Online   NoError

<ARRAY:4>

      OS Name: .......... 2
      System Device: .... No 
   Array name: .......... "Mail"
           Id: .......... 0x4c00000000000004
        Cache: .......... RW
       Hidden: .......... NO 
   Array Scan: .......... No
        Task: ........... COPY 4->5
        Priority: ....... 5
        Completed: ...... 12.35%
    LockCount: .......... 0

    Array Type
    ----------
    RAID1   

        State: .......... NORMAL 
        Capacity: ....... 153.6GB
        Dedicated Spare:  <none>

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    14    153.6GB  204.8GB Online   NoError
                    15    153.6GB  204.8GB Online   NoError

<ARRAY:5>

      OS Name: .......... Hidden
      System Device: .... No 
   Array name: .......... <none>
           Id: .......... 0x4c00000000000005
        Cache: .......... RW
       Hidden: .......... YES
   Array Scan: .......... No
    LockCount: .......... 2

    Array Type
    ----------
    VOLUME  

        State: .......... NORMAL 
        Capacity: ....... 153.6GB

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    18    153.6GB  204.8GB Online   NoError

)golden";

// One simulator is started for the whole suite and shared by its tests; every test below only runs
// queries against it through sim_.
class ArraysWithTasks : public testsupport::SharedSimulatorTest {
  protected:
    // Runs once before the suite's first test, starting the shared simulator on the scenario file
    // named in the header instead of the default scenario.
    static void SetUpTestSuite() { startSharedSimulator(testsupport::testScenario("report_tasks.json")); }
};

// Table view of every array; the exact stdout and a zero exit status are both required.
TEST_F(ArraysWithTasks, TableView) {
    const auto result = sim_->runVezer({"-M", "-qa"});
    EXPECT_EQ(kQueryAll, result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
}

// Adding -v switches the same query to the verbose block layout.
TEST_F(ArraysWithTasks, VerboseView) {
    const auto result = sim_->runVezer({"-M", "-qa", "-v"});
    EXPECT_EQ(kQueryAllVerbose, result.standardOutput);
    EXPECT_EQ(0, result.exitStatus);
}

// Numbers that name no array are reported one by one and the list goes on; the query fails.
TEST_F(ArraysWithTasks, UnknownArrayNumbersDoNotStopTheList) {
    // Array numbers are given out of order and mixed with unknown ones. The output must follow
    // argument order: the message for 7, then the row for array 4, then the message for 8.
    const auto result = sim_->runVezer({"-M", "-q", "-a", "7", "4", "8"});
    const std::string& out = result.standardOutput;
    // The exit status is 1 even though array 4 was printed, because at least one requested number
    // names no array.
    EXPECT_EQ(1, result.exitStatus);
    const size_t seven = out.find("array 7 is not a valid array\n");
    // A leading newline anchors the match to the start of array 4's row, so text elsewhere
    // containing "4    RAID1" cannot match.
    const size_t four = out.find("\n 4    RAID1 ");
    const size_t eight = out.find("array 8 is not a valid array\n");
    // These checks are needed before the ordering checks: npos is the largest size_t, so a missing
    // "array 8" line would otherwise pass EXPECT_LT(four, eight) unnoticed.
    EXPECT_NE(std::string::npos, seven);
    EXPECT_NE(std::string::npos, four);
    EXPECT_NE(std::string::npos, eight);
    EXPECT_LT(seven, four);
    EXPECT_LT(four, eight);
}

}  // namespace
