/*
 * Describes the driver's statistics block as named fields, each with a byte offset and a width,
 * and keeps the model's counters for them. A fixed table is joined once with 32 generated
 * WorstLatencyLower entries, and callers either list the whole table or look a field up by name.
 * The count helpers add to counters keyed by field name, and each request or transfer is counted
 * twice, on the bus side and on the core side.
 */
#include "model/driver_statistics.h"

#include <array>
#include <vector>

namespace sim {
namespace {

// Each entry is a name, a byte offset and a width in bytes. Offsets rise but leave gaps, such as
// 168 to 175 between CoreTotalSectorsWrite and ReadCacheAccess.
constexpr StatisticsField kFixedFields[] = {
    {"LockWaitingQueueHead", 72, 8},
    {"LockWaitingQueueTail", 80, 8},
    {"DataMemoryWaitingQueueHead", 88, 8},
    {"IocWaitingQueueHeadReserved", 96, 8},
    {"HostTotalSectors", 104, 8},
    {"DiskTotalSectors", 112, 8},
    {"KX_DoSmart", 120, 4},
    {"KX_SmartPollInterval", 124, 4},
    {"BusIocActive", 128, 4},
    {"BusIocActiveMax", 132, 4},
    {"BusIocTotalRequests", 136, 4},
    {"BusIocTotalSectorsRead", 140, 4},
    {"BusIocTotalSectorsWrite", 144, 4},
    {"CoreIocActive", 148, 4},
    {"CoreIocActiveMax", 152, 4},
    {"CoreIocTotalRequests", 156, 4},
    {"CoreTotalSectorsRead", 160, 4},
    {"CoreTotalSectorsWrite", 164, 4},
    {"ReadCacheAccess", 176, 4},
    {"WriteCacheAccess", 180, 4},
    {"ReadGhostCacheHit", 184, 4},
    {"WriteGhostCacheHit", 188, 4},
    {"ReadCacheHit", 192, 4},
    {"WriteCacheHit", 196, 4},
    {"ReadDataBlocked", 200, 4},
    {"WriteDataBlocked", 204, 4},
    {"MemMoveActive", 208, 4},
    {"MemMoveActiveMax", 212, 4},
    {"MemXorActive", 216, 4},
    {"MemXorActiveMax", 220, 4},
    {"MergeTotal", 224, 4},
    {"MergeBlocked", 228, 4},
    {"StreamReadLookups", 232, 4},
    {"StreamHits", 236, 4},
    {"StreamPrefetches", 240, 4},
    {"IocCount", 244, 4},
    {"ParityReadAccess", 248, 4},
    {"ParityReadHit", 252, 4},
    {"OldDataReadAccess", 256, 4},
    {"OldDataReadHit", 260, 4},
    {"StripeWrites", 264, 4},
    {"StripeWritesPartial", 268, 4},
    {"NonStripeWrites", 272, 4},
    {"CleanBufferCount", 276, 4},
    {"DirtyBufferCount", 280, 4},
    {"FreeBufferCount", 284, 4},
    {"FlushAccessed", 288, 4},
    {"FlushResourcePoolAccessed", 292, 4},
    {"TouchedRegionMapWrites", 296, 4},
    {"RMWCacheHit", 300, 4},
    {"RMWCacheAccess", 304, 4},
    {"StreamDataHit", 308, 4},
    {"WorstLatency", 312, 4},
    {"WorstLatencyRoute", 316, 4},
    {"WorstLatencyDevice", 320, 4},
    {"WorstSimpleIoLatency", 452, 4},
    {"WorstDirectIoLatency", 456, 4},
    {"WorstFileIoLatency", 460, 4},
    {"UnbufferedStrategy", 464, 4},
    {"BufferedStrategy", 468, 4},
    {"WriteCacheStrategy", 472, 4},
    {"ReadCacheStrategy", 476, 4},
    {"BootDirtyBuffers", 480, 4},
    {"BootTimeLogEntryCount", 484, 4},
    {"RunMode", 496, 4},
    {"DirectIoActive", 500, 4},
    {"SimpleIoActive", 504, 4},
    {"KX_ReservedIocCount", 512, 4},
    {"KX_BuffersInProgress", 516, 4},
    {"KX_BuffersInProgressLimit", 520, 4},
    {"KX_ActiveBuffersLimitUpper", 524, 4},
    {"KX_InitConfigFlushDone", 528, 4},
    {"KX_ConfigRescanOn", 532, 4},
    {"KX_LogMemoryIsNV", 536, 4},
    {"DebugMode", 540, 4},
    {"AvailableMemory", 544, 4},
    {"ActiveRaid5FlushesLimit", 592, 4},
    {"TwoTripWriteRate", 616, 4},
    {"OneTripWriteRate", 640, 4},
    {"DoWriteBypass", 648, 4},
    {"WriteBypassThreshold", 652, 4},
};

// The generated entries fill the room after WorstLatencyDevice: 324 + 4 × 32 = 452, where
// WorstSimpleIoLatency starts.
constexpr std::size_t kWorstLatencyLowerOffset = 324;
constexpr std::size_t kWorstLatencyLowerCount = 32;

// The fixed fields and the 32 WorstLatencyLower entries, built once.
const std::vector<StatisticsField>& allFields() {
    static const std::vector<StatisticsField> fields = [] {
        // The names live in a static array so the c_str pointers stored in the fields stay valid
        // for the whole program; strings local to the lambda would leave them dangling.
        static std::array<std::string, kWorstLatencyLowerCount> names;
        std::vector<StatisticsField> list(std::begin(kFixedFields), std::end(kFixedFields));
        for (std::size_t i = 0; i < kWorstLatencyLowerCount; ++i) {
            names[i] = "WorstLatencyLower" + std::to_string(i);
            // Entry i sits at 324 + 4i, so WorstLatencyLower31 is at 448.
            list.push_back({names[i].c_str(), kWorstLatencyLowerOffset + 4 * i, 4});
        }
        return list;
    }();
    return fields;
}

}  // namespace

// Returns the table's start with its length in *count; the pointer stays valid because the table
// is a function-local static built on first use.
const StatisticsField* statisticsFields(std::size_t* count) {
    *count = allFields().size();
    return allFields().data();
}

const StatisticsField* findStatisticsField(const std::string& name) {
    // Linear search comparing the std::string against each C-string name; the first match wins,
    // and nullptr means no field has that name.
    for (const StatisticsField& field : allFields())
        if (name == field.name) return &field;
    return nullptr;
}

void countStatistic(Model& model, const char* name, std::uint64_t amount) {
    model.statistics.counters[name] += amount;
}

void countRequest(Model& model) {
    // A single request adds one to both the bus total and the core total.
    countStatistic(model, "BusIocTotalRequests", 1);
    countStatistic(model, "CoreIocTotalRequests", 1);
}

void countSectorsRead(Model& model, std::uint64_t bytes) {
    // Bytes become 512-byte sectors by integer division, so a 1000-byte read counts 1 sector and
    // anything under 512 counts none.
    countStatistic(model, "BusIocTotalSectorsRead", bytes / 512);
    countStatistic(model, "CoreTotalSectorsRead", bytes / 512);
}

void countSectorsWritten(Model& model, std::uint64_t bytes) {
    countStatistic(model, "BusIocTotalSectorsWrite", bytes / 512);
    countStatistic(model, "CoreTotalSectorsWrite", bytes / 512);
}

}  // namespace sim
