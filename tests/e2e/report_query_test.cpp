// The query report as a user meets it: the real vezer against the simulator's built-in system (one
// controller, eleven disks and the group's own device, three arrays, one enclosure processor), compared
// line by line with the report's formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_golden.h"
#include "support/process_runner.h"
#include "support/simulator.h"
#include "support/simulator_test.h"

namespace {

using reportgolden::kArrayHeading;
using reportgolden::kControllerHeading;
using reportgolden::kDefaultController;
using reportgolden::kDiskHeading;
using reportgolden::kSepHeading;
using reportgolden::kVerboseDiskHeading;
using reportgolden::kVersions;

// "-M -qa": every controller, every disk in table order (the group's own device is never listed), the
// SEP list and the array table. Array 1 has the scan attribute, array 2 holds the system directory,
// array 3 has read cache only and no name.
const std::string kQueryAll =
    kVersions + kControllerHeading + kDefaultController + "\n" + kDiskHeading +
    R"golden(1    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - RW  on   0:00 ATA      WX1000-7K2A     01.01A01 WX41A1000001
2    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - RW  on   0:01 ATA      WX1000-7K2A     01.01A01 WX41A1000002
3    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - RW  on   0:02 ATA      WX1000-7K2A     01.01A01 WX41A1000003
4    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 441.4MB 441.4MB - RW  on   0:03 ATA      FS240 SSD       SBFD10.2 FS24-0000A4
5    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 441.4MB 441.4MB - RW  on   0:04 ATA      FS240 SSD       SBFD10.2 FS24-0000A5
6    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 240.1GB 240.1GB - NC  on   0:05 ATA      FS240 SSD       SBFD10.2 FS24-0000A6
7    Online   Disk     SAS              6Gb/sec 600.1GB 139.3GB 139.3GB - RW  on   0:06 MZDISK   MZ600SAS10K     A1B2     MZ6S00000007
8    Online   Disk     eSATA            3Gb/sec 500.1GB  39.3GB  39.3GB - NC  on   0:07 ATA      PX500 External  3.0      PX5E00000008
9    Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   2.0TB   2.0TB Y RW  on   0:08 ATA      WX2000-7K4B     02.00B03 WX42B2000009
10   Online   Promise  SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - NC  off  0:09 ATA      TL1000 RAID     1.2      TL10R0000010
11   Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   2.0TB   2.0TB - RW  on   0:10 ATA      WX2000-7K4B     02.00B03 WX42B2000011

)golden" +
    kSepHeading + R"golden(0   0x50079ceb9091d2ff KXENC    SAS Backplane 8  0210 BP8-0042

)golden" +
    kArrayHeading +
    R"golden( 1    RAID5          0 No  NORMAL      1.9TB NO   0x4c3eed1ba6990001 no task           ...       ...  RW Yes                Data
 2    RAID1          1 Yes NORMAL    239.6GB NO   0x4c3eed1ba6990002 no task           ...       ...  RW No             System Disk
 3    RAID0          2 No  NORMAL    921.6GB NO   0x4c3eed1ba6990003 no task           ...       ...   R No                 ...
)golden";

// "-M -qa -v": the disk list gains the Features column, the arrays are shown as blocks.
const std::string kQueryAllVerbose =
    kVersions + kControllerHeading + kDefaultController + "\n" + kVerboseDiskHeading +
    R"golden(1    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - 0x01400004 RW  on   0:00 ATA      WX1000-7K2A     01.01A01 WX41A1000001
2    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - 0x01400004 RW  on   0:01 ATA      WX1000-7K2A     01.01A01 WX41A1000002
3    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - 0x01400004 RW  on   0:02 ATA      WX1000-7K2A     01.01A01 WX41A1000003
4    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 441.4MB 441.4MB - 0x01400004 RW  on   0:03 ATA      FS240 SSD       SBFD10.2 FS24-0000A4
5    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 441.4MB 441.4MB - 0x01400004 RW  on   0:04 ATA      FS240 SSD       SBFD10.2 FS24-0000A5
6    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 240.1GB 240.1GB - 0x00000004 NC  on   0:05 ATA      FS240 SSD       SBFD10.2 FS24-0000A6
7    Online   Disk     SAS              6Gb/sec 600.1GB 139.3GB 139.3GB - 0x01400004 RW  on   0:06 MZDISK   MZ600SAS10K     A1B2     MZ6S00000007
8    Online   Disk     eSATA            3Gb/sec 500.1GB  39.3GB  39.3GB - 0x00000004 NC  on   0:07 ATA      PX500 External  3.0      PX5E00000008
9    Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   2.0TB   2.0TB Y 0x01400004 RW  on   0:08 ATA      WX2000-7K4B     02.00B03 WX42B2000009
10   Online   Promise  SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - 0x00000000 NC  off  0:09 ATA      TL1000 RAID     1.2      TL10R0000010
11   Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   2.0TB   2.0TB - 0x01400004 RW  on   0:10 ATA      WX2000-7K4B     02.00B03 WX42B2000011

)golden" +
    kSepHeading + R"golden(0   0x50079ceb9091d2ff KXENC    SAS Backplane 8  0210 BP8-0042

