/*
 * Turns the driver's little-endian statistics record into a DriverStatistics and builds the text
 * report from it. decodeStatistics clears the output and then reads the two text fields, the six
 * 64-bit values, every 32-bit counter listed in kCounters by byte offset, and the 32-entry latency
 * array. Record clamps every read to kStatisticsRecordSize, or to the reply's length when that is
 * shorter. formatStatistics writes the header lines with derived totals and ratios, then walks
 * three CounterLine tables through appendCounterLines, with the queue values and the latency array
 * between them; each line is appended through appendFormat.
 */
#include "maintenance/statistics_record.h"

#include <cstring>

#include "channel/le_bytes.h"
#include "frontend/text_routines.h"
#include "maintenance/text_append.h"

namespace {

// Width of the build and hardware fields: they sit back to back at offsets 0 and 32, and their
// 33-byte destination arrays leave room for a terminator.
constexpr std::size_t kTextWidth = 32;

// One u32 counter of the record: its offset and where it goes.
struct Counter {
    // Byte offset of the little-endian u32 within the record, e.g. 652 for writeBypassThreshold.
    std::size_t offset;
    // A pointer-to-member, so the single loop in decodeStatistics can store every counter without
    // naming it.
    std::uint32_t DriverStatistics::*field;
};

// Row order does not matter for decoding, and the offsets are not contiguous. For example,
// 324..451 holds worstLatencyLower, which is read separately, and some other gaps are not read at
// all. A new counter needs a field in DriverStatistics and a row here.
constexpr Counter kCounters[] = {
    {120, &DriverStatistics::doSmart},
    {124, &DriverStatistics::smartPollInterval},
    {128, &DriverStatistics::busIocActive},
    {132, &DriverStatistics::busIocActiveMax},
    {136, &DriverStatistics::busIocTotalRequests},
    {140, &DriverStatistics::busIocTotalSectorsRead},
    {144, &DriverStatistics::busIocTotalSectorsWrite},
    {148, &DriverStatistics::coreIocActive},
    {152, &DriverStatistics::coreIocActiveMax},
    {156, &DriverStatistics::coreIocTotalRequests},
    {160, &DriverStatistics::coreTotalSectorsRead},
    {164, &DriverStatistics::coreTotalSectorsWrite},
    {176, &DriverStatistics::readCacheAccess},
    {180, &DriverStatistics::writeCacheAccess},
    {184, &DriverStatistics::readGhostCacheHit},
    {188, &DriverStatistics::writeGhostCacheHit},
    {192, &DriverStatistics::readCacheHit},
    {196, &DriverStatistics::writeCacheHit},
    {200, &DriverStatistics::readDataBlocked},
    {204, &DriverStatistics::writeDataBlocked},
    {208, &DriverStatistics::memMoveActive},
    {212, &DriverStatistics::memMoveActiveMax},
    {216, &DriverStatistics::memXorActive},
    {220, &DriverStatistics::memXorActiveMax},
    {224, &DriverStatistics::mergeTotal},
    {228, &DriverStatistics::mergeBlocked},
    {232, &DriverStatistics::streamReadLookups},
    {236, &DriverStatistics::streamHits},
    {240, &DriverStatistics::streamPrefetches},
    {244, &DriverStatistics::iocCount},
    {248, &DriverStatistics::parityReadAccess},
    {252, &DriverStatistics::parityReadHit},
    {256, &DriverStatistics::oldDataReadAccess},
    {260, &DriverStatistics::oldDataReadHit},
    {264, &DriverStatistics::stripeWrites},
    {268, &DriverStatistics::stripeWritesPartial},
    {272, &DriverStatistics::nonStripeWrites},
    {276, &DriverStatistics::cleanBufferCount},
    {280, &DriverStatistics::dirtyBufferCount},
    {284, &DriverStatistics::freeBufferCount},
    {288, &DriverStatistics::flushAccessed},
    {292, &DriverStatistics::flushResourcePoolAccessed},
    {296, &DriverStatistics::touchedRegionMapWrites},
    {300, &DriverStatistics::rmwCacheHit},
    {304, &DriverStatistics::rmwCacheAccess},
    {308, &DriverStatistics::streamDataHit},
    {312, &DriverStatistics::worstLatency},
    {316, &DriverStatistics::worstLatencyRoute},
    {320, &DriverStatistics::worstLatencyDevice},
    {452, &DriverStatistics::worstSimpleIoLatency},
    {456, &DriverStatistics::worstDirectIoLatency},
    {460, &DriverStatistics::worstFileIoLatency},
    {464, &DriverStatistics::unbufferedStrategy},
    {468, &DriverStatistics::bufferedStrategy},
    {472, &DriverStatistics::writeCacheStrategy},
    {476, &DriverStatistics::readCacheStrategy},
    {480, &DriverStatistics::bootDirtyBuffers},
    {484, &DriverStatistics::bootTimeLogEntryCount},
    {496, &DriverStatistics::runMode},
    {500, &DriverStatistics::directIoActive},
    {504, &DriverStatistics::simpleIoActive},
    {512, &DriverStatistics::reservedIocCount},
    {516, &DriverStatistics::buffersInProgress},
    {520, &DriverStatistics::buffersInProgressLimit},
    {524, &DriverStatistics::activeBuffersLimitUpper},
    {528, &DriverStatistics::initConfigFlushDone},
    {532, &DriverStatistics::configRescanOn},
    {536, &DriverStatistics::logMemoryIsNV},
    {540, &DriverStatistics::debugMode},
    {544, &DriverStatistics::availableMemory},
    {592, &DriverStatistics::activeRaid5FlushesLimit},
    {616, &DriverStatistics::twoTripWriteRate},
    {640, &DriverStatistics::oneTripWriteRate},
    {648, &DriverStatistics::doWriteBypass},
    {652, &DriverStatistics::writeBypassThreshold},
};
// Compilation fails if kStatisticsRecordSize changes without the last counter moving with it.
static_assert(652 + 4 == kStatisticsRecordSize, "the last counter ends the record the report reads");

// Start of 32 u32 entries: the last one is at 324 + 4 * 31 = 448 and ends at 451, just before
// worstSimpleIoLatency at 452.
constexpr std::size_t kWorstLatencyLower = 324;

// The record read little-endian up to its size (or the reply's end, when shorter), zero past that.
class Record : public LeReader {
  public:
    // Only min(length, 656) bytes are visible to the reader. A longer reply contributes just its
    // first 656 bytes. The test cuts a record to 652 bytes, and writeBypassThreshold at 652 then
    // decodes as 0.
    Record(const unsigned char* bytes, std::size_t length)
        : LeReader(bytes, length < kStatisticsRecordSize ? length : kStatisticsRecordSize) {}
    // A text field of width bytes, cut at its first NUL.
    void text(std::size_t at, char* out) const {
        // out needs kTextWidth + 1 bytes. All 32 bytes are copied even after a NUL, but as a C
        // string the text ends at the first NUL.
        for (std::size_t i = 0; i < kTextWidth; ++i) out[i] = static_cast<char>(u8(at + i));
        out[kTextWidth] = '\0';
    }
};

// x as a percentage of y, divided in float and then widened. The result is 0 when either value is
// 0, so a zero divisor prints 0.00, not inf or nan. Example: 50 hits of 200 lookups gives 25.00.
double percent(std::uint32_t x, std::uint32_t y) {
    return x != 0 && y != 0 ? static_cast<float>(x) / static_cast<float>(y) * 100.0f : 0.0;
}

// A quotient of two derived values, 0 when the divisor is 0.
double ratio(float x, float y) {
    // The division happens in float, and only the quotient is widened to double.
    return y != 0.0f ? static_cast<double>(x / y) : 0.0;
}

// Halves the sector count with integer division, then divides by 1024. Example: 4000 sectors gives
// 2000, then 1.953125, printed as 1.95; an odd count drops its last sector, and fewer than 2
// sectors give 0.
float totalMegabytes(std::uint32_t sectors) {
    return sectors >= 2 ? static_cast<float>(sectors / 2) / 1024.0f : 0.0f;
}

// Average size per request: sectors / (2 * requests). Example: 3000 sectors over 10 requests gives
// 150. The result is 0 when either value is 0.
float ioSize(std::uint32_t sectors, std::uint32_t requests) {
    return sectors != 0 && requests != 0 ? static_cast<float>(sectors) / static_cast<float>(2u * requests)
                                         : 0.0f;
}

}  // namespace

