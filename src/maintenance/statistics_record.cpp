#include "maintenance/statistics_record.h"

#include <cstring>

#include "maintenance/text_append.h"

namespace {

constexpr std::size_t kTextWidth = 32;

// One u32 counter of the record: its offset and where it goes.
struct Counter {
    std::size_t offset;
    std::uint32_t DriverStatistics::*field;
};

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
static_assert(652 + 4 == kStatisticsRecordSize, "the last counter ends the record the report reads");

constexpr std::size_t kWorstLatencyLower = 324;

class Record {
  public:
    Record(const unsigned char* bytes, std::size_t length)
        : bytes_(bytes),
          length_(bytes != nullptr ? (length < kStatisticsRecordSize ? length : kStatisticsRecordSize) : 0) {}
    std::uint8_t u8(std::size_t at) const { return at < length_ ? bytes_[at] : 0; }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(u8(at)) | static_cast<std::uint32_t>(u8(at + 1)) << 8 |
               static_cast<std::uint32_t>(u8(at + 2)) << 16 | static_cast<std::uint32_t>(u8(at + 3)) << 24;
    }
    std::uint64_t u64(std::size_t at) const {
        return u32(at) | static_cast<std::uint64_t>(u32(at + 4)) << 32;
    }
    // A text field of width bytes, cut at its first NUL.
    void text(std::size_t at, char* out) const {
        for (std::size_t i = 0; i < kTextWidth; ++i) out[i] = static_cast<char>(u8(at + i));
        out[kTextWidth] = '\0';
    }

  private:
    const unsigned char* bytes_;
    std::size_t length_;
};

double percent(std::uint32_t x, std::uint32_t y) {
    return x != 0 && y != 0 ? static_cast<float>(x) / static_cast<float>(y) * 100.0f : 0.0;
}

// A quotient of two derived values, 0 when the divisor is 0.
double ratio(float x, float y) {
    return y != 0.0f ? static_cast<double>(x / y) : 0.0;
}

float totalMegabytes(std::uint32_t sectors) {
    return sectors >= 2 ? static_cast<float>(sectors / 2) / 1024.0f : 0.0f;
}

float ioSize(std::uint32_t sectors, std::uint32_t requests) {
    return sectors != 0 && requests != 0 ? static_cast<float>(sectors) / static_cast<float>(2u * requests)
                                         : 0.0f;
}

}  // namespace

void decodeStatistics(const unsigned char* bytes, std::size_t length, DriverStatistics* out) {
    const Record record(bytes, length);
    *out = DriverStatistics{};
    record.text(0, out->build);
    record.text(32, out->hardware);
    out->lockWaitingQueueHead = record.u64(72);
    out->lockWaitingQueueTail = record.u64(80);
    out->dataMemoryWaitingQueueHead = record.u64(88);
    out->iocWaitingQueueHeadReserved = record.u64(96);
    out->hostTotalSectors = record.u64(104);
    out->diskTotalSectors = record.u64(112);
    for (const Counter& counter : kCounters) out->*counter.field = record.u32(counter.offset);
    for (std::size_t i = 0; i < 32; ++i) out->worstLatencyLower[i] = record.u32(kWorstLatencyLower + 4 * i);
}