<ARRAY LIST>

<ARRAY:1>

      OS Name: .......... 0
      System Device: .... No 
   Array name: .......... "Data"
           Id: .......... 0x4c3eed1ba6990001
        Cache: .......... RW
       Hidden: .......... NO 
   Array Scan: .......... Yes
    LockCount: .......... 0

    Array Type
    ----------
    RAID5   

        State: .......... NORMAL 
        Capacity: ....... 1.9TB  
        Dedicated Spare:  <none>

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    1     972.8GB    0.0MB Online   NoError
                    2     972.8GB    0.0MB Online   NoError
                    3     972.8GB    0.0MB Online   NoError

<ARRAY:2>

      OS Name: .......... 1
      System Device: .... Yes
   Array name: .......... "System Disk"
           Id: .......... 0x4c3eed1ba6990002
        Cache: .......... RW
       Hidden: .......... NO 
   Array Scan: .......... No
    LockCount: .......... 1

    Array Type
    ----------
    RAID1   

        State: .......... NORMAL 
        Capacity: ....... 239.6GB
        Dedicated Spare:  6  

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    4     239.6GB    0.0MB Online   NoError
                    5     239.6GB    0.0MB Online   NoError

<ARRAY:3>

      OS Name: .......... 2
      System Device: .... No 
   Array name: .......... <none>
           Id: .......... 0x4c3eed1ba6990003
        Cache: .......... R
       Hidden: .......... NO 
   Array Scan: .......... No
    LockCount: .......... 0

    Array Type
    ----------
    RAID0   

        State: .......... NORMAL 
        Capacity: ....... 921.6GB

                    Disk  Used     Offset  State
                    ----  -------  ------- ---------------
                    7     460.8GB    0.0MB Online   NoError
                    8     460.8GB    0.0MB Online   NoError

)golden";

// "-M -q -d *": the disks from the last table entry to the first; the SEP list follows because SEPs exist.
const std::string kAllDisks =
    kVersions + kDiskHeading +
    R"golden(11   Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   2.0TB   2.0TB - RW  on   0:10 ATA      WX2000-7K4B     02.00B03 WX42B2000011
10   Online   Promise  SATA-II/NCQ      6Gb/sec   1.0TB   1.0TB   1.0TB - NC  off  0:09 ATA      TL1000 RAID     1.2      TL10R0000010
9    Online   Disk     SATA-II/NCQ      6Gb/sec   2.0TB   2.0TB   2.0TB Y RW  on   0:08 ATA      WX2000-7K4B     02.00B03 WX42B2000009
8    Online   Disk     eSATA            3Gb/sec 500.1GB  39.3GB  39.3GB - NC  on   0:07 ATA      PX500 External  3.0      PX5E00000008
7    Online   Disk     SAS              6Gb/sec 600.1GB 139.3GB 139.3GB - RW  on   0:06 MZDISK   MZ600SAS10K     A1B2     MZ6S00000007
6    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 240.1GB 240.1GB - NC  on   0:05 ATA      FS240 SSD       SBFD10.2 FS24-0000A6
5    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 441.4MB 441.4MB - RW  on   0:04 ATA      FS240 SSD       SBFD10.2 FS24-0000A5
4    Online   Disk     SATA/SSD         6Gb/sec 240.1GB 441.4MB 441.4MB - RW  on   0:03 ATA      FS240 SSD       SBFD10.2 FS24-0000A4
3    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - RW  on   0:02 ATA      WX1000-7K2A     01.01A01 WX41A1000003
2    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - RW  on   0:01 ATA      WX1000-7K2A     01.01A01 WX41A1000002
1    Online   Disk     SATA-II/NCQ      6Gb/sec   1.0TB  27.4GB  27.4GB - RW  on   0:00 ATA      WX1000-7K2A     01.01A01 WX41A1000001

)golden" +
    kSepHeading + R"golden(0   0x50079ceb9091d2ff KXENC    SAS Backplane 8  0210 BP8-0042
)golden";

