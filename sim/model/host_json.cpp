/*
 * Converts the scenario's host object to and from HostSettings. Writing emits every field, each
 * drive letter as a one-character string, and a volume's fault only when it is set. Reading goes
 * key by key through readField, so numbers are range-checked and absent keys keep what host
 * already holds. Values outside the accepted sets are then refused with std::runtime_error. Each
 * check follows its own read, so a throw can leave host partly filled.
 */
#include "model/host_json.h"

#include <stdexcept>

#include "model/json_read.h"

namespace sim {
namespace {

using json = nlohmann::json;

// Only a single upper-case letter passes, so "c" and "CD" are refused; a non-string value makes
// nlohmann's get throw instead.
char letterOf(const json& j) {
    const std::string text = j.get<std::string>();
    if (text.size() != 1 || text[0] < 'A' || text[0] > 'Z') {
        throw std::runtime_error("a drive letter is one of A to Z, not \"" + text + "\"");
    }
    return text[0];
}

template <typename T>
void read(const json& object, const char* key, T* field) {
    readField(object, key, field);
}

}  // namespace

json hostToJson(const HostSettings& host) {
    json volumes = json::array();
    for (const HostVolume& volume : host.volumes) {
        json entry{{"letter", std::string(1, volume.letter)}, {"arrays", volume.arrays}};
        if (!volume.fault.empty()) entry["fault"] = volume.fault;
        volumes.push_back(entry);
    }
    json drives = json::array();
    for (const HostDrive& drive : host.drives) {
        drives.push_back({{"letter", std::string(1, drive.letter)}, {"type", drive.type}});
    }
    return json{{"scsiPort", host.scsiPort},
                {"systemDirectory", host.systemDirectory},
                {"volumes", volumes},
                {"drives", drives},
                {"driverFile", host.driverFile},
                {"driverVersion", host.driverVersion},
                {"driverVersionKey", host.driverVersionKey},
                {"inquiryFault", host.inquiryFault},
                {"extentsRepeat", host.extentsRepeat}};
}

void hostFromJson(const json& j, HostSettings* host) {
    if (!j.is_object()) throw std::runtime_error("\"host\" is not an object");
    read(j, "scsiPort", &host->scsiPort);
    if (host->scsiPort < 0 || host->scsiPort > 16) throw std::runtime_error("\"scsiPort\" is 0 to 16");
    read(j, "systemDirectory", &host->systemDirectory);
    // Only the length and the colon in second place are checked: C:\x passes, while C: and
    // C\Windows are refused.
    if (host->systemDirectory.size() < 3 || host->systemDirectory[1] != ':') {
        throw std::runtime_error("\"systemDirectory\" is a path such as C:\\Windows\\System32");
    }
    if (j.contains("volumes")) {
        // A present list replaces the current one rather than adding to it.
        host->volumes.clear();
        for (const json& v : j.at("volumes")) {
            HostVolume volume;
            volume.letter = letterOf(v.at("letter"));
            read(v, "arrays", &volume.arrays);
            read(v, "fault", &volume.fault);
            if (!volume.fault.empty() && volume.fault != "refused" && volume.fault != "no-extents") {
                throw std::runtime_error("a volume's \"fault\" is \"refused\" or \"no-extents\"");
            }
            host->volumes.push_back(volume);
        }
    }
    if (j.contains("drives")) {
        host->drives.clear();
        for (const json& d : j.at("drives")) {
            HostDrive drive;
            drive.letter = letterOf(d.at("letter"));
            read(d, "type", &drive.type);
            host->drives.push_back(drive);
        }
    }
    read(j, "driverFile", &host->driverFile);
    read(j, "driverVersion", &host->driverVersion);
    read(j, "driverVersionKey", &host->driverVersionKey);
    read(j, "inquiryFault", &host->inquiryFault);
    // An empty inquiryFault leaves the replies intact; any other text must be one of the two named
    // faults.
    if (!host->inquiryFault.empty() && host->inquiryFault != "self-link" &&
        host->inquiryFault != "past-end") {
        throw std::runtime_error("\"inquiryFault\" is \"self-link\" or \"past-end\"");
    }
    read(j, "extentsRepeat", &host->extentsRepeat);
}

}  // namespace sim