std::string formatStatistics(const DriverStatistics& s) {
    const std::uint32_t busSectors = s.busIocTotalSectorsRead + s.busIocTotalSectorsWrite;
    const std::uint32_t coreSectors = s.coreTotalSectorsRead + s.coreTotalSectorsWrite;
    const float busMegabytes = totalMegabytes(busSectors);
    const float coreMegabytes = totalMegabytes(coreSectors);
    const double requests =
        s.busIocTotalRequests != 0 && s.coreIocTotalRequests != 0
            ? static_cast<float>(s.busIocTotalRequests) / static_cast<float>(s.coreIocTotalRequests)
            : 0.0;
    std::string t;
    appendFormat(t, "BUILD:                        %-s\n", s.build);
    appendFormat(t, "Hardware:                     %-s\n", s.hardware);
    appendFormat(t, "RunMode:                      %-s\n", s.runMode != 0 ? "External" : "PCI");
    appendFormat(t, "DebugMode:                    %-8s\n", s.debugMode != 0 ? "ON" : "OFF");
    appendFormat(t, "HostTotalMB:                  %-8d\n", static_cast<int>(s.hostTotalSectors / 1953));
    appendFormat(t, "DiskTotalMB:                  %-8d\n", static_cast<int>(s.diskTotalSectors / 1953));
    appendFormat(t, "TotalBusR/W:                  %-4.2f MB\n", static_cast<double>(busMegabytes));
    appendFormat(t, "TotalCoreR/W:                 %-4.2f MB\n", static_cast<double>(coreMegabytes));
    // A zero divisor prints 0.00, as the request ratio below does.
    appendFormat(t, "BusMB/CoreMB:                 %-4.2f\n", ratio(busMegabytes, coreMegabytes));
    appendFormat(
        t, "BusIoSize/CoreIoSize:         %-4.2f\n",
        ratio(ioSize(busSectors, s.busIocTotalRequests), ioSize(coreSectors, s.coreIocTotalRequests)));
    appendFormat(t, "BusRequests/CoreRequests:     %-4.2f\n", requests);
    appendFormat(t, "BusIocTotalRequests:          %-d\n", s.busIocTotalRequests);
    appendFormat(t, "BusIocActive:                 %-d\n", s.busIocActive);
    appendFormat(t, "CoreIocActive:                %-d\n", s.coreIocActive);
    appendFormat(t, "CoreIocTotalRequests:         %-d\n", s.coreIocTotalRequests);
    appendFormat(t, "AvailableMemory:              %-8d\n", s.availableMemory);
    appendFormat(t, "IocCount:                     %-d\n", s.iocCount);
    appendFormat(t, "CleanBufferCount:             %-d\n", s.cleanBufferCount);
    appendFormat(t, "DirtyBufferCount:             %-d\n", s.dirtyBufferCount);
    appendFormat(t, "FreeBufferCount:              %-d\n", s.freeBufferCount);
    appendFormat(t, "StreamHits:                   %-d  %-6.2f%% \n", s.streamHits,
                 percent(s.streamHits, s.streamReadLookups));
    appendFormat(t, "KX_InitConfigFlushDone:       %-8d\n", s.initConfigFlushDone);
    appendFormat(t, "KX_ConfigRescanOn:            %-8d\n", s.configRescanOn);
    appendFormat(t, "KX_LogMemoryIsNV:             %-8d\n", s.logMemoryIsNV);
    appendFormat(t, "KX_DoSmart:                   %-d\n", s.doSmart);
    appendFormat(t, "KX_SmartPollInterval:         %-d\n", s.smartPollInterval);
    appendFormat(t, "BusIocActiveMax:              %-d\n", s.busIocActiveMax);
    appendFormat(t, "CoreIocActiveMax:             %-d\n", s.coreIocActiveMax);
    appendFormat(t, "MemMoveActive:                %-d\n", s.memMoveActive);
    appendFormat(t, "MemMoveActiveMax:             %-d\n", s.memMoveActiveMax);
    appendFormat(t, "MemXorActive:                 %-d\n", s.memXorActive);
    appendFormat(t, "MemXorActiveMax:              %-d\n", s.memXorActiveMax);
    appendFormat(t, "DirectIoActive:               %-8d\n", s.directIoActive);
    appendFormat(t, "SimpleIoActive:               %-8d\n", s.simpleIoActive);
    appendFormat(t, "pLockWaitingQueueHead:        %-8x\n",
                 static_cast<std::uint32_t>(s.lockWaitingQueueHead));
    appendFormat(t, "pLockWaitingQueueTail:        %-8x\n",
                 static_cast<std::uint32_t>(s.lockWaitingQueueTail));
    appendFormat(t, "pDataMemoryWaitingQueueHead:  %-8x\n",
                 static_cast<std::uint32_t>(s.dataMemoryWaitingQueueHead));
    appendFormat(t, "pIocWaitingQueueHeadReserved: %-8x\n",
                 static_cast<std::uint32_t>(s.iocWaitingQueueHeadReserved));
    appendFormat(t, "KX_ReservedIocCount:          %-8d\n", s.reservedIocCount);
    appendFormat(t, "KX_BuffersInProgress:         %-8d\n", s.buffersInProgress);
    appendFormat(t, "BootDirtyBuffers:             %-d\n", s.bootDirtyBuffers);
    appendFormat(t, "BusIocTotalSectorsRead:       %-d\n", s.busIocTotalSectorsRead);
    appendFormat(t, "BusIocTotalSectorsWrite:      %-d\n", s.busIocTotalSectorsWrite);
    appendFormat(t, "CoreTotalSectorsRead:         %-d\n", s.coreTotalSectorsRead);
    appendFormat(t, "CoreTotalSectorsWrite:        %-d\n", s.coreTotalSectorsWrite);
    appendFormat(t, "MergeTotal:                   %-d\n", s.mergeTotal);
    appendFormat(t, "MergeBlocked:                 %-d\n", s.mergeBlocked);
    appendFormat(t, "TouchedRegionMapWrites:       %-d\n", s.touchedRegionMapWrites);
    appendFormat(t, "BootTimeLogEntryCount:        %-d\n", s.bootTimeLogEntryCount);
    appendFormat(t, "KX_BuffersInProgressLimit:    %-8d\n", s.buffersInProgressLimit);
    appendFormat(t, "KX_ActiveBuffersLimitUpper:   %-8d\n", s.activeBuffersLimitUpper);
    appendFormat(t, "ReadCacheAccess:              %-d\n", s.readCacheAccess);
    appendFormat(t, "StreamReadLookups:            %-d\n", s.streamReadLookups);
    appendFormat(t, "StreamPrefetches:             %-d\n", s.streamPrefetches);
    appendFormat(t, "StreamDataHit:                %-d  %-6.2f%% \n", s.streamDataHit,
                 percent(s.streamDataHit, s.readCacheAccess));
    appendFormat(t, "StripeWrites:                 %-d\n", s.stripeWrites);
    appendFormat(t, "StripeWritesPartial:          %-d\n", s.stripeWritesPartial);
    appendFormat(t, "NonStripeWrites:              %-d\n", s.nonStripeWrites);
    appendFormat(t, "WriteCacheAccess:             %-d\n", s.writeCacheAccess);
    appendFormat(t, "ReadGhostCacheHit:            %-d  %-6.2f%%\n", s.readGhostCacheHit,
                 percent(s.readGhostCacheHit, s.readCacheAccess));
    appendFormat(t, "ReadCacheHit:                 %-d  %-4.2f%%\n", s.readCacheHit,
                 percent(s.readCacheHit, s.readCacheAccess));
    appendFormat(t, "WriteGhostCacheHit:           %-d  %-4.2f%%\n", s.writeGhostCacheHit,
                 percent(s.writeGhostCacheHit, s.writeCacheAccess));
    appendFormat(t, "WriteCacheHit:                %-d  %-4.2f%%\n", s.writeCacheHit,
                 percent(s.writeCacheHit, s.writeCacheAccess));
    appendFormat(t, "ReadDataBlocked:              %-d  %-4.2f%%\n", s.readDataBlocked,
                 percent(s.readDataBlocked, s.readCacheAccess));
    appendFormat(t, "WriteDataBlocked:             %-d  %-4.2f%%\n", s.writeDataBlocked,
                 percent(s.writeDataBlocked, s.writeCacheAccess));
    appendFormat(t, "ParityReadAccess:             %-d\n", s.parityReadAccess);
    appendFormat(t, "ParityReadHit:                %-d  %-4.2f%%\n", s.parityReadHit,
                 percent(s.parityReadHit, s.parityReadAccess));
    appendFormat(t, "RMWCacheAccess:               %-d\n", s.rmwCacheAccess);
    appendFormat(t, "RMWCacheHit:                  %-d  %-4.2f%%\n", s.rmwCacheHit,
                 percent(s.rmwCacheHit, s.rmwCacheAccess));
    appendFormat(t, "OldDataReadAccess:            %-d\n", s.oldDataReadAccess);
    appendFormat(t, "OldDataReadHit:               %-d  %-4.2f%%\n", s.oldDataReadHit,
                 percent(s.oldDataReadHit, s.oldDataReadAccess));
    appendFormat(t, "FlushAccessed:                %-d\n", s.flushAccessed);
    appendFormat(t, "FlushResourcePoolAccessed:    %-d  %-4.2f%%\n", s.flushResourcePoolAccessed,
                 percent(s.flushResourcePoolAccessed, s.flushAccessed));
    appendFormat(t, "WorstLatency:                 %1.1f\n", s.worstLatency * 0.1);
    appendFormat(t, "WorstLatencyRoute:            %-d\n", s.worstLatencyRoute);
    appendFormat(t, "WorstLatencyDevice:           %-d\n", s.worstLatencyDevice);
    for (unsigned i = 0; i < 32; ++i)
        appendFormat(t, "WorstLatencyLower[%2u]:        %1.1f\n", i, s.worstLatencyLower[i] * 0.1);
    appendFormat(t, "WorstSimpleIoLatency:         %1.1f\n", s.worstSimpleIoLatency * 0.1);
    appendFormat(t, "WorstDirectIoLatency:         %1.1f\n", s.worstDirectIoLatency * 0.1);
    appendFormat(t, "WorstFileIoLatency:           %1.1f\n", s.worstFileIoLatency * 0.1);
    appendFormat(t, "TwoTripWriteRate:             %-d\n", s.twoTripWriteRate);
    appendFormat(t, "OneTripWriteRate:             %-d\n", s.oneTripWriteRate);
    appendFormat(t, "DoWriteBypass:                %-d\n", s.doWriteBypass);
    appendFormat(t, "WriteBypassThreshold:         %-d\n", s.writeBypassThreshold);
    appendFormat(t, "ActiveRaid5FlushesLimit:      %-d\n", s.activeRaid5FlushesLimit);
    appendFormat(t, "UnbufferedStrategy:           %-d\n", s.unbufferedStrategy);
    appendFormat(t, "BufferedStrategy:             %-d\n", s.bufferedStrategy);
    appendFormat(t, "WriteCacheStrategy:           %-d\n", s.writeCacheStrategy);
    appendFormat(t, "ReadCacheStrategy:            %-d\n", s.readCacheStrategy);
    return t;
}
