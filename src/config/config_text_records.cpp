// The per-record writers of the configuration text: which fields, in which order, in which notation.
#include <cstring>
#include <string>

#include "channel/os_names.h"
#include "config/config_text.h"
#include "config/config_text_format.h"
#include "config/config_text_names.h"

namespace {

// Attribute bit 9: when it is set, no OS name is looked up for the logical device.
constexpr std::uint32_t kAttributeNoOsName = 0x200;
// A physical device is written as a global spare only when its spare flag equals this value
// exactly.
constexpr std::uint32_t kGlobalSpareFlag = 256;
// The size of the buffer handed to the OS name lookup, terminator included.
constexpr std::uint32_t kOsNameSize = 64;

// Whether text can be appended at length with reserve bytes left before it and room for the terminator.
bool fits(std::uint32_t length, std::uint32_t capacity, std::uint32_t reserve, std::size_t size) {
    // Guards the subtraction below; at or past capacity nothing fits.
    if (length >= capacity) return false;
    const std::uint32_t room = capacity - length;
    // size < room keeps one byte for the NUL. Example: capacity 1000 and length 400 give room 600,
    // which meets a 512 reserve. A 599-byte text then fits and a 600-byte one does not.
    return room >= reserve && size < room;
}

std::uint32_t append(const std::string& text, std::uint32_t length, char* buffer, std::uint32_t capacity,
                     std::uint32_t reserve) {
    // When the text does not fit, nothing is written and the buffer keeps its earlier terminator.
    if (!fits(length, capacity, reserve, text.size())) return length;
    std::memcpy(buffer + length, text.data(), text.size());
    length += static_cast<std::uint32_t>(text.size());
    // Re-terminates after each append so that the buffer holds a complete string after every
    // record.
    buffer[length] = '\0';
    return length;
}

// The index/number of a record as the text writes it: signed decimal of the 32-bit value.
std::string signedDecimal(std::uint32_t value) {
    // The unsigned value is reinterpreted as signed, so 0xFFFFFFFF is written as -1.
    return decimalText(static_cast<std::int32_t>(value));
}

std::string elementText(const KX_C_LogicalElement& element, std::uint32_t index,
                        const ConfigTextFlags& flags) {
    // Depth 2 nests the element inside its logical device in the markup form.
    RecordText r(flags, 2);
    r.open("LogicalElement");
    r.field("LE:", "Number", decimalText(index));
    r.field("RT:", "CoreRoute", decimalText(element.CoreRoute));
    r.field("HD:", "DeviceRoute", decimalText(element.DeviceRoute));
    r.field("ID:", "ID", hex16Text(element.ID));
    r.field("SO:", "Offset", hex16Text(element.offset));
    r.field("SS:", "Size", hex16Text(element.size));
    r.field("DO:", "DataOffset", hex16Text(element.dataOffset));
    r.field("DS:", "DataSize", hex16Text(element.dataSize));
    r.field("ER:", "Error", elementErrorName(element.errorBits));
    r.endLine();
    r.close("LogicalElement");
    return r.text();
}

// Shared by dedicated spare and parent lines, which differ only in the number tag and the element
// name.
std::string referenceText(const KX_DeviceReference& reference, std::uint32_t index, const char* tag,
                          const char* element, const ConfigTextFlags& flags) {
    RecordText r(flags, 2);
    r.open(element);
    r.field(tag, "Number", decimalText(index));
    r.field("RT:", "CoreRoute", decimalText(reference.CoreRoute));
    r.field("HD:", "DeviceRoute", decimalText(reference.DeviceRoute));
    r.field("ID:", "ID", hex16Text(reference.ID));
    r.endLine();
    r.close(element);
    return r.text();
}

std::string osNameOf(const KX_C_LogicalDevice& device, const ConfigTextFlags& flags) {
    char name[kOsNameSize] = {};
    // Returns empty when the lookup is off or the attribute bit is set, and bareText then writes
    // NONE.
    if (!flags.resolveOsNames || (device.attributes & kAttributeNoOsName) != 0) return "";
    if (!KX_OsNameOfArray(device.groupNumber, device.DeviceRoute, name, sizeof name)) return "";
    // Forces a terminator in case the lookup filled the whole buffer.
    name[sizeof name - 1] = '\0';
    return name;
}

std::string logicalDeviceHead(const KX_C_LogicalDevice& d, std::uint32_t index,
                              const ConfigTextFlags& flags) {
    // Opens the LogicalDevice element but does not close it. The writer appends the element, spare
    // and parent lines first and then the closing.
    RecordText r(flags, 1);
    r.open("LogicalDevice");
    r.field("LD:", "Number", decimalText(index));
    r.field("ST:", "State", logicalDeviceStateName(d.state));
    r.field("ID:", "ID", hex16Text(d.ID));
    r.bareText("NM:", "Name", d.pathName);
    // The string from osNameOf is a temporary that lives until the end of this statement, long
    // enough for bareText to copy it into the text.
    r.bareText("OSN:", "OSName", osNameOf(d, flags).c_str());
    r.field("RT:", "CoreRoute", decimalText(d.CoreRoute));
    r.field("HD:", "DeviceRoute", decimalText(d.DeviceRoute));
    r.field("SI:", "Capacity", hex16Text(d.capacity));
    r.field("1ST:", "FirstCount", signedDecimal(d.firstCount));
    r.field("2ND:", "SecondCount", signedDecimal(d.secondCount));
    r.field("CA:", "Cache", cacheModeName(d.cacheFlags));
    r.field("TY:", "Type", d.KX_RaidLevelName());
    r.field("GE:", "Generation", hex8Text(static_cast<std::uint32_t>(d.generation)));
    r.field("TPST:", "TransformProtectStart", hex16Text(d.protectStart));
    r.field("TPSI:", "TransformProtectSize", signedDecimal(d.protectSize));
    // The percentage is progress / 1000, so 50000 is written as 50.0000.
    r.field("TPC:", "TransformPercentComplete", percentText(d.progress * 100.0 / 100000.0));
    r.field("TP:", "TaskPriority", signedDecimal(d.taskPriority));
    r.field("TTY:", "TransformType", taskTypeName(d.taskType));
    r.field("TST:", "TransformState", taskStateName(d.taskState));
    r.field("DS:", "DistributedSpareCount", signedDecimal(d.distributedSpareCount));
    r.field("PRE:", "PreferredLogicalElement", signedDecimal(d.preferredElement));
    r.field("AT:", "Attributes", hex4Text(d.attributes));
    r.field("RC:", "ReferenceCount", signedDecimal(d.referenceCount));
    r.field("CF:", "CopyFromID", hex16Text(d.copySourceId));
    r.field("CT:", "CopyToID", hex16Text(d.copyDestinationId));
    r.deviceNameText("DP:", "DeviceName", d.deviceName);
    r.endLine();
    return r.text();
}

}  // namespace

