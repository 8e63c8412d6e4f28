// The request blocks the tool writes to a configuration device, one named field table per layout, for the
// tests that read the blocks back from the simulator's journal (support/journal.h). They are written from
// the record layouts on the tests' own side, never from the tool's builders, so that a wrong offset cannot
// hide by being wrong twice. Every offset counts from the start of the block; all numbers are
// little-endian.
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// One field of a request block: the request and field names a failed check prints, where the field lies
// and how wide it is. A number is 2, 4 or 8 bytes wide; a text field is width bytes, read up to its first
// zero byte.
struct WireField {
    std::string request;  // "create request"
    std::string name;     // "memberCount", "members[2].id"
    std::size_t offset = 0;
    std::size_t width = 0;
    bool text = false;
};

// "create request: memberCount (u32 at 36)", for failure messages.
std::string describe(const WireField& field);

// A list of 16-byte device entries from offset first: {id u64; device u16; route u16; 4 bytes zero}. The
// disks of the create, transform, split, spare and initialise requests (whose two address words are the
// disk's device and route numbers), and the arrays of the off-line, delete and task-control requests.
struct DeviceEntries {
    std::string request;
    std::string name;  // "members"
    std::size_t first = 0;

    WireField id(std::size_t i) const { return part(i, "id", 0, 8); }
    WireField device(std::size_t i) const { return part(i, "device", 8, 2); }
    WireField route(std::size_t i) const { return part(i, "route", 10, 2); }

  private:
    WireField part(std::size_t i, const char* what, std::size_t at, std::size_t width) const {
        return {request, name + "[" + std::to_string(i) + "]." + what, first + 16 * i + at, width};
    }
};

// The base of every layout table: its fields carry the request's name.
class RequestLayout {
  protected:
    explicit RequestLayout(const char* request) : request_(request) {}
    WireField u16(const char* name, std::size_t offset) const { return {request_, name, offset, 2}; }
    WireField u32(const char* name, std::size_t offset) const { return {request_, name, offset, 4}; }
    WireField u64(const char* name, std::size_t offset) const { return {request_, name, offset, 8}; }
    WireField text(const char* name, std::size_t offset, std::size_t width) const {
        return {request_, name, offset, width, true};
    }
    DeviceEntries entries(const char* name, std::size_t first) const { return {request_, name, first}; }

  private:
    const char* request_;
};

// The 32-byte header every request begins with.
struct RequestHeader : RequestLayout {
    RequestHeader() : RequestLayout("request header") {}
    WireField command = u32("command", 0);  // 1 for a read request
    WireField channel = u32("channel", 4);
    WireField generation = u64("generation", 8);  // of the configuration the request was built on
    WireField callerWord = u32("callerWord", 16);
    WireField fixedTwo = u32("fixedTwo", 24);
    WireField fixedOne = u32("fixedOne", 28);
};

// A read request (command 1): the read code and its parameter after the header.
struct ReadRequest : RequestLayout {
    ReadRequest() : RequestLayout("read request") {}
    WireField code = u32("code", 32);
    WireField parameter = u32("parameter", 36);
};

// Command 2.
struct CreateRequest : RequestLayout {
    CreateRequest() : RequestLayout("create request") {}
    WireField type = u32("type", 32);
    WireField memberCount = u32("memberCount", 36);
    WireField spareCount = u32("spareCount", 40);
    WireField cacheBits = u32("cacheBits", 44);
    WireField optionBits = u32("optionBits", 48);
    WireField size = u64("size", 52);  // MiB
    WireField arrayId = u64("arrayId", 60);
    WireField legs = u32("legs", 68);
    WireField width = u32("width", 72);
    WireField zero76 = u32("zero76", 76);
    WireField zero80 = u32("zero80", 80);
    WireField priority = u32("priority", 84);
    WireField name = text("name", 88, 32);
    DeviceEntries spares = entries("spares", 120);
    DeviceEntries members = entries("members", 184);
};

// Read code 4109: the create request's fields one word further on, behind the read code.
struct CreateInfoRead : RequestLayout {
    CreateInfoRead() : RequestLayout("create-information read") {}
    WireField type = u32("type", 36);
    WireField memberCount = u32("memberCount", 40);
    WireField spareCount = u32("spareCount", 44);
    WireField cacheBits = u32("cacheBits", 48);
    WireField optionBits = u32("optionBits", 52);
    WireField legs = u32("legs", 72);
    WireField width = u32("width", 76);
    DeviceEntries spares = entries("spares", 124);
    DeviceEntries members = entries("members", 188);
};

// Command 8.
struct TransformRequest : RequestLayout {
    TransformRequest() : RequestLayout("transform request") {}
    WireField type = u32("type", 32);
    WireField arrayId = u64("arrayId", 36);
    WireField device = u16("device", 44);
    WireField route = u16("route", 46);
    WireField memberCount = u32("memberCount", 52);
    WireField spareCount = u32("spareCount", 56);
    WireField size = u64("size", 64);  // MiB
    WireField legs = u32("legs", 72);
    WireField width = u32("width", 76);
    WireField priority = u32("priority", 88);
    DeviceEntries spares = entries("spares", 92);
    DeviceEntries members = entries("members", 156);
};

// Read code 4108.
struct TransformInfoRead : RequestLayout {
    TransformInfoRead() : RequestLayout("transform-information read") {}
    WireField type = u32("type", 36);
    WireField arrayId = u64("arrayId", 40);
    WireField device = u16("device", 48);
    WireField route = u16("route", 50);
    WireField memberCount = u32("memberCount", 56);
    WireField word64 = u32("word64", 64);  // the tool sends 0
    WireField word68 = u64("word68", 68);  // the tool sends 1
    WireField legs = u32("legs", 76);
    WireField width = u32("width", 80);
    DeviceEntries members = entries("members", 160);
};

