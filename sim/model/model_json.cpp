/*
 * Converts the whole Model to and from JSON. Each to-JSON function writes every saved field of one
 * struct. Each from-JSON function starts from a default-built struct and overwrites only the keys
 * present: numbers through readField's range checks, enums through the name tables below, and byte
 * buffers as hex strings. modelFromJsonText chains the readers, validates the result and only then
 * hands it to the caller. The runtime-only parts (removedArrays, eventRead, diskData and each
 * controller's transfer) are neither written nor read, so a reload starts them at their defaults.
 */
#include "model/model_json.h"

#include <stdexcept>
#include <utility>

#include "model/host_json.h"
#include "model/json_read.h"
#include "model/statistics_json.h"
#include "model/validation.h"

namespace sim {
namespace {

using nlohmann::json;

// Pairs an enum value with its JSON name. Each table below lists every value of its enum once, so
// one table serves both directions.
template <typename Enum>
struct NamedValue {
    Enum value;
    const char* name;
};

constexpr NamedValue<DiskKind> kDiskKinds[] = {{DiskKind::Disk, "disk"},
                                               {DiskKind::Core, "core"},
                                               {DiskKind::Legacy, "legacy"},
                                               {DiskKind::Foreign, "foreign"},
                                               {DiskKind::Unknown, "unknown"}};
constexpr NamedValue<DiskState> kDiskStates[] = {{DiskState::Online, "online"},
                                                 {DiskState::Offline, "offline"},
                                                 {DiskState::SmartError, "smart-error"},
                                                 {DiskState::Locked, "locked"}};
constexpr NamedValue<ArrayState> kArrayStates[] = {{ArrayState::Normal, "normal"},
                                                   {ArrayState::Critical, "critical"},
                                                   {ArrayState::Offline, "offline"},
                                                   {ArrayState::OutOfDate, "out-of-date"},
                                                   {ArrayState::Locked, "locked"}};
constexpr NamedValue<TaskKind> kTaskKinds[] = {{TaskKind::None, "none"},
                                               {TaskKind::Transform, "transform"},
                                               {TaskKind::Create, "create"},
                                               {TaskKind::Check, "check"},
                                               {TaskKind::Copy, "copy"},
                                               {TaskKind::Rebuild, "rebuild"},
                                               {TaskKind::CheckBitmap, "check-bitmap"},
                                               {TaskKind::FlushBitmap, "flush-bitmap"},
                                               {TaskKind::Zero, "zero"},
                                               {TaskKind::SecureErase, "secure-erase"}};
constexpr NamedValue<TaskState> kTaskStates[] = {
    {TaskState::None, "none"},           {TaskState::Started, "started"},
    {TaskState::Paused, "paused"},       {TaskState::Shutdown, "shutdown"},
    {TaskState::Failed, "failed"},       {TaskState::Stopped, "stopped"},
    {TaskState::Completed, "completed"}, {TaskState::NotCompleted, "not-completed"},
    {TaskState::Removed, "removed"}};

// Returns the first entry's name when the value is not in the table, so a value cast from outside
// the enum is written as the table's first name.
template <typename Enum, std::size_t N>
const char* nameOf(const NamedValue<Enum> (&table)[N], Enum value) {
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    return table[0].name;
}

// An absent key gives fallback. A name not in the table throws with the key in the message, and a
// non-string value makes nlohmann's get throw.
template <typename Enum, std::size_t N>
Enum valueOf(const NamedValue<Enum> (&table)[N], const json& object, const char* key, Enum fallback) {
    if (!object.contains(key)) return fallback;
    std::string name = object.at(key).get<std::string>();
    for (const auto& entry : table)
        if (name == entry.name) return entry.value;
    throw std::runtime_error(std::string("unknown value \"") + name + "\" for \"" + key + "\"");
}

template <typename T>
void read(const json& object, const char* key, T* field) {
    readField(object, key, field);
}

// Odd-length or non-hex text throws; an absent key leaves field unchanged.
void readHex(const json& object, const char* key, std::vector<std::uint8_t>* field) {
    if (!object.contains(key)) return;
    if (!bytesOfHex(object.at(key).get<std::string>(), field))
        throw std::runtime_error(std::string("\"") + key + "\" is not a hex string");
}

// Writes every saved controller field, with flash as a hex string; the transfer under way is left
// out.
json controllerToJson(const Controller& c) {
    return json{{"keptId", c.keptId},
                {"deviceRoute", c.deviceRoute},
                {"coreRoute", c.coreRoute},
                {"name", c.name},
                {"biosBuild", c.biosBuild},
                {"maxArraySize", c.maxArraySize},
                {"serialNumber", c.serialNumber},
                {"ports", c.ports},
                {"pciVendor", c.pciVendor},
                {"pciDevice", c.pciDevice},
                {"pciSubVendor", c.pciSubVendor},
                {"pciSubDevice", c.pciSubDevice},
                {"number", c.number},
                {"sasAddress", c.sasAddress},
                {"flash", hexOf(c.flash)}};
}

Controller controllerFromJson(const json& j) {
    Controller c;
    read(j, "serialNumber", &c.serialNumber);
    // The driver names a controller to the firmware requests by an id equal to its serial number.
    c.keptId = c.serialNumber;
    // keptId takes the serial number first and is overwritten only when the scenario names keptId
    // itself, so serialNumber must be read before the default is set.
    read(j, "keptId", &c.keptId);
    read(j, "deviceRoute", &c.deviceRoute);
    read(j, "coreRoute", &c.coreRoute);
    read(j, "name", &c.name);
    read(j, "biosBuild", &c.biosBuild);
    read(j, "maxArraySize", &c.maxArraySize);
    read(j, "serialNumber", &c.serialNumber);
    read(j, "ports", &c.ports);
    read(j, "pciVendor", &c.pciVendor);
    read(j, "pciDevice", &c.pciDevice);
    read(j, "pciSubVendor", &c.pciSubVendor);
    read(j, "pciSubDevice", &c.pciSubDevice);
    read(j, "number", &c.number);
    read(j, "sasAddress", &c.sasAddress);
    readHex(j, "flash", &c.flash);
    return c;
}

// Writes every disk field, present included, so a removed disk stays removed across a save and
// reload.
json diskToJson(const Disk& d) {
    json smart = json::object();
    // SMART pages go out as an object keyed by the page number in decimal, with each page's bytes
    // in hex.
    for (const auto& [page, bytes] : d.smartPages) smart[std::to_string(page)] = hexOf(bytes);
    return json{{"id", d.id},
                {"deviceRoute", d.deviceRoute},
                {"coreRoute", d.coreRoute},
                {"kind", nameOf(kDiskKinds, d.kind)},
                {"state", nameOf(kDiskStates, d.state)},
                {"present", d.present},
                {"globalSpare", d.globalSpare},
                {"capacity", d.capacity},
                {"features", d.features},
                {"portType", d.portType},
                {"controllerNumber", d.controllerNumber},
                {"channel", d.channel},
                {"model", d.model},
                {"serial", d.serial},
                {"firmware", d.firmware},
                {"vendor", d.vendor},
                {"identity", d.identity},
                {"smartPages", smart},
                {"statistics",
                 {{"reads", d.statistics.reads},
                  {"writes", d.statistics.writes},
                  {"sectorsRead", d.statistics.sectorsRead},
                  {"sectorsWritten", d.statistics.sectorsWritten},
                  {"errors", d.statistics.errors}}}};
}

// A disk object with no keys loads as an online, present disk of kind disk with id 0.
Disk diskFromJson(const json& j) {
    Disk d;
    read(j, "id", &d.id);
    read(j, "deviceRoute", &d.deviceRoute);
    read(j, "coreRoute", &d.coreRoute);
    d.kind = valueOf(kDiskKinds, j, "kind", DiskKind::Disk);
    d.state = valueOf(kDiskStates, j, "state", DiskState::Online);
    read(j, "present", &d.present);
    read(j, "globalSpare", &d.globalSpare);
    read(j, "capacity", &d.capacity);
    read(j, "features", &d.features);
    read(j, "portType", &d.portType);
    read(j, "controllerNumber", &d.controllerNumber);
    read(j, "channel", &d.channel);
    read(j, "model", &d.model);
    read(j, "serial", &d.serial);
    read(j, "firmware", &d.firmware);
    read(j, "vendor", &d.vendor);
    read(j, "identity", &d.identity);
    if (j.contains("smartPages")) {
        for (const auto& [page, hex] : j.at("smartPages").items()) {
            std::vector<std::uint8_t> bytes;
            if (!bytesOfHex(hex.get<std::string>(), &bytes))
                throw std::runtime_error("SMART page " + page + " is not a hex string");
            // A page key is parsed as JSON text without exceptions. "3" gives page 3, while a key
            // such as "x" or "-1" yields a value that jsonValue refuses, naming smartPages.
            d.smartPages[jsonValue<std::uint32_t>(json::parse(page, nullptr, false), "smartPages")] =
                std::move(bytes);
        }
    }
    // Only the counters named under statistics are read; the rest stay 0.
    if (j.contains("statistics")) {
        const json& s = j.at("statistics");
        read(s, "reads", &d.statistics.reads);
        read(s, "writes", &d.statistics.writes);
        read(s, "sectorsRead", &d.statistics.sectorsRead);
        read(s, "sectorsWritten", &d.statistics.sectorsWritten);
        read(s, "errors", &d.statistics.errors);
    }
    return d;
}

json elementToJson(const Element& e) {
    return json{{"diskId", e.diskId},         {"offset", e.offset},     {"size", e.size},
                {"dataOffset", e.dataOffset}, {"dataSize", e.dataSize}, {"errorBits", e.errorBits}};
}

Element elementFromJson(const json& j) {
    Element e;
    read(j, "diskId", &e.diskId);
    read(j, "offset", &e.offset);
    read(j, "size", &e.size);
    // The data extent defaults to the whole element, so it must be set after offset and size are
    // read and before the data keys are read. {"offset":100,"size":50} alone gives dataOffset 100
    // and dataSize 50.
    e.dataOffset = e.offset;
    e.dataSize = e.size;
    read(j, "dataOffset", &e.dataOffset);
    read(j, "dataSize", &e.dataSize);
    read(j, "errorBits", &e.errorBits);
    return e;
}

// progress is written as a double, so fractional thousandths of a percent survive.
json taskToJson(const Task& t) {
    return json{{"kind", nameOf(kTaskKinds, t.kind)},
                {"state", nameOf(kTaskStates, t.state)},
                {"progress", t.progress},
                {"ratePerSecond", t.ratePerSecond},
                {"protectStart", t.protectStart},
                {"protectSize", t.protectSize},
                {"unlinkWhenDone", t.unlinkWhenDone}};
}

Task taskFromJson(const json& j) {
    Task t;
    t.kind = valueOf(kTaskKinds, j, "kind", TaskKind::None);
    // The default state depends on kind, so kind is read first. A task with only "kind":"rebuild"
    // loads as started, and one with no kind loads as none.
    t.state =
        valueOf(kTaskStates, j, "state", t.kind == TaskKind::None ? TaskState::None : TaskState::Started);
    read(j, "progress", &t.progress);
    read(j, "ratePerSecond", &t.ratePerSecond);
    read(j, "protectStart", &t.protectStart);
    read(j, "protectSize", &t.protectSize);
    read(j, "unlinkWhenDone", &t.unlinkWhenDone);
    return t;
}

// parents and dedicatedSpares are written as plain number arrays, and elements as objects in their
// stored order.
json logicalDeviceToJson(const LogicalDevice& d) {
    json elements = json::array();
    for (const Element& e : d.elements) elements.push_back(elementToJson(e));
    return json{{"id", d.id},
                {"deviceRoute", d.deviceRoute},
                {"coreRoute", d.coreRoute},
                {"level", d.level},
                {"firstCount", d.firstCount},
                {"secondCount", d.secondCount},
                {"capacity", d.capacity},
                {"state", nameOf(kArrayStates, d.state)},
                {"cacheFlags", d.cacheFlags},
                {"attributes", d.attributes},
                {"name", d.name},
                {"referenceCount", d.referenceCount},
                {"taskPriority", d.taskPriority},
                {"preferredElement", d.preferredElement},
                {"distributedSpares", d.distributedSpares},
                {"generation", d.generation},
                {"copySource", d.copySource},
                {"copyDestination", d.copyDestination},
                {"systemVolume", d.systemVolume},
                {"task", taskToJson(d.task)},
                {"elements", elements},
                {"parents", d.parents},
                {"dedicatedSpares", d.dedicatedSpares}};
}

// Integer fields are range-checked to their declared widths, so a deviceRoute above 65535 is
// refused rather than wrapped.
LogicalDevice logicalDeviceFromJson(const json& j) {
    LogicalDevice d;
    read(j, "id", &d.id);
    read(j, "deviceRoute", &d.deviceRoute);
    read(j, "coreRoute", &d.coreRoute);
    read(j, "level", &d.level);
    read(j, "firstCount", &d.firstCount);
    read(j, "secondCount", &d.secondCount);
    read(j, "capacity", &d.capacity);
    d.state = valueOf(kArrayStates, j, "state", ArrayState::Normal);
    read(j, "cacheFlags", &d.cacheFlags);
    read(j, "attributes", &d.attributes);
    read(j, "name", &d.name);
    read(j, "referenceCount", &d.referenceCount);
    read(j, "taskPriority", &d.taskPriority);
    read(j, "preferredElement", &d.preferredElement);
    read(j, "distributedSpares", &d.distributedSpares);
    read(j, "generation", &d.generation);
    read(j, "copySource", &d.copySource);
    read(j, "copyDestination", &d.copyDestination);
    read(j, "systemVolume", &d.systemVolume);
    // A task object, when present, replaces the default of no task. Elements are appended in file
    // order.
    if (j.contains("task")) d.task = taskFromJson(j.at("task"));
    if (j.contains("elements"))
        for (const json& e : j.at("elements")) d.elements.push_back(elementFromJson(e));
    read(j, "parents", &d.parents);
    read(j, "dedicatedSpares", &d.dedicatedSpares);
    return d;
}

json sepToJson(const Sep& s) {
    return json{{"id", s.id},         {"deviceRoute", s.deviceRoute}, {"coreRoute", s.coreRoute},
                {"vendor", s.vendor}, {"product", s.product},         {"revision", s.revision},
                {"serial", s.serial}};
}

Sep sepFromJson(const json& j) {
    Sep s;
    read(j, "id", &s.id);
    read(j, "deviceRoute", &s.deviceRoute);
    read(j, "coreRoute", &s.coreRoute);
    read(j, "vendor", &s.vendor);
    read(j, "product", &s.product);
    read(j, "revision", &s.revision);
    read(j, "serial", &s.serial);
    return s;
}

json eventToJson(const Event& e) {
    return json{
        {"sequence", e.sequence}, {"message", e.message}, {"flags", e.flags}, {"parameters", e.parameters},
        {"time", e.time}};
}

Event eventFromJson(const json& j) {
    Event e;
    read(j, "sequence", &e.sequence);
    read(j, "message", &e.message);
    // flags is range-checked to a byte, so 256 is refused.
    read(j, "flags", &e.flags);
    read(j, "time", &e.time);
    if (j.contains("parameters")) {
        const json& values = j.at("parameters");
        // Fewer than 8 parameters leave the rest at 0; each value must fit in 32 bits.
        if (!values.is_array() || values.size() > 8)
            throw std::runtime_error("an event has more than 8 parameters");
        for (std::size_t i = 0; i < values.size(); ++i)
            e.parameters[i] = jsonValue<std::uint32_t>(values[i], "parameters");
    }
    return e;
}

// Appends each item as converted by convert. An absent key leaves the list as it was, which in
// modelFromJsonText means empty.
template <typename T, typename F>
void readList(const json& j, const char* key, std::vector<T>* list, F convert) {
    if (!j.contains(key)) return;
    for (const json& item : j.at(key)) list->push_back(convert(item));
}

}  // namespace

// Writes two lower-case digits per byte, high nibble first: {0x0a, 0xff} gives "0aff", and no
// bytes give an empty string.
std::string hexOf(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (std::uint8_t byte : bytes) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

// Accepts either case and writes bytes only once the whole text has decoded, so a bad digit
// anywhere leaves bytes untouched. "0A" gives {10}, an odd length fails at once, and an empty
// string succeeds with an empty vector.
bool bytesOfHex(const std::string& hex, std::vector<std::uint8_t>* bytes) {
    if (hex.size() % 2 != 0) return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<std::uint8_t> out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0) return false;
        out.push_back(static_cast<std::uint8_t>(high * 16 + low));
    }
    *bytes = std::move(out);
    return true;
}