std::uint32_t KX_WriteControllerText(const KX_C_ControllerDevice& c, std::uint32_t length, char* buffer,
                                     std::uint32_t capacity, const ConfigTextFlags& flags) {
    // A size of 0 checks only that the 512-byte reserve is left, before any text is built; append
    // then checks the finished text.
    if (!fits(length, capacity, kConfigTextRecordReserve, 0)) return length;
    RecordText r(flags, 1);
    r.open("Controller");
    r.field("CD:", "Number", signedDecimal(c.controllerNumber));
    // Controller names and BIOS builds may hold blanks: a bare value would split into several tokens.
    r.quotedText("CN:", "Name", c.name);
    r.field("CSN:", "SerialNumber", hex16Text(c.serialNumber));
    r.quotedText("BB:", "BiosBuild", c.biosBuild);
    r.field("MX:", "MaxArraySize", hex16Text(c.maxArraySize));
    // Only the plain non-compact form breaks the line here, splitting the controller line in two.
    r.looseLineBreak();
    r.field("NP:", "NumberOfPorts", signedDecimal(c.numberOfPorts));
    r.field("VI:", "PciVendorID", hex4Text(c.pciVendorId));
    r.field("DI:", "PciDeviceID", hex4Text(c.pciDeviceId));
    r.field("SVI:", "PciSubVendorID", hex4Text(c.pciSubVendorId));
    r.field("SDI:", "PciSubDeviceID", hex4Text(c.pciSubDeviceId));
    r.field("ID:", "ID", hex16Text(c.sasAddress));
    r.endLine();
    r.close("Controller");
    return append(r.text(), length, buffer, capacity, kConfigTextRecordReserve);
}

