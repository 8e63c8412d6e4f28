/*
 * Builds the configuration reply byte by byte into zero-filled buffers at fixed little-endian
 * offsets. Controller, physical device and SEP records share a head of tag, id and two routes,
 * written by putHead. A logical device record is a 512-byte head followed by its element entries,
 * then its parent entries, then its dedicated spare entries. encodeConfigReply lays the records
 * one after another from offset 512, in the order controllers, present disks, logical devices and
 * SEPs. Because every buffer starts as zeros, each gap, each unused text tail and the ending tag
 * stay zero without any code writing them.
 */
#include "wire/config_records.h"

#include "bytes/le.h"
#include "model/free_space.h"
#include "model/level.h"
#include "model/lookups.h"
#include "wire/codes.h"

namespace sim {
namespace {

// The head that the controller, physical device and SEP records share: tag, id, device and core route.
constexpr std::size_t kHeadTag = 0, kHeadId = 4, kHeadDeviceRoute = 12, kHeadCoreRoute = 14;

// Controller record.
constexpr std::size_t kCtlName = 36, kCtlNameWidth = 16, kCtlBiosBuild = 56, kCtlBiosBuildWidth = 32,
                      kCtlMaxArraySize = 88, kCtlSerial = 96, kCtlPorts = 104, kCtlPciVendor = 108,
                      kCtlPciDevice = 110, kCtlNumber = 112, kCtlPciSubVendor = 116, kCtlPciSubDevice = 118,
                      kCtlSasAddress = 120;

// Physical device record.
constexpr std::size_t kPdCapacity = 28, kPdType = 36, kPdState = 44, kPdSpare = 48, kPdFeatures = 84,
                      kPdPortType = 88, kPdFirmware = 128, kPdFirmwareWidth = 8, kPdIdentity = 136,
                      kPdIdentityWidth = 64, kPdLargestFree = 200, kPdTotalFree = 208, kPdVendor = 216,
                      kPdVendorWidth = 8;
// Written to the spare word only for a global spare; every other disk gets 0 there.
constexpr std::uint32_t kGlobalSpareFlag = 256;

// Identity string.
constexpr std::size_t kIdModel = 0, kIdModelWidth = 40, kIdSerial = 40, kIdSerialWidth = 20,
                      kIdController = 60, kIdChannel = 61;

// Logical device record.
constexpr std::size_t kLdTag = 0, kLdState = 8, kLdClass = 12, kLdTaskType = 16, kLdTaskState = 24,
                      kLdId = 44, kLdDeviceRoute = 52, kLdCoreRoute = 54, kLdCapacity = 80,
                      kLdProtectStart = 88, kLdGeneration = 96, kLdElementCount = 104, kLdFirstCount = 108,
                      kLdSecondCount = 112, kLdParentCount = 116, kLdProtectSize = 124, kLdCache = 128,
                      kLdSpareCount = 140, kLdRecordSize = 144, kLdProgress = 148, kLdAttributes = 152,
                      kLdDistributedSpares = 160, kLdPreferredElement = 164, kLdTaskPriority = 168,
                      kLdName = 176, kLdNameWidth = 32, kLdReferenceCount = 208, kLdCopySource = 212,
                      kLdCopyDestination = 220;

// Element entry.
constexpr std::size_t kElDiskId = 0, kElDeviceRoute = 8, kElCoreRoute = 10, kElOffset = 16, kElSize = 24,
                      kElDataOffset = 32, kElDataSize = 40, kElErrors = 48;

// Parent and dedicated spare entry.
constexpr std::size_t kRefId = 0, kRefDeviceRoute = 8, kRefCoreRoute = 10;

// SEP record.
constexpr std::size_t kSepVendor = 20, kSepVendorWidth = 8, kSepProduct = 28, kSepProductWidth = 16,
                      kSepRevision = 44, kSepRevisionWidth = 4, kSepSerial = 48, kSepSerialWidth = 8;

// Fills the shared head: tag at 0, id at 4, device route at 12 and core route at 14. Bytes 16
// onward are left for the caller.
void putHead(std::vector<std::uint8_t>& out, std::uint32_t tag, std::uint64_t id, std::uint16_t deviceRoute,
             std::uint16_t coreRoute) {
    le::put32(out, kHeadTag, tag);
    le::put64(out, kHeadId, id);
    le::put16(out, kHeadDeviceRoute, deviceRoute);
    le::put16(out, kHeadCoreRoute, coreRoute);
}

// Writes one 16-byte reference entry starting at `at`: the id, then the device route at +8 and the
// core route at +10. The bytes from +12 to +15 stay zero.
void putReference(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t id, std::uint16_t deviceRoute,
                  std::uint16_t coreRoute) {
    le::put64(out, at + kRefId, id);
    le::put16(out, at + kRefDeviceRoute, deviceRoute);
    le::put16(out, at + kRefCoreRoute, coreRoute);
}

}  // namespace

// The record is a fixed 128 bytes. A name shorter than its 16-byte field keeps zero padding, so
// "KX8-SAS" is followed by nine zero bytes.
std::vector<std::uint8_t> encodeController(const Controller& c) {
    std::vector<std::uint8_t> out(kControllerRecordSize, 0);
    putHead(out, kTagController, c.keptId, c.deviceRoute, c.coreRoute);
    le::putText(out, kCtlName, kCtlNameWidth, c.name);
    le::putText(out, kCtlBiosBuild, kCtlBiosBuildWidth, c.biosBuild);
    le::put64(out, kCtlMaxArraySize, c.maxArraySize);
    le::put64(out, kCtlSerial, c.serialNumber);
    le::put32(out, kCtlPorts, c.ports);
    le::put16(out, kCtlPciVendor, c.pciVendor);
    le::put16(out, kCtlPciDevice, c.pciDevice);
    le::put32(out, kCtlNumber, c.number);
    le::put16(out, kCtlPciSubVendor, c.pciSubVendor);
    le::put16(out, kCtlPciSubDevice, c.pciSubDevice);
    le::put64(out, kCtlSasAddress, c.sasAddress);
    return out;
}

// A disk's own identity text takes the whole 64-byte field and replaces the composed form, so the
// controller and channel characters then come from that text or stay zero.
std::vector<std::uint8_t> diskIdentity(const Disk& disk) {
    std::vector<std::uint8_t> identity(kPdIdentityWidth, 0);
    if (!disk.identity.empty()) {
        le::putText(identity, 0, kPdIdentityWidth, disk.identity);
        return identity;
    }
    le::putText(identity, kIdModel, kIdModelWidth, disk.model);
    le::putText(identity, kIdSerial, kIdSerialWidth, disk.serial);
    // One character each; the tool takes the character code minus that of '0'.
    identity[kIdController] = static_cast<std::uint8_t>('0' + (disk.controllerNumber % 200));
    // The channel byte is '0' plus the channel number, so channel 6 becomes '6'. The % 200 keeps
    // the sum at 247 or below, which fits in a byte.
    identity[kIdChannel] = static_cast<std::uint8_t>('0' + (disk.channel % 200));
    return identity;
}

// Both layouts share the first 128 bytes. The previous layout stops there, so its record equals
// the start of the current one.
std::vector<std::uint8_t> encodeDisk(const Model& model, const Disk& disk, Layout layout) {
    bool current = layout == Layout::Current;
    std::vector<std::uint8_t> out(current ? kDiskRecordSize : kPreviousDiskRecordSize, 0);
    putHead(out, kTagPhysicalDevice, disk.id, disk.deviceRoute, disk.coreRoute);
    le::put64(out, kPdCapacity, disk.capacity);
    le::put32(out, kPdType, diskKindCode(disk.kind));
    le::put32(out, kPdState, diskStateCode(disk.state));
    le::put32(out, kPdSpare, disk.globalSpare ? kGlobalSpareFlag : 0);
    le::put32(out, kPdFeatures, disk.features);
    le::put32(out, kPdPortType, disk.portType);
    // Firmware, identity, free space and vendor all sit at offset 128 or beyond, past the end of
    // the 128-byte previous record.
    if (!current) return out;
    le::putText(out, kPdFirmware, kPdFirmwareWidth, disk.firmware);
    std::vector<std::uint8_t> identity = diskIdentity(disk);
    for (std::size_t i = 0; i < kPdIdentityWidth; ++i) out[kPdIdentity + i] = identity[i];
    // A Core-kind device reports zero free space and never asks the model for it.
    bool hasSpace = disk.kind != DiskKind::Core;
    le::put64(out, kPdLargestFree, hasSpace ? largestFree(model, disk) : 0);
    le::put64(out, kPdTotalFree, hasSpace ? totalFree(model, disk) : 0);
    le::putText(out, kPdVendor, kPdVendorWidth, disk.vendor);
    return out;
}

std::vector<std::uint8_t> encodeLogicalDevice(const Model& model, const LogicalDevice& d) {
    std::size_t elementCount = d.elements.size();
    // Head plus 64 bytes per element plus 16 per parent and per spare. Four elements, one parent
    // and two spares give 512 + 256 + 48 = 816.
    std::size_t size = kLogicalDeviceHeadSize + elementCount * kElementEntrySize +
                       (d.parents.size() + d.dedicatedSpares.size()) * kReferenceEntrySize;
    std::vector<std::uint8_t> out(size, 0);
    // When the level name is not found, the class word is left at 0.
    const LevelInfo* level = findLevel(d.level);
    le::put32(out, kLdTag, kTagLogicalDevice);
    le::put32(out, kLdState, arrayStateCode(d.state));
    le::put32(out, kLdClass, level != nullptr ? level->classCode : 0);
    le::put32(out, kLdTaskType, taskKindCode(d.task.kind));
    le::put32(out, kLdTaskState, taskStateCode(d.task.state));
    le::put64(out, kLdId, d.id);
    le::put16(out, kLdDeviceRoute, d.deviceRoute);
    le::put16(out, kLdCoreRoute, d.coreRoute);
    le::put64(out, kLdCapacity, d.capacity);
    le::put64(out, kLdProtectStart, d.task.protectStart);
    le::put64(out, kLdGeneration, d.generation);
    le::put32(out, kLdElementCount, static_cast<std::uint32_t>(elementCount));
    le::put32(out, kLdFirstCount, d.firstCount);
    le::put32(out, kLdSecondCount, d.secondCount);
    le::put32(out, kLdParentCount, static_cast<std::uint32_t>(d.parents.size()));
    le::put32(out, kLdProtectSize, d.task.protectSize);
    le::put32(out, kLdCache, d.cacheFlags);
    le::put32(out, kLdSpareCount, static_cast<std::uint32_t>(d.dedicatedSpares.size()));
    // The total size is stored in the record, so a reader can step from this record to the next
    // one.
    le::put32(out, kLdRecordSize, static_cast<std::uint32_t>(size));
    // The cast truncates the fractional progress: 12345.9 is written as 12345.
    le::put32(out, kLdProgress, static_cast<std::uint32_t>(d.task.progress));
    le::put32(out, kLdAttributes, d.attributes);
    le::put32(out, kLdDistributedSpares, d.distributedSpares);
    le::put32(out, kLdPreferredElement, d.preferredElement);
    le::put32(out, kLdTaskPriority, d.taskPriority);
    le::putText(out, kLdName, kLdNameWidth, d.name);
    le::put32(out, kLdReferenceCount, d.referenceCount);
    le::put64(out, kLdCopySource, d.copySource);
    le::put64(out, kLdCopyDestination, d.copyDestination);

    // The entries start right after the head, and the element, parent and spare counts written
    // above tell a reader where each group ends.
    std::size_t at = kLogicalDeviceHeadSize;
    for (const Element& element : d.elements) {
        const Disk* disk = findDiskById(model, element.diskId);
        le::put64(out, at + kElDiskId, element.diskId);
        // A member whose disk is gone names no route a disk could have.
        le::put16(out, at + kElDeviceRoute, disk != nullptr ? disk->deviceRoute : kNoDiskRoute);
        // A missing disk also gets core route 0.
        le::put16(out, at + kElCoreRoute, disk != nullptr ? disk->coreRoute : 0);
        le::put64(out, at + kElOffset, element.offset);
        le::put64(out, at + kElSize, element.size);
        le::put64(out, at + kElDataOffset, element.dataOffset);
        le::put64(out, at + kElDataSize, element.dataSize);
        le::put32(out, at + kElErrors, element.errorBits);
        at += kElementEntrySize;
    }
    for (std::uint64_t parentId : d.parents) {
        // Parents are looked up among the logical devices, and a parent that is not found gets
        // routes 0 and 0.
        const LogicalDevice* parent = findLogicalDeviceById(model, parentId);
        putReference(out, at, parentId, parent != nullptr ? parent->deviceRoute : 0,
                     parent != nullptr ? parent->coreRoute : 0);
        at += kReferenceEntrySize;
    }
    for (std::uint64_t spareId : d.dedicatedSpares) {
        // Dedicated spares are looked up among the disks and are written in list order.
        const Disk* spare = findDiskById(model, spareId);
        putReference(out, at, spareId, spare != nullptr ? spare->deviceRoute : 0,
                     spare != nullptr ? spare->coreRoute : 0);
        at += kReferenceEntrySize;
    }
    return out;
}

// Every text field is cut to its width, so an 11-character vendor keeps only its first 8
// characters. The bytes from 56 to the record's end stay zero.
std::vector<std::uint8_t> encodeSep(const Sep& sep) {
    std::vector<std::uint8_t> out(kSepRecordSize, 0);
    putHead(out, kTagSep, sep.id, sep.deviceRoute, sep.coreRoute);
    le::putText(out, kSepVendor, kSepVendorWidth, sep.vendor);
    le::putText(out, kSepProduct, kSepProductWidth, sep.product);
    le::putText(out, kSepRevision, kSepRevisionWidth, sep.revision);
    le::putText(out, kSepSerial, kSepSerialWidth, sep.serial);
    return out;
}

std::vector<std::uint8_t> encodeConfigReply(const Model& model, Layout layout) {
    std::vector<std::uint8_t> reply(kConfigReplySize, 0);
    // A status of 1 is written in every reply.
    le::put32(reply, kReplyStatusOffset, 1);
    le::put64(reply, kReplyGenerationOffset, model.generation);
    // Records start at 512; the bytes between the generation and 512 stay zero.
    std::size_t at = kRecordsOffset;
    bool full = false;
    // Keeps four bytes for the ending tag; once one record does not fit, no later one is added, so
    // the reply never skips a record and shows a later one.
    auto append = [&](const std::vector<std::uint8_t>& record) {
        // For example, with 300 disk records of 256 bytes, 253 of them fit. The next one would
        // need 65280 + 256 + 4 = 65540 bytes, more than 65536, so it and every later record are
        // dropped. The zero tag after the last record is never written; it comes from the zero
        // fill.
        if (full || at + record.size() + 4 > reply.size()) {
            full = true;
            return;
        }
        for (std::size_t i = 0; i < record.size(); ++i) reply[at + i] = record[i];
        at += record.size();
    };
    for (const Controller& controller : model.controllers) append(encodeController(controller));
    // A disk whose present flag is false gets no record, so the records that follow move up.
    for (const Disk& disk : model.disks)
        if (disk.present) append(encodeDisk(model, disk, layout));
    for (const LogicalDevice& device : model.logicalDevices) append(encodeLogicalDevice(model, device));
    for (const Sep& sep : model.seps) append(encodeSep(sep));
    return reply;
}

}  // namespace sim