// nlohmann's default json type stores objects in a std::map, so a dump lists keys in sorted order,
// not in the order of these assignments.
json modelToJson(const Model& model) {
    json j;
    j["generation"] = model.generation;
    j["clock"] = {{"seconds", model.clock.seconds}, {"frozen", model.clock.frozen}};
    j["nextEventSequence"] = model.nextEventSequence;
    j["buzzerOn"] = model.buzzerOn;
    j["controllers"] = json::array();
    for (const auto& c : model.controllers) j["controllers"].push_back(controllerToJson(c));
    j["disks"] = json::array();
    for (const auto& d : model.disks) j["disks"].push_back(diskToJson(d));
    j["logicalDevices"] = json::array();
    for (const auto& d : model.logicalDevices) j["logicalDevices"].push_back(logicalDeviceToJson(d));
    j["seps"] = json::array();
    for (const auto& s : model.seps) j["seps"].push_back(sepToJson(s));
    j["events"] = json::array();
    for (const auto& e : model.events) j["events"].push_back(eventToJson(e));
    j["systemLog"] = json::array();
    for (const auto& entry : model.systemLog)
        j["systemLog"].push_back(json{{"eventCode", entry.eventCode}, {"arguments", entry.arguments}});
    j["host"] = hostToJson(model.host);
    j["driverStatistics"] = statisticsToJson(model.statistics);
    return j;
}