// The steps run in a fixed order: reset, texts, 64-bit values, the counter table, then the latency
// array. Each field read comes from its own offset.
void decodeStatistics(const unsigned char* bytes, std::size_t length, DriverStatistics* out) {
    const Record record(bytes, length);
    *out = DriverStatistics{};
    record.text(0, out->build);
    record.text(32, out->hardware);
    // The four queue values are stored whole here, but formatStatistics prints only their low 32
    // bits.
    out->lockWaitingQueueHead = record.u64(72);
    out->lockWaitingQueueTail = record.u64(80);
    out->dataMemoryWaitingQueueHead = record.u64(88);
    out->iocWaitingQueueHeadReserved = record.u64(96);
    // Sector totals, which the report turns into MB lines by integer division.
    out->hostTotalSectors = record.u64(104);
    out->diskTotalSectors = record.u64(112);
    for (const Counter& counter : kCounters) out->*counter.field = record.u32(counter.offset);
    // Entry i comes from offset 324 + 4 * i; for i = 31 that is 448.
    for (std::size_t i = 0; i < 32; ++i) out->worstLatencyLower[i] = record.u32(kWorstLatencyLower + 4 * i);
}

namespace {

// How a counter line shows its value: as it is, with its share of another counter, or in tenths.
enum class Shown { kCount, kShare, kTenths };

// One line of the report that shows one counter; the runs of such lines are tables walked by one routine.
struct CounterLine {
    // A printf format that must match the arguments appendCounterLines passes for this shown mode:
    // one integer for kCount, an integer then a double for kShare, and one double for kTenths. The
    // compiler cannot check these non-literal formats.
    const char* format;
    // The counter this line prints.
    std::uint32_t DriverStatistics::*value;
    // kCount prints the value; kShare adds percent(value, whole); kTenths prints value * 0.1.
    Shown shown = Shown::kCount;
    std::uint32_t DriverStatistics::*whole = nullptr;  // kShare: what the value is a share of
};

// The three runs of counter lines, in the report's order.
constexpr CounterLine kOpeningCounters[] = {
    {"BusIocTotalRequests:          %-d\n", &DriverStatistics::busIocTotalRequests},
    {"BusIocActive:                 %-d\n", &DriverStatistics::busIocActive},
    {"CoreIocActive:                %-d\n", &DriverStatistics::coreIocActive},
    {"CoreIocTotalRequests:         %-d\n", &DriverStatistics::coreIocTotalRequests},
    {"AvailableMemory:              %-8d\n", &DriverStatistics::availableMemory},
    {"IocCount:                     %-d\n", &DriverStatistics::iocCount},
    {"CleanBufferCount:             %-d\n", &DriverStatistics::cleanBufferCount},
    {"DirtyBufferCount:             %-d\n", &DriverStatistics::dirtyBufferCount},
    {"FreeBufferCount:              %-d\n", &DriverStatistics::freeBufferCount},
    {"StreamHits:                   %-d  %-6.2f%% \n", &DriverStatistics::streamHits, Shown::kShare,
     &DriverStatistics::streamReadLookups},
    {"KX_InitConfigFlushDone:       %-8d\n", &DriverStatistics::initConfigFlushDone},
    {"KX_ConfigRescanOn:            %-8d\n", &DriverStatistics::configRescanOn},
    {"KX_LogMemoryIsNV:             %-8d\n", &DriverStatistics::logMemoryIsNV},
    {"KX_DoSmart:                   %-d\n", &DriverStatistics::doSmart},
    {"KX_SmartPollInterval:         %-d\n", &DriverStatistics::smartPollInterval},
    {"BusIocActiveMax:              %-d\n", &DriverStatistics::busIocActiveMax},
    {"CoreIocActiveMax:             %-d\n", &DriverStatistics::coreIocActiveMax},
    {"MemMoveActive:                %-d\n", &DriverStatistics::memMoveActive},
    {"MemMoveActiveMax:             %-d\n", &DriverStatistics::memMoveActiveMax},
    {"MemXorActive:                 %-d\n", &DriverStatistics::memXorActive},
    {"MemXorActiveMax:              %-d\n", &DriverStatistics::memXorActiveMax},
    {"DirectIoActive:               %-8d\n", &DriverStatistics::directIoActive},
    {"SimpleIoActive:               %-8d\n", &DriverStatistics::simpleIoActive},
};

// Report order, not record order: for example, readCacheAccess is printed before the hit lines
// that are shares of it.
constexpr CounterLine kBufferCounters[] = {
    {"KX_ReservedIocCount:          %-8d\n", &DriverStatistics::reservedIocCount},
    {"KX_BuffersInProgress:         %-8d\n", &DriverStatistics::buffersInProgress},
    {"BootDirtyBuffers:             %-d\n", &DriverStatistics::bootDirtyBuffers},
    {"BusIocTotalSectorsRead:       %-d\n", &DriverStatistics::busIocTotalSectorsRead},
    {"BusIocTotalSectorsWrite:      %-d\n", &DriverStatistics::busIocTotalSectorsWrite},
    {"CoreTotalSectorsRead:         %-d\n", &DriverStatistics::coreTotalSectorsRead},
    {"CoreTotalSectorsWrite:        %-d\n", &DriverStatistics::coreTotalSectorsWrite},
    {"MergeTotal:                   %-d\n", &DriverStatistics::mergeTotal},
    {"MergeBlocked:                 %-d\n", &DriverStatistics::mergeBlocked},
    {"TouchedRegionMapWrites:       %-d\n", &DriverStatistics::touchedRegionMapWrites},
    {"BootTimeLogEntryCount:        %-d\n", &DriverStatistics::bootTimeLogEntryCount},
    {"KX_BuffersInProgressLimit:    %-8d\n", &DriverStatistics::buffersInProgressLimit},
    {"KX_ActiveBuffersLimitUpper:   %-8d\n", &DriverStatistics::activeBuffersLimitUpper},
    {"ReadCacheAccess:              %-d\n", &DriverStatistics::readCacheAccess},
    {"StreamReadLookups:            %-d\n", &DriverStatistics::streamReadLookups},
    {"StreamPrefetches:             %-d\n", &DriverStatistics::streamPrefetches},
    {"StreamDataHit:                %-d  %-6.2f%% \n", &DriverStatistics::streamDataHit, Shown::kShare,
     &DriverStatistics::readCacheAccess},
    {"StripeWrites:                 %-d\n", &DriverStatistics::stripeWrites},
    {"StripeWritesPartial:          %-d\n", &DriverStatistics::stripeWritesPartial},
    {"NonStripeWrites:              %-d\n", &DriverStatistics::nonStripeWrites},
    {"WriteCacheAccess:             %-d\n", &DriverStatistics::writeCacheAccess},
    {"ReadGhostCacheHit:            %-d  %-6.2f%%\n", &DriverStatistics::readGhostCacheHit, Shown::kShare,
     &DriverStatistics::readCacheAccess},
    {"ReadCacheHit:                 %-d  %-4.2f%%\n", &DriverStatistics::readCacheHit, Shown::kShare,
     &DriverStatistics::readCacheAccess},
    {"WriteGhostCacheHit:           %-d  %-4.2f%%\n", &DriverStatistics::writeGhostCacheHit, Shown::kShare,
     &DriverStatistics::writeCacheAccess},
    {"WriteCacheHit:                %-d  %-4.2f%%\n", &DriverStatistics::writeCacheHit, Shown::kShare,
     &DriverStatistics::writeCacheAccess},
    {"ReadDataBlocked:              %-d  %-4.2f%%\n", &DriverStatistics::readDataBlocked, Shown::kShare,
     &DriverStatistics::readCacheAccess},
    {"WriteDataBlocked:             %-d  %-4.2f%%\n", &DriverStatistics::writeDataBlocked, Shown::kShare,
     &DriverStatistics::writeCacheAccess},
    {"ParityReadAccess:             %-d\n", &DriverStatistics::parityReadAccess},
    {"ParityReadHit:                %-d  %-4.2f%%\n", &DriverStatistics::parityReadHit, Shown::kShare,
     &DriverStatistics::parityReadAccess},
    {"RMWCacheAccess:               %-d\n", &DriverStatistics::rmwCacheAccess},
    {"RMWCacheHit:                  %-d  %-4.2f%%\n", &DriverStatistics::rmwCacheHit, Shown::kShare,
     &DriverStatistics::rmwCacheAccess},
    {"OldDataReadAccess:            %-d\n", &DriverStatistics::oldDataReadAccess},
    {"OldDataReadHit:               %-d  %-4.2f%%\n", &DriverStatistics::oldDataReadHit, Shown::kShare,
     &DriverStatistics::oldDataReadAccess},
    {"FlushAccessed:                %-d\n", &DriverStatistics::flushAccessed},
    {"FlushResourcePoolAccessed:    %-d  %-4.2f%%\n", &DriverStatistics::flushResourcePoolAccessed,
     Shown::kShare, &DriverStatistics::flushAccessed},
    {"WorstLatency:                 %1.1f\n", &DriverStatistics::worstLatency, Shown::kTenths},
    {"WorstLatencyRoute:            %-d\n", &DriverStatistics::worstLatencyRoute},
    {"WorstLatencyDevice:           %-d\n", &DriverStatistics::worstLatencyDevice},
};

// The last run, printed after the 32 WorstLatencyLower lines.
constexpr CounterLine kLatencyCounters[] = {
    {"WorstSimpleIoLatency:         %1.1f\n", &DriverStatistics::worstSimpleIoLatency, Shown::kTenths},
    {"WorstDirectIoLatency:         %1.1f\n", &DriverStatistics::worstDirectIoLatency, Shown::kTenths},
    {"WorstFileIoLatency:           %1.1f\n", &DriverStatistics::worstFileIoLatency, Shown::kTenths},
    {"TwoTripWriteRate:             %-d\n", &DriverStatistics::twoTripWriteRate},
    {"OneTripWriteRate:             %-d\n", &DriverStatistics::oneTripWriteRate},
    {"DoWriteBypass:                %-d\n", &DriverStatistics::doWriteBypass},
    {"WriteBypassThreshold:         %-d\n", &DriverStatistics::writeBypassThreshold},
    {"ActiveRaid5FlushesLimit:      %-d\n", &DriverStatistics::activeRaid5FlushesLimit},
    {"UnbufferedStrategy:           %-d\n", &DriverStatistics::unbufferedStrategy},
    {"BufferedStrategy:             %-d\n", &DriverStatistics::bufferedStrategy},
    {"WriteCacheStrategy:           %-d\n", &DriverStatistics::writeCacheStrategy},
    {"ReadCacheStrategy:            %-d\n", &DriverStatistics::readCacheStrategy},
};

// N is deduced from the array reference, so each table is passed whole and walked with a range
// loop.
template <std::size_t N>
void appendCounterLines(std::string& t, const DriverStatistics& s, const CounterLine (&lines)[N]) {
    for (const CounterLine& line : lines) {
        const std::uint32_t value = s.*line.value;
        // kShare passes the raw value and its percentage of the whole counter. Example: StreamHits
        // 50 of StreamReadLookups 200 prints "50  25.00 %".
        if (line.shown == Shown::kShare)
            appendFormat(t, line.format, value, percent(value, s.*line.whole));
        else if (line.shown == Shown::kTenths)
            appendFormat(t, line.format, value * 0.1);
        else
            appendFormat(t, line.format, value);
    }
}

}  // namespace