// Command 14.
struct SplitRequest : RequestLayout {
    SplitRequest() : RequestLayout("split request") {}
    WireField type = u32("type", 32);
    WireField arrayId = u64("arrayId", 36);
    WireField device = u16("device", 44);
    WireField route = u16("route", 46);
    WireField diskCount = u32("diskCount", 52);
    WireField legs = u32("legs", 56);
    WireField width = u32("width", 60);
    WireField hide = u32("hide", 64);
    DeviceEntries disks = entries("disks", 68);
};

// Command 35; start and length in sectors.
struct CopyRequest : RequestLayout {
    CopyRequest() : RequestLayout("copy request") {}
    WireField sourceId = u64("sourceId", 32);
    WireField sourceDevice = u16("sourceDevice", 40);
    WireField sourceRoute = u16("sourceRoute", 42);
    WireField destinationId = u64("destinationId", 48);
    WireField destinationDevice = u16("destinationDevice", 56);
    WireField destinationRoute = u16("destinationRoute", 58);
    WireField start = u64("start", 64);
    WireField length = u64("length", 72);
    WireField unlink = u32("unlink", 80);
    WireField priority = u32("priority", 84);
};

// Command 7 with an array operation code (checks, cache, priority, attributes, name, recover, remove all
// spares, secure erase).
struct ManageArrayRequest : RequestLayout {
    ManageArrayRequest() : RequestLayout("manage-array request") {}
    WireField operation = u32("operation", 32);
    WireField arrayId = u64("arrayId", 36);
    WireField device = u16("device", 44);
    WireField route = u16("route", 46);
    WireField zero52 = u32("zero52", 52);
    WireField argument = u32("argument", 56);
    WireField name = text("name", 60, 32);  // no terminator when 32 bytes long
    WireField afterName = u32("afterName", 92);
};

// Command 7 with a spare operation code (31906 to 31909).
struct SpareRequest : RequestLayout {
    SpareRequest() : RequestLayout("spare request") {}
    WireField operation = u32("operation", 32);
    WireField arrayId = u64("arrayId", 36);  // dedicated spares only
    WireField arrayDevice = u16("arrayDevice", 44);
    WireField arrayRoute = u16("arrayRoute", 46);
    WireField diskCount = u32("diskCount", 52);
    DeviceEntries disks = entries("disks", 92);
};

// Command 4.
struct InitializeRequest : RequestLayout {
    InitializeRequest() : RequestLayout("initialise-disk request") {}
    WireField zero32 = u32("zero32", 32);
    WireField diskCount = u32("diskCount", 36);
    WireField clearMetadata = u32("clearMetadata", 40);
    DeviceEntries disks = entries("disks", 44);
};

// Command 29: one disk per request.
struct DiskOperationRequest : RequestLayout {
    DiskOperationRequest() : RequestLayout("disk-operation request") {}
    WireField operation = u32("operation", 32);
    WireField count = u32("count", 36);
    WireField diskId = u64("diskId", 40);
    WireField device = u16("device", 48);
    WireField route = u16("route", 50);
};

// Command 17.
struct OfflineRequest : RequestLayout {
    OfflineRequest() : RequestLayout("off-line request") {}
    WireField arrayCount = u32("arrayCount", 32);
    DeviceEntries arrays = entries("arrays", 36);
};

// Command 3.
struct DeleteRequest : RequestLayout {
    DeleteRequest() : RequestLayout("delete request") {}
    WireField zero32 = u32("zero32", 32);
    WireField arrayCount = u32("arrayCount", 36);
    DeviceEntries arrays = entries("arrays", 40);
};

// Command 34.
struct TaskControlRequest : RequestLayout {
    TaskControlRequest() : RequestLayout("task-control request") {}
    WireField action = u32("action", 32);
    WireField zero36 = u32("zero36", 36);
    WireField arrayCount = u32("arrayCount", 40);
    DeviceEntries arrays = entries("arrays", 44);
};

// Commands 45 (on) and 46 (off).
struct BuzzerRequest : RequestLayout {
    BuzzerRequest() : RequestLayout("buzzer request") {}
    WireField on = u32("on", 32);
};

// Command 47.
struct SasAddressRequest : RequestLayout {
    SasAddressRequest() : RequestLayout("SAS address request") {}
    WireField controllerSerial = u64("controllerSerial", 32);
    WireField sasAddress = u64("sasAddress", 40);
};

// Command 39: the message number and its eight parameters p1 to p8.
struct MessageRequest : RequestLayout {
    MessageRequest() : RequestLayout("message request") {}
    WireField message = u32("message", 32);
    WireField parameter(std::size_t n) const { return u32(("p" + std::to_string(n)).c_str(), 32 + 4 * n); }
};

inline const RequestHeader kRequestHeader;
inline const ReadRequest kReadRequest;
inline const CreateRequest kCreateRequest;
inline const CreateInfoRead kCreateInfoRead;
inline const TransformRequest kTransformRequest;
inline const TransformInfoRead kTransformInfoRead;
inline const SplitRequest kSplitRequest;
inline const CopyRequest kCopyRequest;
inline const ManageArrayRequest kManageArrayRequest;
inline const SpareRequest kSpareRequest;
inline const InitializeRequest kInitializeRequest;
inline const DiskOperationRequest kDiskOperationRequest;
inline const OfflineRequest kOfflineRequest;
inline const DeleteRequest kDeleteRequest;
inline const TaskControlRequest kTaskControlRequest;
inline const BuzzerRequest kBuzzerRequest;
inline const SasAddressRequest kSasAddressRequest;
inline const MessageRequest kMessageRequest;

}  // namespace testsupport
