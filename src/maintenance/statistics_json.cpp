/*
 * Renders one group's DriverStatistics record as a JSON object string. Two tables pair each
 * counter's output name with a pointer to its member, so statisticsGroupJson writes every counter
 * in a loop and the keys come out in table order, 64-bit words first, then the 32-bit counters.
 * Beside the counters, the top-level object holds fields derived from the record: the run mode as
 * text, the debug mode as a boolean and the two sector totals as byte counts that saturate. The
 * counters object ends with the WorstLatencyLower array.
 */
#include "maintenance/statistics_json.h"

#include "frontend/json_writer.h"

namespace {

// One table entry: name is the JSON key and field picks a 32-bit member of the record, so a
// counter is added by one line in the table rather than by code.
struct Counter32 {
    const char* name;
    std::uint32_t DriverStatistics::*field;
};

// A second entry type is needed because a pointer to a 64-bit member has a different type from one
// to a 32-bit member.
struct Counter64 {
    const char* name;
    std::uint64_t DriverStatistics::*field;
};

// The record's 64-bit words, and its 32-bit counters in record order, by the names the driver gives them.
constexpr Counter64 kCounters64[] = {
    {"LockWaitingQueueHead", &DriverStatistics::lockWaitingQueueHead},
    {"LockWaitingQueueTail", &DriverStatistics::lockWaitingQueueTail},
    {"DataMemoryWaitingQueueHead", &DriverStatistics::dataMemoryWaitingQueueHead},
    {"IocWaitingQueueHeadReserved", &DriverStatistics::iocWaitingQueueHeadReserved},
    {"HostTotalSectors", &DriverStatistics::hostTotalSectors},
    {"DiskTotalSectors", &DriverStatistics::diskTotalSectors},
};

// A 32-bit member appears in the JSON only if it has a line here, and its key's place in the
// output is its line's place. RunMode and DebugMode are written here as raw numbers as well as
// above as derived fields.
constexpr Counter32 kCounters32[] = {
    {"KX_DoSmart", &DriverStatistics::doSmart},
    {"KX_SmartPollInterval", &DriverStatistics::smartPollInterval},
    {"BusIocActive", &DriverStatistics::busIocActive},
    {"BusIocActiveMax", &DriverStatistics::busIocActiveMax},
    {"BusIocTotalRequests", &DriverStatistics::busIocTotalRequests},
    {"BusIocTotalSectorsRead", &DriverStatistics::busIocTotalSectorsRead},
    {"BusIocTotalSectorsWrite", &DriverStatistics::busIocTotalSectorsWrite},
    {"CoreIocActive", &DriverStatistics::coreIocActive},
    {"CoreIocActiveMax", &DriverStatistics::coreIocActiveMax},
    {"CoreIocTotalRequests", &DriverStatistics::coreIocTotalRequests},
    {"CoreTotalSectorsRead", &DriverStatistics::coreTotalSectorsRead},
    {"CoreTotalSectorsWrite", &DriverStatistics::coreTotalSectorsWrite},
    {"ReadCacheAccess", &DriverStatistics::readCacheAccess},
    {"WriteCacheAccess", &DriverStatistics::writeCacheAccess},
    {"ReadGhostCacheHit", &DriverStatistics::readGhostCacheHit},
    {"WriteGhostCacheHit", &DriverStatistics::writeGhostCacheHit},
    {"ReadCacheHit", &DriverStatistics::readCacheHit},
    {"WriteCacheHit", &DriverStatistics::writeCacheHit},
    {"ReadDataBlocked", &DriverStatistics::readDataBlocked},
    {"WriteDataBlocked", &DriverStatistics::writeDataBlocked},
    {"MemMoveActive", &DriverStatistics::memMoveActive},
    {"MemMoveActiveMax", &DriverStatistics::memMoveActiveMax},
    {"MemXorActive", &DriverStatistics::memXorActive},
    {"MemXorActiveMax", &DriverStatistics::memXorActiveMax},
    {"MergeTotal", &DriverStatistics::mergeTotal},
    {"MergeBlocked", &DriverStatistics::mergeBlocked},
    {"StreamReadLookups", &DriverStatistics::streamReadLookups},
    {"StreamHits", &DriverStatistics::streamHits},
    {"StreamPrefetches", &DriverStatistics::streamPrefetches},
    {"IocCount", &DriverStatistics::iocCount},
    {"ParityReadAccess", &DriverStatistics::parityReadAccess},
    {"ParityReadHit", &DriverStatistics::parityReadHit},
    {"OldDataReadAccess", &DriverStatistics::oldDataReadAccess},
    {"OldDataReadHit", &DriverStatistics::oldDataReadHit},
    {"StripeWrites", &DriverStatistics::stripeWrites},
    {"StripeWritesPartial", &DriverStatistics::stripeWritesPartial},
    {"NonStripeWrites", &DriverStatistics::nonStripeWrites},
    {"CleanBufferCount", &DriverStatistics::cleanBufferCount},
    {"DirtyBufferCount", &DriverStatistics::dirtyBufferCount},
    {"FreeBufferCount", &DriverStatistics::freeBufferCount},
    {"FlushAccessed", &DriverStatistics::flushAccessed},
    {"FlushResourcePoolAccessed", &DriverStatistics::flushResourcePoolAccessed},
    {"TouchedRegionMapWrites", &DriverStatistics::touchedRegionMapWrites},
    {"RMWCacheHit", &DriverStatistics::rmwCacheHit},
    {"RMWCacheAccess", &DriverStatistics::rmwCacheAccess},
    {"StreamDataHit", &DriverStatistics::streamDataHit},
    {"WorstLatency", &DriverStatistics::worstLatency},
    {"WorstLatencyRoute", &DriverStatistics::worstLatencyRoute},
    {"WorstLatencyDevice", &DriverStatistics::worstLatencyDevice},
    {"WorstSimpleIoLatency", &DriverStatistics::worstSimpleIoLatency},
    {"WorstDirectIoLatency", &DriverStatistics::worstDirectIoLatency},
    {"WorstFileIoLatency", &DriverStatistics::worstFileIoLatency},
    {"UnbufferedStrategy", &DriverStatistics::unbufferedStrategy},
    {"BufferedStrategy", &DriverStatistics::bufferedStrategy},
    {"WriteCacheStrategy", &DriverStatistics::writeCacheStrategy},
    {"ReadCacheStrategy", &DriverStatistics::readCacheStrategy},
    {"BootDirtyBuffers", &DriverStatistics::bootDirtyBuffers},
    {"BootTimeLogEntryCount", &DriverStatistics::bootTimeLogEntryCount},
    {"RunMode", &DriverStatistics::runMode},
    {"DirectIoActive", &DriverStatistics::directIoActive},
    {"SimpleIoActive", &DriverStatistics::simpleIoActive},
    {"KX_ReservedIocCount", &DriverStatistics::reservedIocCount},
    {"KX_BuffersInProgress", &DriverStatistics::buffersInProgress},
    {"KX_BuffersInProgressLimit", &DriverStatistics::buffersInProgressLimit},
    {"KX_ActiveBuffersLimitUpper", &DriverStatistics::activeBuffersLimitUpper},
    {"KX_InitConfigFlushDone", &DriverStatistics::initConfigFlushDone},
    {"KX_ConfigRescanOn", &DriverStatistics::configRescanOn},
    {"KX_LogMemoryIsNV", &DriverStatistics::logMemoryIsNV},
    {"DebugMode", &DriverStatistics::debugMode},
    {"AvailableMemory", &DriverStatistics::availableMemory},
    {"ActiveRaid5FlushesLimit", &DriverStatistics::activeRaid5FlushesLimit},
    {"TwoTripWriteRate", &DriverStatistics::twoTripWriteRate},
    {"OneTripWriteRate", &DriverStatistics::oneTripWriteRate},
    {"DoWriteBypass", &DriverStatistics::doWriteBypass},
    {"WriteBypassThreshold", &DriverStatistics::writeBypassThreshold},
};

constexpr std::uint64_t kSectorBytes = 512;

// Converts a sector count to bytes, giving the largest uint64 instead of wrapping. kMax divided by
// 512 is 36028797018963967, that is 2 to the 55 minus 1: that many sectors gives 2 to the 64 minus
// 512 bytes, while 2 to the 55 sectors would need 2 to the 64 bytes and gives kMax. 1000 sectors
// gives 512000.
std::uint64_t bytesOf(std::uint64_t sectors) {
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    return sectors > kMax / kSectorBytes ? kMax : sectors * kSectorBytes;
}

}  // namespace

