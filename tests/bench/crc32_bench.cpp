// The CRC-32 of the firmware transfer beside zlib's crc32 on a 2 MiB image, in the same run. The two
// must agree; the figures are bytes per second of each.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "api/crc32.h"

namespace {

constexpr std::size_t kImageSize = 2 * 1024 * 1024;

// Built once on the first call and shared by both benchmarks and main, so the filling never runs
// inside a timed loop; the fixed seed gives the same 2 MiB on every run.
const std::vector<unsigned char>& image() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(kImageSize);
        std::uint32_t state = 12345;
        for (unsigned char& byte : b) {
            // A 32-bit linear congruential step; each byte takes bits 16 to 23 of the state, since
            // the low bits of such a generator repeat with short periods.
            state = state * 1103515245u + 12345u;
            byte = static_cast<unsigned char>(state >> 16);
        }
        return b;
    }();
    return bytes;
}

void BM_Crc32Tool(benchmark::State& state) {
    const auto& bytes = image();
    for (auto _ : state) benchmark::DoNotOptimize(KX_Crc32(bytes.data(), bytes.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kImageSize));
}

void BM_Crc32Zlib(benchmark::State& state) {
    const auto& bytes = image();
    // zlib's crc32 starts from 0 here; the cast to uInt is exact because the image is only 2 MiB.
    for (auto _ : state) benchmark::DoNotOptimize(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kImageSize));
}

BENCHMARK(BM_Crc32Tool);
BENCHMARK(BM_Crc32Zlib);

}  // namespace

int main(int argc, char** argv) {
    const auto& bytes = image();
    // The two CRCs are compared before any timing, and a mismatch ends the run with status 1 and
    // no figures.
    if (KX_Crc32(bytes.data(), bytes.size()) != crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()))) {
        std::fprintf(stderr, "the two CRC-32s disagree\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