// "-M -q -ct 5": the header and the not-found line for a controller the group does not have.
const std::string kMissingController = kVersions + kControllerHeading + R"golden(controller 5 not found

)golden" + kSepHeading + R"golden(0   0x50079ceb9091d2ff KXENC    SAS Backplane 8  0210 BP8-0042
)golden";

// Adds nothing to testsupport::SharedSimulatorTest, whose sim_ runs vezer against the simulator's
// built-in system; every command below is a query, and each expected text is that system's report.
class QueryReport : public testsupport::SharedSimulatorTest {};

// Table of argument lists and the exact output each must give; expectVezer feeds no input and
// checks the exit status too. exitStatus defaults to 0, so only the missing-controller case states
// one.
TEST_F(QueryReport, ExactOutput) {
    static const struct {
        std::vector<std::string> args;
        std::string expected;
        int exitStatus = 0;
    } cases[] = {
        {{"-M", "-qa"}, kQueryAll},
        {{"--manage", "--query-all", "--verbose"}, kQueryAllVerbose},
        {{"-M", "-q", "-d", "*"}, kAllDisks},
        {{"-M", "-q", "-ct", "5"}, kMissingController, 1},  // the report is printed; the query failed
    };
    // The second case spells the options out in long form and must match the verbose golden; the
    // -d * case must list disks from entry 11 down to 1 and then the SEP list, with no controller
    // or array list.
    for (const auto& c : cases) {
        testsupport::expectVezer(*sim_, c.args, "", c.expected, c.exitStatus);
    }
}

// "-qa" clears a verbose flag given before it.
TEST_F(QueryReport, VerboseBeforeQueryAllIsCleared) {
    // Flag order matters here: -v given before -qa must yield the plain report, so the output
    // equals kQueryAll, not kQueryAllVerbose; only the output is compared.
    const auto result = sim_->runVezer({"-M", "-v", "-qa"});
    EXPECT_EQ(kQueryAll, result.standardOutput);
}

// The log file gets the header and then exactly the console's text; a log file that cannot be written turns
// the otherwise successful query into exit status 1.
TEST_F(QueryReport, LogFileCopyAndWriteFailure) {
    // The log goes to out.txt in a temporary directory; logging must not change the console, which
    // still gets kQueryAll with status 0.
    testsupport::TempDir dir;
    const auto logged = sim_->runVezer({"-log", dir.file("out.txt"), "-M", "-qa"});
    EXPECT_EQ(0, logged.exitStatus);
    EXPECT_EQ(kQueryAll, logged.standardOutput);
    const std::string log = testsupport::readFile(dir.file("out.txt"));
    // Expected first log line: "Command: ", the binary path from VEZER_BINARY, then every argument
    // separated by single blanks, e.g. "-log <dir>/out.txt -M -qa".
    const std::string header =
        "Command: " + std::string(VEZER_BINARY) + " -log " + dir.file("out.txt") + " -M -qa\n";
    // rfind at position 0 only checks whether the log starts with the header; on failure its first
    // 200 characters are printed.
    EXPECT_EQ(0u, log.rfind(header, 0)) << log.substr(0, 200);
    // The logged report follows the first line of 35 dashes; skipping 36 characters passes that
    // line and its newline, and the rest must equal the console report exactly.
    const std::size_t body = log.find("-----------------------------------\n");
    ASSERT_NE(std::string::npos, body);
    EXPECT_EQ(kQueryAll, log.substr(body + 36));

    // On Linux every write to /dev/full fails with no space left, so the log cannot be written:
    // the console still gets the whole report, but the status becomes 1.
    const auto full = sim_->runVezer({"-log", "/dev/full", "-M", "-qa"});
    EXPECT_EQ(kQueryAll, full.standardOutput);
    EXPECT_EQ(1, full.exitStatus);
}

// -q with nothing named to query prints two empty lines and a hint naming -qa, with status 1.
TEST_F(QueryReport, NothingRequestedFails) {
    const auto result = sim_->runVezer({"-M", "-q"});
    EXPECT_EQ("\n\nno controllers, arrays, or disks supplied try -qa instead\n", result.standardOutput);
    EXPECT_EQ(1, result.exitStatus);
}

}  // namespace