// The builder's begin and end calls must pair up: counters and WorstLatencyLower are opened inside
// the group object and closed before it.
std::string statisticsGroupJson(std::uint32_t group, const DriverStatistics& stats) {
    JsonWriter json;
    json.beginObject();
    json.key("group").number(group);
    json.key("build").string(stats.build);
    json.key("hardware").string(stats.hardware);
    // Any nonzero runMode reads as External, zero as PCI.
    json.key("runMode").string(stats.runMode != 0 ? "External" : "PCI");
    json.key("debugMode").boolean(stats.debugMode != 0);
    // The same sector totals appear again, unconverted, as HostTotalSectors and DiskTotalSectors
    // inside counters.
    json.key("hostTotalBytes").number(bytesOf(stats.hostTotalSectors));
    json.key("diskTotalBytes").number(bytesOf(stats.diskTotalSectors));
    json.key("counters").beginObject();
    for (const Counter64& c : kCounters64) json.key(c.name).number(stats.*c.field);
    for (const Counter32& c : kCounters32) json.key(c.name).number(stats.*c.field);
    // Written after all scalar counters, with one number per element of stats.worstLatencyLower in
    // its own order.
    json.key("WorstLatencyLower").beginArray();
    for (const std::uint32_t value : stats.worstLatencyLower) json.number(value);
    json.endArray();
    // The first endObject closes counters, the second the group object.
    json.endObject();
    json.endObject();
    return json.text();
}