std::uint32_t KX_WritePhysicalDeviceText(const KX_C_PhysicalDevice& d, std::uint32_t index,
                                         std::uint32_t length, char* buffer, std::uint32_t capacity,
                                         const ConfigTextFlags& flags) {
    if (!fits(length, capacity, kConfigTextRecordReserve, 0)) return length;
    RecordText r(flags, 1);
    r.open("PhysicalDevice");
    r.field("PD:", "Number", decimalText(index));
    r.field("TY:", "Type", physicalDeviceTypeName(d.type));
    r.field("ST:", "State", physicalDeviceStateName(d.state));
    r.field("ID:", "ID", hex16Text(d.ID));
    r.bareText("NM:", "Name", d.pathName);
    // A Core-type device is written with number, type, state, ID and name only.
    if (d.type != KX_PD_TYPE_CORE) {
        r.field("CD:", "Controller", decimalText(d.controllerNumber));
        r.field("CH:", "Channel", decimalText(d.channelNumber));
        r.field("RT:", "CoreRoute", decimalText(d.CoreRoute));
        r.field("HD:", "DeviceRoute", decimalText(d.DeviceRoute));
        r.field("FE:", "Features", hex8Text(d.featureBits));
        r.field("GS:", "GlobalSpare", d.spareFlag == kGlobalSpareFlag ? "Y" : "N");
        r.field("SI:", "Capacity", hex16Text(d.capacity));
        r.field("LS:", "LargestFreeSpace", hex16Text(d.largestFreeSpace));
        r.field("TS:", "TotalFreeSpace", hex16Text(d.totalFreeSpace));
        r.quotedText("MO:", "Model", d.model);
        r.quotedText("SN:", "SerialNumber", d.serialNumber);
        r.firmwareText("FW:", "FirmwareRevision", d.firmwareRevision);
        r.field("PT:", "PortType", hex8Text(d.portType));
        r.looseLineBreak();
        r.quotedText("VI:", "VendorID", d.vendorId);
    }
    r.endLine();
    r.close("PhysicalDevice");
    return append(r.text(), length, buffer, capacity, kConfigTextRecordReserve);
}

std::uint32_t KX_WriteLogicalDeviceText(const KX_C_LogicalDevice& d, std::uint32_t index,
                                        std::uint32_t length, char* buffer, std::uint32_t capacity,
                                        const ConfigTextFlags& flags) {
    if (!fits(length, capacity, kConfigTextRecordReserve, 0)) return length;
    std::string text = logicalDeviceHead(d, index, flags);
    // Built at depth 2 because close() lowers the depth to 1, the depth at which the head opened
    // the element. In the plain form its text is empty.
    RecordText closing(flags, 2);
    closing.close("LogicalDevice");
    // keep is added to every fit check below so that the closing always has room.
    const std::size_t keep = closing.text().size();

    // Each further line goes in only while it fits with its reserve and the closing; the first that does
    // not ends the record's lines.
    auto add = [&](const std::string& line) {
        // at is the absolute buffer position at which the next line would start.
        const std::uint32_t at = length + static_cast<std::uint32_t>(text.size());
        if (!fits(at, capacity, kConfigTextElementReserve, line.size() + keep)) return false;
        text += line;
        return true;
    };
    // The head alone must fit with the record reserve and the closing, or else the whole record is
    // dropped.
    if (!fits(length, capacity, kConfigTextRecordReserve, text.size() + keep)) return length;
    bool room = true;
    const std::uint32_t elementSlots = d.elements == nullptr ? 0 : d.KX_ElementCount();
    const std::uint32_t elementLines =
        d.totalElementCount < elementSlots ? d.totalElementCount : elementSlots;
    for (std::uint32_t i = 0; room && i < elementLines; ++i) {
        // Null slots are skipped but keep their number, so element numbers can have gaps.
        if (d.elements[i] != nullptr) room = add(elementText(*d.elements[i], i, flags));
    }
    // room is shared by all three loops, so once a line does not fit, no further element, spare or
    // parent line is written.
    for (std::uint32_t i = 0; room && d.spares != nullptr && i < d.spareCount; ++i) {
        if (d.spares[i] != nullptr)
            room = add(referenceText(*d.spares[i], i, "SP:", "DedicatedSpare", flags));
    }
    for (std::uint32_t i = 0; room && d.parents != nullptr && i < d.parentCount; ++i) {
        if (d.parents[i] != nullptr) room = add(referenceText(*d.parents[i], i, "PA:", "Parent", flags));
    }
    // The closing is appended unconditionally; every earlier check left room for it.
    text += closing.text();
    // append checks the whole record once more against the record reserve at its starting length.
    return append(text, length, buffer, capacity, kConfigTextRecordReserve);
}

std::uint32_t KX_WriteSepText(const KX_C_SEPDevice& s, std::uint32_t index, std::uint32_t length,
                              char* buffer, std::uint32_t capacity, const ConfigTextFlags& flags) {
    // Uses the same two-step check as the other writers: the reserve first, then the finished text
    // in append.
    if (!fits(length, capacity, kConfigTextRecordReserve, 0)) return length;
    RecordText r(flags, 1);
    r.open("SCSIEnclosureProcessor");
    r.field("SEP:", "Number", decimalText(index));
    r.field("ID:", "ID", hex16Text(s.ID));
    r.bareText("NM:", "Name", s.pathName);
    r.quotedText("VID:", "Vendor", s.vendor);
    r.quotedText("PID:", "Product", s.product);
    r.quotedText("REV:", "Revision", s.revision);
    r.quotedText("SN:", "SerialNumber", s.serialNumber);
    r.endLine();
    r.close("SCSIEnclosureProcessor");
    return append(r.text(), length, buffer, capacity, kConfigTextRecordReserve);
}
