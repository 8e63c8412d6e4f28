// The driver's statistics record (read code 4103), decoded into named counters without any I/O, and the
// statistics report's text built from them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// decodeStatistics reads at most this many bytes, and a static_assert ties this size to the end of
// the last counter at offset 652.
inline constexpr std::size_t kStatisticsRecordSize = 656;  // nothing beyond offset 655 is used

// Every member has an initializer, so a default-constructed DriverStatistics is all zero, and
// decodeStatistics resets to that before decoding. build and hardware are 33 bytes so that a
// 32-byte text always keeps a terminator.
struct DriverStatistics {
    char build[33] = {};
    char hardware[33] = {};
    // Read as 64-bit values at offsets 72 to 119, though the report prints only their low halves.
    std::uint64_t lockWaitingQueueHead = 0, lockWaitingQueueTail = 0;
    std::uint64_t dataMemoryWaitingQueueHead = 0, iocWaitingQueueHeadReserved = 0;
    std::uint64_t hostTotalSectors = 0, diskTotalSectors = 0;
    std::uint32_t doSmart = 0, smartPollInterval = 0;
    std::uint32_t busIocActive = 0, busIocActiveMax = 0, busIocTotalRequests = 0;
    std::uint32_t busIocTotalSectorsRead = 0, busIocTotalSectorsWrite = 0;
    std::uint32_t coreIocActive = 0, coreIocActiveMax = 0, coreIocTotalRequests = 0;
    std::uint32_t coreTotalSectorsRead = 0, coreTotalSectorsWrite = 0;
    std::uint32_t readCacheAccess = 0, writeCacheAccess = 0, readGhostCacheHit = 0, writeGhostCacheHit = 0;
    std::uint32_t readCacheHit = 0, writeCacheHit = 0, readDataBlocked = 0, writeDataBlocked = 0;
    std::uint32_t memMoveActive = 0, memMoveActiveMax = 0, memXorActive = 0, memXorActiveMax = 0;
    std::uint32_t mergeTotal = 0, mergeBlocked = 0;
    std::uint32_t streamReadLookups = 0, streamHits = 0, streamPrefetches = 0;
    std::uint32_t iocCount = 0;
    std::uint32_t parityReadAccess = 0, parityReadHit = 0, oldDataReadAccess = 0, oldDataReadHit = 0;
    std::uint32_t stripeWrites = 0, stripeWritesPartial = 0, nonStripeWrites = 0;
    std::uint32_t cleanBufferCount = 0, dirtyBufferCount = 0, freeBufferCount = 0;
    std::uint32_t flushAccessed = 0, flushResourcePoolAccessed = 0, touchedRegionMapWrites = 0;
    std::uint32_t rmwCacheHit = 0, rmwCacheAccess = 0, streamDataHit = 0;
    std::uint32_t worstLatency = 0, worstLatencyRoute = 0, worstLatencyDevice = 0;
    // 32 entries read from offset 324 in steps of 4, printed in tenths like the other latency
    // counters.
    std::uint32_t worstLatencyLower[32] = {};
    std::uint32_t worstSimpleIoLatency = 0, worstDirectIoLatency = 0, worstFileIoLatency = 0;
    std::uint32_t unbufferedStrategy = 0, bufferedStrategy = 0, writeCacheStrategy = 0, readCacheStrategy = 0;
    std::uint32_t bootDirtyBuffers = 0, bootTimeLogEntryCount = 0;
    std::uint32_t runMode = 0;
    std::uint32_t directIoActive = 0, simpleIoActive = 0;
    std::uint32_t reservedIocCount = 0, buffersInProgress = 0, buffersInProgressLimit = 0;
    std::uint32_t activeBuffersLimitUpper = 0, initConfigFlushDone = 0, configRescanOn = 0, logMemoryIsNV = 0;
    std::uint32_t debugMode = 0;
    std::uint32_t availableMemory = 0;
    std::uint32_t activeRaid5FlushesLimit = 0, twoTripWriteRate = 0, oneTripWriteRate = 0;
    std::uint32_t doWriteBypass = 0, writeBypassThreshold = 0;
};

// Decodes the first 656 bytes of record (length bytes; bytes beyond length read as zero).
void decodeStatistics(const unsigned char* record, std::size_t length, DriverStatistics* out);

// The report's 120 lines.
std::string formatStatistics(const DriverStatistics& stats);
