// Read code 4103: the statistics record. The texts at 0 and 32 (32 bytes each), then every counter of
// model/driver_statistics.h at its offset. The host and disk capacities are the model's own: the sum of
// the arrays' capacities and of the disks' capacities, in sectors.
#include "bytes/le.h"
#include "model/driver_statistics.h"
#include "wire/request.h"

namespace sim {
namespace {
constexpr std::size_t kRecordSize = 8192;
constexpr std::size_t kBuild = 0;
constexpr std::size_t kHardware = 32;
constexpr std::size_t kTextWidth = 32;

std::string buildText(const Model& model) {
    if (!model.statistics.build.empty()) return model.statistics.build;
    for (const Disk& disk : model.disks)
        if (disk.kind == DiskKind::Core) return disk.identity;
    return {};
}

std::string hardwareText(const Model& model) {
    if (!model.statistics.hardware.empty()) return model.statistics.hardware;
    return model.controllers.empty() ? std::string() : model.controllers.front().name;
}
}  // namespace

HandlerResult readStatistics(RequestContext& context) {
    const Model& model = context.model;
    std::vector<std::uint8_t> record(kRecordSize, 0);
    le::putText(record, kBuild, kTextWidth, buildText(model));
    le::putText(record, kHardware, kTextWidth, hardwareText(model));

    std::map<std::string, std::uint64_t> values = model.statistics.counters;
    std::uint64_t host = 0, disks = 0;
    for (const LogicalDevice& array : model.logicalDevices) host += array.capacity;
    for (const Disk& disk : model.disks)
        if (disk.present && disk.kind != DiskKind::Core) disks += disk.capacity;
    if (values.count("HostTotalSectors") == 0) values["HostTotalSectors"] = host;
    if (values.count("DiskTotalSectors") == 0) values["DiskTotalSectors"] = disks;

    std::size_t count = 0;
    const StatisticsField* fields = statisticsFields(&count);
    for (std::size_t i = 0; i < count; ++i) {
        auto found = values.find(fields[i].name);
        if (found == values.end()) continue;
        if (fields[i].width == 8)
            le::put64(record, fields[i].offset, found->second);
        else
            le::put32(record, fields[i].offset, static_cast<std::uint32_t>(found->second));
    }
    return {status::kSuccess, std::move(record)};
}

}  // namespace sim
