/*
 * Builds the JSON group object of a query. Sector counts become saturated byte counts and
 * identifiers become hex text. Each requested controller, disk and array is written by its own
 * writer into one JsonWriter, and every enclosure of the snapshot is added. Arrays share one
 * ReportMapping, so the operating-system mapping is taken at most once per document, and only when
 * a visible array is written.
 */
#include "manage/report/report_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "channel/group_record.h"
#include "frontend/json_writer.h"
#include "frontend/snapshot_queries.h"
#include "frontend/text_routines.h"
#include "manage/report/os_identity.h"

namespace {

constexpr std::uint64_t kSectorBytes = 512;

// Multiplies by 512 but saturates at the largest 64-bit value instead of wrapping: 1000 sectors
// give 512000 bytes, and any count above kMax / 512 (2^55 - 1) gives kMax.
std::uint64_t bytesOf(std::uint64_t sectors) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    return sectors > kMax / kSectorBytes ? kMax : sectors * kSectorBytes;
}

std::string hexText(const char* format, std::uint64_t value) {
    // 24 bytes hold the longest result, "0x" plus 16 hex digits plus the terminator; "%llx" alone
    // needs at most 17.
    char text[24];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(value));
    return text;
}

// The same no-name rule as the text table: empty, "NONE" and "none" count as no name, and the
// array's name is then written as null.
bool hasName(const char* name) {
    return name[0] != '\0' && std::strcmp(name, "NONE") != 0 && std::strcmp(name, "none") != 0;
}

void writeController(JsonWriter& json, int number, const SnapshotController& c) {
    json.beginObject();
    json.key("number").number(static_cast<std::int64_t>(number));
    json.key("type").string(c.Name);
    json.key("serial").string(hexText("%llx", c.SerialNumber));
    json.key("ports").number(c.NumberOfPorts);
    json.key("biosVersion").string(c.BiosBuild);
    json.key("sasAddress").string(hexText("0x%016llx", c.ID));
    json.endObject();
}

void writeDisk(JsonWriter& json, int number, const SnapshotDisk& d) {
    json.beginObject();
    json.key("number").number(static_cast<std::int64_t>(number));
    json.key("state").string(d.State);
    json.key("type").string(d.Type);
    json.key("sizeBytes").number(bytesOf(d.Capacity));
    json.key("freeBytes").number(bytesOf(d.TotalFreeSpace));
    json.key("largestFreeBytes").number(bytesOf(d.LargestFreeSpace));
    json.key("globalSpare").boolean(d.GlobalSpare != 0);
    json.key("vendor").string(d.VendorID);
    json.key("model").string(d.Model);
    json.key("firmware").string(d.FirmwareRevision);
    json.key("serial").string(d.SerialNumber);
    json.key("portType").string(portTypeText(d.PortType));
    json.key("controller").number(d.Controller);
    json.key("channel").number(d.Channel);
    json.endObject();
}

void writeEnclosure(JsonWriter& json, int number, const SnapshotSep& sep) {
    json.beginObject();
    json.key("number").number(static_cast<std::int64_t>(number));
    json.key("sasAddress").string(hexText("0x%016llx", sep.ID));
    json.key("vendor").string(sep.Vendor);
    json.key("product").string(sep.Product);
    json.key("revision").string(sep.Revision);
    json.key("serial").string(sep.SerialNumber);
    json.endObject();
}

// Writes exactly one value, since the caller has already written the "task" key: null when no
// transform is active, else an object whose percent is rounded to two decimals.
void writeTask(JsonWriter& json, const SnapshotLogicalDevice& first) {
    if (std::strcmp(first.TransformType, "NOT_ACTIVE") == 0) {
        json.null();
        return;
    }
    json.beginObject();
    json.key("kind").string(first.TransformType);
    json.key("state").string(first.TransformState);
    json.key("percent").fixed(static_cast<double>(first.TransformPercentComplete), 2);
    json.endObject();
}

// Every field comes from the array's first part, and the number written is the one the request
// used, not the snapshot slot.
void writeArray(JsonWriter& json, ReportMapping& mapping, int number, const SnapshotArray& array) {
    const SnapshotLogicalDevice& first = firstPart(array);
    const ArrayOsIdentity os = arrayOsIdentity(mapping, number, first);
    json.beginObject();
    json.key("number").number(static_cast<std::int64_t>(number));
    json.key("level").string(first.Type);
    json.key("state").string(first.State);
    json.key("sizeBytes").number(bytesOf(first.Capacity));
    json.key("name").stringOrNull(hasName(first.DeviceName) ? first.DeviceName : nullptr);
    json.key("id").string(hexText("0x%016llx", first.ID));
    // A hidden array has hasDrive false, so its osName is null and its system flag false.
    json.key("osName").stringOrNull(os.hasDrive ? os.drive : nullptr);
    json.key("system").boolean(os.systemArray);
    json.key("hidden").boolean(os.hidden);
    json.key("members").beginArray();
    for (int e = 0; e < memberElementCount(first); ++e) {
        json.beginObject();
        json.key("disk").number(first.Elements[e].DeviceRoute);
        json.key("state").string(first.Elements[e].Error);
        json.endObject();
    }
    json.endArray();
    json.key("spares").beginArray();
    for (int s = 0; s < spareCount(first); ++s) json.number(first.Spares[s].DeviceRoute);
    json.endArray();
    json.key("task");
    writeTask(json, first);
    json.key("cache").string(first.Cache);
    json.endObject();
}

}  // namespace

std::string reportGroupJson(const ManageRequest& request) {
    const ConfigSnapshot& snapshot = *request.snapshot;
    JsonWriter json;
    json.beginObject();
    // Without a group the object still carries "group": 0.
    json.key("group").number(request.group != nullptr ? request.group->number : 0u);

    json.key("controllers").beginArray();
    for (int i = 0; i < std::clamp(request.controllerCount, 0, kManageMaxControllers); ++i) {
        const int number = request.controllers[i];
        // Controller numbers are indexes into the controller records, checked against their count;
        // disks and arrays are found by lookup, and a number that finds nothing writes no entry.
        if (number >= 0 && number < controllerRecordCount(snapshot))
            writeController(json, number, snapshot.Controllers[number]);
    }
    json.endArray();

    json.key("disks").beginArray();
    for (int i = 0; i < std::clamp(request.diskCount, 0, kManageMaxDisks); ++i) {
        const int index = lookupDisk(snapshot, request.disks[i]);
        if (index >= 0) writeDisk(json, request.disks[i], snapshot.Disks[index]);
    }
    json.endArray();

    json.key("enclosures").beginArray();
    // Enclosures are numbered by their index in the snapshot.
    for (int i = 0; i < sepRecordCount(snapshot); ++i) writeEnclosure(json, i, snapshot.Seps[i]);
    json.endArray();

    json.key("arrays").beginArray();
    // One mapping serves every array of this document; a request with no visible array never takes
    // it.
    ReportMapping mapping(request.group);
    for (int i = 0; i < std::clamp(request.arrayCount, 0, kManageMaxArrays); ++i) {
        const int slot = findArray(snapshot, request.arrays[i]);
        if (slot >= 0) writeArray(json, mapping, request.arrays[i], snapshot.Arrays[slot]);
    }
    json.endArray();

    json.endObject();
    return json.text();
}
