/*
 * Builds the largest scenario the tool's reply can hold: one controller, the Core device and 15
 * disks, 4 Sep records, and then as many two-member RAID1 mirrors as fit into the bytes left. The
 * per-record sizes are the ones the constants assume. The result is the model as JSON text
 * indented by two spaces.
 */
#include <cstdint>

#include <nlohmann/json.hpp>

#include "model/model.h"
#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {
namespace {

constexpr std::size_t kReplyRoom = 65536 - 512 - 4;  // records area less the ending tag
constexpr std::size_t kControllerBytes = 128, kDiskBytes = 256, kSepBytes = 64, kMirrorBytes = 512 + 2 * 64;
constexpr int kDisks = 15;  // plus the Core device: the sixteen disk records the tool holds
constexpr int kSeps = 4;
constexpr std::uint64_t kDiskCapacity = 3907029168;  // 2 TB
constexpr std::uint16_t kFirstArrayRoute = 32;

}  // namespace

std::string largestScenarioText() {
    Model model;
    Controller controller;
    controller.name = "KX16-SAS";
    controller.biosBuild = "2.1.0.1040+";
    controller.serialNumber = 0x1122334455667788;
    controller.ports = 16;
    controller.pciVendor = 0x1d62;
    controller.pciDevice = 0x0820;
    controller.pciSubVendor = 0x1d62;
    controller.pciSubDevice = 0x0002;
    controller.maxArraySize = 0x200000000;
    controller.sasAddress = 0x500605b000027300;
    model.controllers.push_back(controller);

    Disk core;
    core.id = 0x1000;
    core.kind = DiskKind::Core;
    core.identity = "KX-Core-5.0.3.2214";
    model.disks.push_back(core);
    // Core sits at disks[0], so disk number i (1..15) is disks[i], which the mirror loop relies
    // on. Every fourth disk takes the second model, vendor and port type.
    for (int i = 1; i <= kDisks; ++i) {
        Disk disk;
        disk.id = 0x5000c50000000000 + static_cast<std::uint64_t>(i);
        disk.deviceRoute = static_cast<std::uint16_t>(i);
        disk.capacity = kDiskCapacity;
        disk.features = 0x01400004;
        disk.portType = i % 4 == 0 ? 0x10004 : 0x204;
        disk.channel = static_cast<std::uint32_t>(i - 1);
        disk.model = i % 4 == 0 ? "MZ2000SAS7K" : "WX2000-7K4B";
        disk.serial = "LG" + std::to_string(100000 + i);
        disk.firmware = "02.00B03";
        disk.vendor = i % 4 == 0 ? "MZDISK" : "ATA";
        model.disks.push_back(disk);
    }
    for (int i = 0; i < kSeps; ++i) {
        Sep sep;
        sep.id = 0x500605b000027400 + static_cast<std::uint64_t>(i);
        // Sep routes follow the disks, 16 to 19, and array routes start at 32.
        sep.deviceRoute = static_cast<std::uint16_t>(kDisks + 1 + i);
        sep.vendor = "KXENC";
        sep.product = "SAS Backplane 4";
        sep.revision = "0210";
        sep.serial = "BP4-00" + std::to_string(10 + i);
        model.seps.push_back(sep);
    }

    // With these constants, room is 65020 - 128 - 16*256 - 4*64 = 60540 bytes, which holds 94
    // mirrors of 640 bytes.
    std::size_t room = kReplyRoom - kControllerBytes - (kDisks + 1) * kDiskBytes - kSeps * kSepBytes;
    std::size_t mirrors = room / kMirrorBytes;
    // Mirrors walk the disk pairs round the ring (1,2), (2,3), ..., each taking the next free slice.
    std::uint64_t slice = kDiskCapacity / (2 * mirrors / kDisks + 2);
    // Indexed by disk number; entry 0, the Core device, stays unused.
    std::vector<std::uint64_t> nextOffset(kDisks + 1, 0);
    for (std::size_t m = 0; m < mirrors; ++m) {
        LogicalDevice mirror;
        mirror.id = 0x4c44000000000000 + m + 1;
        mirror.deviceRoute = static_cast<std::uint16_t>(kFirstArrayRoute + m);
        mirror.level = "RAID1";
        mirror.firstCount = 1;
        mirror.secondCount = 2;
        mirror.capacity = slice;
        mirror.name = "Mirror " + std::to_string(m + 1);
        mirror.taskPriority = 60;
        for (int member = 0; member < 2; ++member) {
            // Mirror m pairs disk m%15+1 with the next disk round the ring, so mirror 14 pairs
            // disk 15 with disk 1.
            int disk = static_cast<int>((m + static_cast<std::size_t>(member)) % kDisks) + 1;
            Element element;
            element.diskId = model.disks[static_cast<std::size_t>(disk)].id;
            element.offset = element.dataOffset = nextOffset[static_cast<std::size_t>(disk)];
            element.size = element.dataSize = slice;
            nextOffset[static_cast<std::size_t>(disk)] += slice;
            mirror.elements.push_back(element);
        }
        model.logicalDevices.push_back(mirror);
    }
    return modelToJson(model).dump(2);
}

}  // namespace sim
