/*
 * Answers device controls for the simulated host's Windows devices by name: SCSI ports return an
 * adapter inquiry chain, physical drives return their SCSI address or a pass-through inquiry, and
 * volumes return their disk extents. serveOsDevice parses the name, rebuilds the drive and volume
 * lists from the model through physicalDrives and volumeLayouts on every call, and hands only
 * device controls to the server for that kind of device. Each server sets *error or fills *reply,
 * cutting the reply to the caller's head.length.
 */
#include "oshost/os_devices.h"

#include <string>

#include "bytes/le.h"
#include "oshost/host_layout.h"
#include "oshost/storage_layouts.h"

namespace sim {
namespace {

constexpr char kConfigVendorProduct[] = "KMT-LUX Configuration";
constexpr char kArrayVendorProduct[] = "KMT-LUX Array";
constexpr char kPlainVendorProduct[] = "ATA     WX1000-7K2A";

// Standard inquiry data: device type, version, response format, additional length, vendor and product
// (padded with blanks to 24), revision.
std::vector<std::uint8_t> standardInquiry(std::uint8_t deviceType, const std::string& vendorProduct) {
    // Filling with blanks leaves every byte not written below as a space.
    std::vector<std::uint8_t> data(storage::kStandardInquirySize, ' ');
    data[0] = deviceType;
    data[1] = 0;
    data[2] = 5;
    data[3] = 2;
    // The additional length counts the bytes after byte 4: 36 - 5 = 31.
    data[4] = static_cast<std::uint8_t>(storage::kStandardInquirySize - 5);
    data[5] = data[6] = data[7] = 0;
    // Vendor and product share one 24-byte field at 8; the revision takes 32..35, the last bytes
    // of the 36.
    le::putText(data, 8, 24, vendorProduct);
    le::putText(data, 32, 4, "0620");
    return data;
}

// One logical unit in the chain: its target id and its 36 bytes of standard inquiry data.
struct InquiryRecord {
    std::uint8_t targetId;
    std::vector<std::uint8_t> inquiry;
};

// One bus; its records chained in order, each 12 + 36 bytes. Faults change the chain as the scenario asks.
std::vector<std::uint8_t> adapterInquiryData(const std::vector<InquiryRecord>& records,
                                             const std::string& fault, std::uint32_t capacity) {
    // Each record is its 12-byte header plus 36 bytes of inquiry, 48 in all; the first follows the
    // 4 + 8 bytes of adapter and bus data, so two records give a 12 + 96 = 108-byte reply.
    const std::size_t recordSize = storage::kInqData + storage::kStandardInquirySize;
    const std::size_t first = storage::kAdapterBusData + storage::kBusDataSize;
    std::vector<std::uint8_t> reply(first + records.size() * recordSize, 0);
    reply[storage::kAdapterBuses] = 1;
    reply[storage::kAdapterBusData + storage::kBusUnits] = static_cast<std::uint8_t>(records.size());
    reply[storage::kAdapterBusData + storage::kBusInitiator] = 7;
    // An offset of 0 tells the reader that the bus has no records.
    le::put32(reply, storage::kAdapterBusData + storage::kBusFirstInquiry,
              records.empty() ? 0 : static_cast<std::uint32_t>(first));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t at = first + i * recordSize;
        reply[at + storage::kInqPathId] = 0;
        reply[at + storage::kInqTargetId] = records[i].targetId;
        reply[at + storage::kInqLun] = 0;
        reply[at + storage::kInqClaimed] = 1;
        le::put32(reply, at + storage::kInqLength, storage::kStandardInquirySize);
        const bool last = i + 1 == records.size();
        // Each record points at the next, and the last at 0, which ends the chain; with
        // "self-link" the first points at itself instead.
        std::uint32_t next = last ? 0 : static_cast<std::uint32_t>(at + recordSize);
        if (fault == "self-link" && i == 0) next = static_cast<std::uint32_t>(at);
        le::put32(reply, at + storage::kInqNext, next);
        std::copy(records[i].inquiry.begin(), records[i].inquiry.end(),
                  reply.begin() + static_cast<std::ptrdiff_t>(at + storage::kInqData));
    }
    // The last record's identity is cut off: the reply ends inside its vendor field.
    if (fault == "past-end" && !records.empty())
        reply.resize(reply.size() - recordSize + storage::kInqData + 12);
    // The cut to the caller's buffer comes after any fault cut: a capacity of 20 keeps the 12
    // bytes of adapter and bus data and the first 8 of the first record.
    if (reply.size() > capacity) reply.resize(capacity);
    return reply;
}

// Only inquiry-data controls are served. The driver's port lists one disk record per drive on it,
// then the configuration device at target 0x7F with device type 3; the other port lists one plain
// disk.
void serveScsiPort(const Model& model, int port, const device_frame::RequestHead& head, std::uint32_t* error,
                   std::vector<std::uint8_t>* reply) {
    if (head.code != storage::kScsiGetInquiryData) {
        *error = device_frame::kErrorNotSupported;
        return;
    }
    std::vector<InquiryRecord> records;
    std::string fault;
    if (port == model.host.scsiPort) {
        fault = model.host.inquiryFault;
        // With a fault the chain starts with a plain record, so the fault sits before the configuration
        // device.
        if (!fault.empty()) records.push_back({0x70, standardInquiry(0, kPlainVendorProduct)});
        for (const PhysicalDrive& drive : physicalDrives(model)) {
            // physicalDrives puts the plain disk on plainDiskPort, which always differs from
            // scsiPort, so only array drives match here.
            if (drive.port == port)
                records.push_back({drive.targetId, standardInquiry(0, kArrayVendorProduct)});
        }
        records.push_back({0x7F, standardInquiry(3, kConfigVendorProduct)});
    } else {
        // serveOsDevice sends only the plain disk's port here, and the fault is never applied to
        // it.
        records.push_back({0, standardInquiry(0, kPlainVendorProduct)});
    }
    *reply = adapterInquiryData(records, fault, head.length);
}

// Fills SCSI_ADDRESS from the drive's port and target id, with path and LUN 0.
void serveAddress(const PhysicalDrive& drive, std::uint32_t capacity, std::vector<std::uint8_t>* reply) {
    std::vector<std::uint8_t> address(storage::kAddrSize, 0);
    le::put32(address, storage::kAddrLength, storage::kAddrSize);
    address[storage::kAddrPort] = static_cast<std::uint8_t>(drive.port);
    address[storage::kAddrPath] = 0;
    address[storage::kAddrTarget] = drive.targetId;
    address[storage::kAddrLun] = 0;
    if (address.size() > capacity) address.resize(capacity);
    *reply = address;
}

// An INQUIRY for vital product page 0xD7 of an array answers "KMT-LUX Array <n>"; anything else ends in
// a check condition with no data, as a plain disk would answer.
void servePassThrough(const PhysicalDrive& drive, const std::vector<std::uint8_t>& input,
                      std::uint32_t capacity, std::uint32_t* error, std::vector<std::uint8_t>* reply) {
    // The input must hold the whole structure and its Length field must say 56.
    if (input.size() < storage::kSptSize || le::get16(input, storage::kSptLength) != storage::kSptSize) {
        *error = device_frame::kErrorInvalidParameter;
        return;
    }
    const std::uint32_t wanted = le::get32(input, storage::kSptTransferLength);
    const std::uint64_t bufferOffset = le::get64(input, storage::kSptBufferOffset);
    // The data buffer must start after the header and end within the reply's capacity: offset 56
    // with 40 bytes needs a capacity of at least 96.
    if (bufferOffset < storage::kSptSize || bufferOffset + wanted > capacity) {
        *error = device_frame::kErrorInvalidParameter;
        return;
    }
    const std::uint8_t* cdb = input.data() + storage::kSptCdb;
    // Opcode 0x12 is INQUIRY; bit 0 of byte 1 asks for a vital product page and byte 2 names it.
    // Drives with array -1, the plain disk, never match.
    const bool arrayPage = drive.array >= 0 && cdb[0] == 0x12 && (cdb[1] & 1) != 0 && cdb[2] == 0xD7;
    // The reply starts as a copy of the caller's 56-byte header, so only the status and the
    // transfer length change.
    std::vector<std::uint8_t> out(input.begin(), input.begin() + storage::kSptSize);
    if (!arrayPage) {
        out[storage::kSptScsiStatus] = 2;  // check condition
        le::put32(out, storage::kSptTransferLength, 0);
        *reply = out;
        return;
    }
    // The smaller of the buffer length and the CDB's allocation length in byte 4: 64 wanted with
    // 32 allocated gives 32.
    std::uint32_t transferred = wanted < cdb[4] ? wanted : cdb[4];
    // Bytes between the header and bufferOffset stay zero.
    out.resize(bufferOffset + transferred, 0);
    le::putText(out, bufferOffset, transferred, "KMT-LUX Array " + std::to_string(drive.array));
    out[storage::kSptScsiStatus] = 0;
    le::put32(out, storage::kSptTransferLength, transferred);
    *reply = out;
}

// Serves the address and the pass-through controls of a physical drive; any other code is not
// supported.
void servePhysicalDrive(const PhysicalDrive& drive, const device_frame::RequestHead& head,
                        const std::vector<std::uint8_t>& input, std::uint32_t* error,
                        std::vector<std::uint8_t>* reply) {
    if (head.code == storage::kScsiGetAddress) {
        serveAddress(drive, head.length, reply);
    } else if (head.code == storage::kScsiPassThrough) {
        servePassThrough(drive, input, head.length, error, reply);
    } else {
        *error = device_frame::kErrorNotSupported;
    }
}

// Answers VOLUME_DISK_EXTENTS from the volume's layout, unless its fault asks for a refusal or an
// empty structure.
void serveVolume(const Model& model, const VolumeLayout& volume, const device_frame::RequestHead& head,
                 std::uint32_t* error, std::vector<std::uint8_t>* reply) {
    if (head.code != storage::kVolumeGetDiskExtents) {
        *error = device_frame::kErrorNotSupported;
        return;
    }
    if (volume.fault == "refused") {
        *error = device_frame::kErrorIoDevice;
        return;
    }
    if (volume.fault == "no-extents") {
        // The whole structure with a count of 0, as wine answers for the volume of its C: drive.
        reply->assign(storage::kExtFirst + storage::kExtSize, 0);
        if (reply->size() > head.length) reply->resize(head.length);
        return;
    }
    std::vector<int> disks = volume.disks;
    std::vector<std::uint64_t> sizes = volume.sizes;
    // extentsRepeat pads the list by cycling the volume's own extents: disks {0, 1} with a repeat
    // of 5 give 0, 1, 0, 1, 0. volumeLayouts keeps only volumes that have disks, so the modulo
    // never divides by zero.
    for (std::size_t i = 0; disks.size() < model.host.extentsRepeat; ++i) {
        disks.push_back(volume.disks[i % volume.disks.size()]);
        sizes.push_back(volume.sizes[i % volume.sizes.size()]);
    }
    std::vector<std::uint8_t> out(storage::kExtFirst + disks.size() * storage::kExtSize, 0);
    le::put32(out, storage::kExtCount, static_cast<std::uint32_t>(disks.size()));
    // When the full answer does not fit, the reply keeps at most the 8-byte count.
    if (out.size() > head.length) {
        // As Windows does: only the count, and the call fails with "more data".
        out.resize(head.length < storage::kExtFirst ? head.length : storage::kExtFirst);
        *error = storage::kErrorMoreData;
        *reply = out;
        return;
    }
    for (std::size_t i = 0; i < disks.size(); ++i) {
        const std::size_t at = storage::kExtFirst + i * storage::kExtSize;
        le::put32(out, at + storage::kExtDisk, static_cast<std::uint32_t>(disks[i]));
        // Every extent starts at 1 MiB and its length is the drive's bytes less that, 0 when
        // smaller: the plain disk's 976773168 sectors give 500107862016 - 1048576 = 500106813440.
        le::put64(out, at + storage::kExtStart, 1048576);
        le::put64(out, at + storage::kExtLength, sizes[i] > 1048576 ? sizes[i] - 1048576 : 0);
    }
    *reply = out;
}

// Reads the decimal number between prefix and suffix: "Scsi12:" gives 12, while "Scsi:" and
// "Scsi1234:" fail.
bool numberAfter(const std::string& device, const std::string& prefix, const std::string& suffix,
                 int* number) {
    if (device.size() <= prefix.size() + suffix.size() || device.compare(0, prefix.size(), prefix) != 0 ||
        device.compare(device.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return false;
    }
    const std::string digits = device.substr(prefix.size(), device.size() - prefix.size() - suffix.size());
    // At most three digits, so std::stoi cannot overflow.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *number = std::stoi(digits);
    return true;
}

}  // namespace

// Lists both SCSI ports, physicaldrive0 up to the plain disk, whose number is the last, and one
// "X:" name per served volume.
std::set<std::string> osDeviceNames(const Model& model) {
    std::set<std::string> names;
    names.insert("Scsi" + std::to_string(model.host.scsiPort) + ":");
    names.insert("Scsi" + std::to_string(plainDiskPort(model)) + ":");
    const std::size_t drives = physicalDrives(model).size();
    for (std::size_t n = 0; n < drives; ++n) names.insert("physicaldrive" + std::to_string(n));
    for (const VolumeLayout& volume : volumeLayouts(model)) names.insert(std::string(1, volume.letter) + ":");
    return names;
}

bool serveOsDevice(const Model& model, const std::string& device, const device_frame::RequestHead& head,
                   const std::vector<std::uint8_t>& input, std::uint32_t* error,
                   std::vector<std::uint8_t>* reply) {
    *error = device_frame::kErrorSuccess;
    reply->clear();
    int number = 0;
    if (numberAfter(device, "Scsi", ":", &number)) {
        // A SCSI name on any other port is not one of the host's devices.
        if (number != model.host.scsiPort && number != plainDiskPort(model)) return false;
        if (head.op != device_frame::kOpControl)
            *error = device_frame::kErrorNotSupported;
        else
            serveScsiPort(model, number, head, error, reply);
        return true;
    }
    if (numberAfter(device, "physicaldrive", "", &number)) {
        const std::vector<PhysicalDrive> drives = physicalDrives(model);
        // Numbers past the last drive, the plain disk, are not the host's.
        if (static_cast<std::size_t>(number) >= drives.size()) return false;
        if (head.op != device_frame::kOpControl)
            *error = device_frame::kErrorNotSupported;
        else
            servePhysicalDrive(drives[static_cast<std::size_t>(number)], head, input, error, reply);
        return true;
    }
    // A volume name is exactly a letter and a colon; a letter without a served volume falls
    // through to false.
    if (device.size() == 2 && device[1] == ':') {
        for (const VolumeLayout& volume : volumeLayouts(model)) {
            if (volume.letter != device[0]) continue;
            if (head.op != device_frame::kOpControl)
                *error = device_frame::kErrorNotSupported;
            else
                serveVolume(model, volume, head, error, reply);
            return true;
        }
    }
    return false;
}

}  // namespace sim
