// The lines of the query report that stand the same in every end-to-end report test, byte for byte as the
// tool prints them: the versions block, the headings of the lists and the simulator's one controller.
#pragma once

#include <string>

namespace reportgolden {

// The entry point's two empty lines and the versions block.
inline const std::string kVersions = R"golden(

<VERSIONS>

vezer:  6.2.0-00060
rorudo: 6.2.0.60

)golden";

// The headings of the lists, each followed by its rows.
inline const std::string kControllerHeading = R"golden(<CONTROLLER LIST>
                                        PCI    PCI      PCI       PCI
                      Serial     Port  Vendor Device SubVendor SubDevice     SAS Address    BIOS
Number     Type       Number     Count  Id     Id       Id        Id           (WWID)       Version
------ ------------ ------------ ----- ------ ------ --------- --------- ------------------ ----------
)golden";

// The simulator's one controller, as its built-in scenario (and the tests' own) describe it.
inline const std::string kDefaultController =
    R"golden(  0    KX8-SAS      123456789abcdef0  16   0x1d62 0x0820   0x1d62   0x0001   0x50079ceb9091d2c0 2.1.0.1040+
)golden";

inline const std::string kDiskHeading = R"golden(<DISK LIST>                                           Largest
                Disk         Port        Port            Free   Free    G    SMART Ctrl              Model       Firmware      Serial
Disk  State     Type         Type        Speed   Size    Space  Space   S Ca Poll  Chan Vendor       Number      Version       Number
---- -------- -------- ---------------- ------- ------- ------- ------- - -- ----- ---- -------- --------------- -------- ---------------
)golden";

// With -v the disk list gains the Features column.
inline const std::string kVerboseDiskHeading =
    R"golden(<DISK LIST>                                           Largest
                Disk         Port        Port            Free   Free    G               SMART Ctrl              Model       Firmware      Serial
Disk  State     Type         Type        Speed   Size    Space  Space   S  Features  Ca Poll  Chan Vendor       Number      Version       Number
---- -------- -------- ---------------- ------- ------- ------- ------- - ---------- -- ----- ---- -------- --------------- -------- ---------------
)golden";

inline const std::string kSepHeading = R"golden(<SEP LIST>                                            Serial
SEP  ID (SAS Address)  VendorID    ProductID     Rev. Number
--- ------------------ -------- ---------------- ---- --------
)golden";

inline const std::string kArrayHeading = R"golden(<ARRAY LIST>

A    Type    OS Name   Sys  State     Size   Hide        Id             Task       Task State     %   CA Scan                Name
-- -------- ---------- --- --------- ------- ---- ------------------ ------------ ------------- ----- -- ---- -------------------------------
)golden";

}  // namespace reportgolden