// Everything is loaded into a local Model and moved into *model only after validateModel accepts
// it, so on any failure the caller's model is unchanged. Parse errors, range errors and unknown
// names all arrive as exceptions and become the error text.
bool modelFromJsonText(const std::string& text, Model* model, std::string* error) {
    try {
        json j = json::parse(text);
        if (!j.is_object()) {
            *error = "the scenario is not a JSON object";
            return false;
        }
        Model loaded;
        read(j, "generation", &loaded.generation);
        // Each clock field is read only when named, so a clock object without seconds keeps 0.
        if (j.contains("clock")) {
            read(j.at("clock"), "seconds", &loaded.clock.seconds);
            read(j.at("clock"), "frozen", &loaded.clock.frozen);
        }
        readList(j, "controllers", &loaded.controllers, controllerFromJson);
        readList(j, "disks", &loaded.disks, diskFromJson);
        readList(j, "logicalDevices", &loaded.logicalDevices, logicalDeviceFromJson);
        readList(j, "seps", &loaded.seps, sepFromJson);
        readList(j, "events", &loaded.events, eventFromJson);
        // The default next sequence is one past the last listed event, or 1 when there are none:
        // events numbered 5 and 6 give 7. An explicit nextEventSequence, read next, overrides it,
        // so the events must be read first.
        loaded.nextEventSequence = loaded.events.empty() ? 1 : loaded.events.back().sequence + 1;
        read(j, "nextEventSequence", &loaded.nextEventSequence);
        read(j, "buzzerOn", &loaded.buzzerOn);
        // host and driverStatistics keep their defaults when their keys are absent.
        if (j.contains("host")) hostFromJson(j.at("host"), &loaded.host);
        if (j.contains("driverStatistics")) statisticsFromJson(j.at("driverStatistics"), &loaded.statistics);
        if (!validateModel(loaded, error)) return false;
        *model = std::move(loaded);
        return true;
    } catch (const std::exception& failure) {
        *error = failure.what();
        return false;
    }
}

}  // namespace sim