// The header comes first, then the three counter tables, separated by the queue values and the
// latency array. The line order here is the report's line order.
std::string formatStatistics(const DriverStatistics& s) {
    // Read plus write sector totals. Example: 3000 + 1000 = 4000, which totalMegabytes turns into
    // 1.95.
    const std::uint32_t busSectors = s.busIocTotalSectorsRead + s.busIocTotalSectorsWrite;
    const std::uint32_t coreSectors = s.coreTotalSectorsRead + s.coreTotalSectorsWrite;
    const float busMegabytes = totalMegabytes(busSectors);
    const float coreMegabytes = totalMegabytes(coreSectors);
    // The quotient is computed in float and is 0 unless both request counts are non-zero.
    const double requests =
        s.busIocTotalRequests != 0 && s.coreIocTotalRequests != 0
            ? static_cast<float>(s.busIocTotalRequests) / static_cast<float>(s.coreIocTotalRequests)
            : 0.0;
    std::string t;
    // The two texts are the driver's: a line feed in them must not start a line of its own.
    appendFormat(t, "BUILD:                        %-s\n", displayText(s.build).c_str());
    appendFormat(t, "Hardware:                     %-s\n", displayText(s.hardware).c_str());
    // Any non-zero runMode prints "External"; 0 prints "PCI".
    appendFormat(t, "RunMode:                      %-s\n", s.runMode != 0 ? "External" : "PCI");
    appendFormat(t, "DebugMode:                    %-8s\n", s.debugMode != 0 ? "ON" : "OFF");
    // Integer division, then an int cast. Example: 3906 sectors prints 2.
    appendFormat(t, "HostTotalMB:                  %-8d\n", static_cast<int>(s.hostTotalSectors / 1953));
    appendFormat(t, "DiskTotalMB:                  %-8d\n", static_cast<int>(s.diskTotalSectors / 1953));
    appendFormat(t, "TotalBusR/W:                  %-4.2f MB\n", static_cast<double>(busMegabytes));
    appendFormat(t, "TotalCoreR/W:                 %-4.2f MB\n", static_cast<double>(coreMegabytes));
    // A zero divisor prints 0.00, as the request ratio below does.
    appendFormat(t, "BusMB/CoreMB:                 %-4.2f\n", ratio(busMegabytes, coreMegabytes));
    // A ratio of the two average request sizes. With bus traffic and no core traffic, both ioSize
    // values feed ratio, which prints 0.00.
    appendFormat(
        t, "BusIoSize/CoreIoSize:         %-4.2f\n",
        ratio(ioSize(busSectors, s.busIocTotalRequests), ioSize(coreSectors, s.coreIocTotalRequests)));
    appendFormat(t, "BusRequests/CoreRequests:     %-4.2f\n", requests);
    appendCounterLines(t, s, kOpeningCounters);
    // Only the low 32 bits of each 64-bit queue value are printed, in hexadecimal.
    appendFormat(t, "pLockWaitingQueueHead:        %-8x\n",
                 static_cast<std::uint32_t>(s.lockWaitingQueueHead));
    appendFormat(t, "pLockWaitingQueueTail:        %-8x\n",
                 static_cast<std::uint32_t>(s.lockWaitingQueueTail));
    appendFormat(t, "pDataMemoryWaitingQueueHead:  %-8x\n",
                 static_cast<std::uint32_t>(s.dataMemoryWaitingQueueHead));
    appendFormat(t, "pIocWaitingQueueHeadReserved: %-8x\n",
                 static_cast<std::uint32_t>(s.iocWaitingQueueHeadReserved));
    appendCounterLines(t, s, kBufferCounters);
    // Prints 32 lines with the index padded to two places, each entry in tenths. Example: 7 at
    // index 31 prints "WorstLatencyLower[31]:        0.7".
    for (unsigned i = 0; i < 32; ++i)
        appendFormat(t, "WorstLatencyLower[%2u]:        %1.1f\n", i, s.worstLatencyLower[i] * 0.1);
    appendCounterLines(t, s, kLatencyCounters);
    return t;
}
