/*
 * Supplies the default scenario as JSON text in a raw string literal: one controller, twelve
 * disks, three logical devices and one enclosure processor. Disks and logical devices each carry a
 * device route, which the fault and clock code look them up by. Disk route 0 is of kind core and
 * has no capacity, route 9 is marked a global spare, and route 10 is of kind foreign. Logical
 * devices name disks by id, not by route, both in each element's diskId and in dedicatedSpares.
 */
#include "model/scenarios.h"

namespace sim {

// Kept equal to sim/scenarios/default.json by scenarios_test.cpp.
const char* defaultScenarioText() {
    // Element sizes match the levels: the RAID5 on disk routes 1 to 3 has three 1900000000 members
    // and a capacity of 3800000000, two members' worth; the RAID1 mirrors two 468000000 members on
    // routes 4 and 5 into 468000000; the RAID0 stripes two 900000000 members on routes 7 and 8
    // into 1800000000. The RAID1's dedicated spare is the disk on route 6, whose 468862128 exceeds
    // a 468000000 member, and the global spare on route 9, at 3907029168, exceeds a 1900000000
    // RAID5 member.
    return R"json(
{
  "generation": 1,
  "controllers": [
    {
      "number": 0, "name": "KX8-SAS", "biosBuild": "2.1.0.1040+",
      "serialNumber": 1311768467463790320, "ports": 16,
      "pciVendor": 7522, "pciDevice": 2080, "pciSubVendor": 7522, "pciSubDevice": 1,
      "maxArraySize": 8589934592, "sasAddress": 5766750383427932864
    }
  ],
  "disks": [
    { "id": 4096, "deviceRoute": 0, "kind": "core", "identity": "KX-Core-5.0.3.2214" },
    { "id": 5764824127494832897, "deviceRoute": 1, "capacity": 1953525168, "features": 20971524, "portType": 516,
      "channel": 0, "model": "WX1000-7K2A", "serial": "WX41A1000001", "firmware": "01.01A01", "vendor": "ATA" },
    { "id": 5764824127494832898, "deviceRoute": 2, "capacity": 1953525168, "features": 20971524, "portType": 516,
      "channel": 1, "model": "WX1000-7K2A", "serial": "WX41A1000002", "firmware": "01.01A01", "vendor": "ATA" },
    { "id": 5764824127494832899, "deviceRoute": 3, "capacity": 1953525168, "features": 20971524, "portType": 516,
      "channel": 2, "model": "WX1000-7K2A", "serial": "WX41A1000003", "firmware": "01.01A01", "vendor": "ATA" },
    { "id": 5764824127494832900, "deviceRoute": 4, "capacity": 468862128, "features": 20971524, "portType": 2052,
      "channel": 3, "model": "FS240 SSD", "serial": "FS24-0000A4", "firmware": "SBFD10.2", "vendor": "ATA" },
    { "id": 5764824127494832901, "deviceRoute": 5, "capacity": 468862128, "features": 20971524, "portType": 2052,
      "channel": 4, "model": "FS240 SSD", "serial": "FS24-0000A5", "firmware": "SBFD10.2", "vendor": "ATA" },
    { "id": 5764824127494832902, "deviceRoute": 6, "capacity": 468862128, "features": 4, "portType": 2052,
      "channel": 5, "model": "FS240 SSD", "serial": "FS24-0000A6", "firmware": "SBFD10.2", "vendor": "ATA" },
    { "id": 5764824127494832903, "deviceRoute": 7, "capacity": 1172123568, "features": 20971524, "portType": 65540,
      "channel": 6, "model": "MZ600SAS10K", "serial": "MZ6S00000007", "firmware": "A1B2", "vendor": "MZDISK" },
    { "id": 5764824127494832904, "deviceRoute": 8, "capacity": 976773168, "features": 4, "portType": 4354,
      "channel": 7, "model": "PX500 External", "serial": "PX5E00000008", "firmware": "3.0", "vendor": "ATA" },
    { "id": 5764824127494832905, "deviceRoute": 9, "capacity": 3907029168, "features": 20971524, "portType": 516,
      "channel": 8, "globalSpare": true, "model": "WX2000-7K4B", "serial": "WX42B2000009", "firmware": "02.00B03",
      "vendor": "ATA" },
    { "id": 5764824127494832906, "deviceRoute": 10, "kind": "foreign", "capacity": 1953525168, "features": 0,
      "portType": 516, "channel": 9, "model": "TL1000 RAID", "serial": "TL10R0000010", "firmware": "1.2",
      "vendor": "ATA" },
    { "id": 5764824127494832907, "deviceRoute": 11, "capacity": 3907029168, "features": 20971524, "portType": 516,
      "channel": 10, "model": "WX2000-7K4B", "serial": "WX42B2000011", "firmware": "02.00B03", "vendor": "ATA" }
  ],
  "logicalDevices": [
    { "id": 5494089298453528577, "deviceRoute": 1, "coreRoute": 1, "level": "RAID5", "firstCount": 1, "secondCount": 3,
      "capacity": 3800000000, "name": "Data", "taskPriority": 60, "attributes": 1024,
      "elements": [
        { "diskId": 5764824127494832897, "offset": 0, "size": 1900000000 },
        { "diskId": 5764824127494832898, "offset": 0, "size": 1900000000 },
        { "diskId": 5764824127494832899, "offset": 0, "size": 1900000000 }
      ] },
    { "id": 5494089298453528578, "deviceRoute": 2, "coreRoute": 1, "level": "RAID1", "firstCount": 1, "secondCount": 2,
      "capacity": 468000000, "name": "System Disk", "systemVolume": true, "referenceCount": 1, "taskPriority": 60,
      "elements": [
        { "diskId": 5764824127494832900, "offset": 0, "size": 468000000 },
        { "diskId": 5764824127494832901, "offset": 0, "size": 468000000 }
      ],
      "dedicatedSpares": [ 5764824127494832902 ] },
    { "id": 5494089298453528579, "deviceRoute": 3, "coreRoute": 1, "level": "RAID0", "firstCount": 2, "secondCount": 1,
      "capacity": 1800000000, "cacheFlags": 2147483648, "taskPriority": 60,
      "elements": [
        { "diskId": 5764824127494832903, "offset": 0, "size": 900000000 },
        { "diskId": 5764824127494832904, "offset": 0, "size": 900000000 }
      ] }
  ],
  "seps": [
    { "id": 5766750383427932927, "deviceRoute": 30, "vendor": "KXENC", "product": "SAS Backplane 8", "revision": "0210",
      "serial": "BP8-0042" }
  ]
}
)json";
}

}  // namespace sim
