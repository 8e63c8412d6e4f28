// The snapshot parser on the largest configuration a 64 KiB configuration reply holds: one controller, the
// group's own device and fifteen disks, four SEPs, and as many two-disk mirrors as fit. The text comes
// from the tool's own writer over a decoded hand-built reply, as the loader gets it. Reported per call:
// the parse alone (BM_ParseLargestSnapshot), the writer that produces the text (BM_WriteLargestText), and
// the two with the decoding of the reply, as one load does them (BM_LoadLargestWithoutIo).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/config_text.h"
#include "config/config_tokenizer.h"
#include "config/kx_core.h"
#include "config/reply_fixture_test.h"
#include "config/snapshot.h"
#include "config/snapshot_parser.h"

namespace {

constexpr std::uint32_t kReplySize = 65536;
constexpr std::uint32_t kTextCapacity = 524288;

// The records written with the decoder tests' reply fixture.
class LargestReply : public ReplyFixture {
  public:
    LargestReply() {
        generation(9);
        controller();
        physical(0x100, 0, 4609);
        for (std::uint16_t i = 1; i < 16; ++i) physical(0x100 + i, i, 4608);
        for (std::uint16_t i = 0; i < 4; ++i) sep(0x200 + i, static_cast<std::uint16_t>(40 + i));
        constexpr std::uint32_t kMirrorSize = 512 + 2 * 64;
        for (std::uint16_t i = 0; next() + kMirrorSize + 4 <= kReplySize; ++i) mirror(0x300 + i, 100 + i);
    }

  private:
    void controller() {
        const std::uint32_t at = take(128);
        u32(at, 9662);
        text(at + 36, "RC 2000 Pro");
        text(at + 56, "BIOS 4.1.0+2b");
        u64(at + 88, 0x200000000ull);
        u64(at + 96, 0xC0FFEE);
        u32(at + 104, 16);
        u16(at + 108, 0x1022);
        u16(at + 110, 0x7805);
        u64(at + 120, 0x500605B000000001ull);
    }
    void physical(std::uint64_t id, std::uint16_t route, std::uint32_t type) {
        const std::uint32_t at = take(256);
        u32(at, 9660);
        u64(at + 4, id);
        u16(at + 12, route);
        u64(at + 28, 7814037168ull);
        u32(at + 36, type);
        u32(at + 44, 0x3000);
        u32(at + 84, 0x3F);
        u32(at + 88, 2);
        text(at + 128, "80.00A80");
        text(at + 136, "WDC WD40EFRX-68N32N0                    WD-WCC7K1234567     01");
        u64(at + 200, 7000000000ull);
        u64(at + 208, 7000000000ull);
        text(at + 216, "ATA");
    }
    void sep(std::uint64_t id, std::uint16_t route) {
        const std::uint32_t at = take(64);
        u32(at, 9663);
        u64(at + 4, id);
        u16(at + 12, route);
        text(at + 20, "ACME");
        text(at + 28, "Enclosure 12 Bay");
        text(at + 44, "0101");
        text(at + 48, "E1234567");
    }
    void mirror(std::uint64_t id, std::uint16_t route) {
        const std::uint32_t at = take(512 + 2 * 64);
        u32(at, 9661);
        u32(at + 8, 512);
        u32(at + 12, 7158);
        u64(at + 44, id);
        u16(at + 52, route);
        u64(at + 80, 2097152);
        u64(at + 96, 3);
        u32(at + 104, 2);
        u32(at + 108, 1);
        u32(at + 112, 2);
        u32(at + 128, 0xC0000000u);
        u32(at + 144, 512 + 2 * 64);
        u32(at + 168, 50);
        text(at + 176, "Mirror volume");
        for (std::uint32_t e = 0; e < 2; ++e) {
            const std::uint32_t el = at + 512 + 64 * e;
            u64(el, 0x101 + e);
            u16(el + 8, static_cast<std::uint16_t>(1 + e));
            u64(el + 16, 2048);
            u64(el + 24, 2097152);
            u64(el + 32, 2048);
            u64(el + 40, 2097152);
        }
    }
};

std::string largestText() {
    LargestReply reply;
    KX_Core core(".", "Core1", KX_DetachedCore{});
    core.KX_DecodeConfig(reply.data(), kReplySize, ConfigLayout::kCurrent);
    std::vector<char> buffer(kTextCapacity, '\0');
    const std::uint32_t length = core.KX_WriteConfigText(buffer.data(), kTextCapacity, false, true, false);
    return std::string(buffer.data(), length);
}

void BM_ParseLargestSnapshot(benchmark::State& state) {
    // The loader's buffers: the text in a 512 KiB area, a token buffer as large.
    std::vector<char> text(kTextCapacity, '\0');
    const std::string written = largestText();
    std::memcpy(text.data(), written.data(), written.size());
    std::vector<char> token(kTextCapacity);
    auto snapshot = std::make_unique<ConfigSnapshot>();
    ConfigTokenizer tokenizer;
    for (auto _ : state) {
        startConfigTokenizer(&tokenizer, text.data(), kTextCapacity, token.data(), kTextCapacity);
        if (parseConfigSnapshot(&tokenizer, snapshot.get()) != 1)
            state.SkipWithError("the text did not load");
        benchmark::DoNotOptimize(snapshot->ArrayCount);
    }
    state.counters["text_bytes"] = static_cast<double>(written.size());
    state.counters["arrays"] = snapshot->ArrayCount;
    state.counters["disks"] = snapshot->DiskCount;
}
BENCHMARK(BM_ParseLargestSnapshot)->Unit(benchmark::kMicrosecond);

void BM_WriteLargestText(benchmark::State& state) {
    LargestReply reply;
    KX_Core core(".", "Core1", KX_DetachedCore{});
    core.KX_DecodeConfig(reply.data(), kReplySize, ConfigLayout::kCurrent);
    std::vector<char> buffer(kTextCapacity);
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.KX_WriteConfigText(buffer.data(), kTextCapacity, false, true, false));
    }
}
BENCHMARK(BM_WriteLargestText)->Unit(benchmark::kMicrosecond);

// Everything a snapshot load does with the reply in hand: decode the records, write the text into the
// loader's 512 KiB buffer, parse it into the snapshot. The driver round trip is not in it (about 24 µs of
// the tool's CPU time, BM_RoundTripInProcessServer).
void BM_LoadLargestWithoutIo(benchmark::State& state) {
    LargestReply reply;
    std::vector<char> text(kTextCapacity);
    std::vector<char> token(kTextCapacity);
    auto snapshot = std::make_unique<ConfigSnapshot>();
    ConfigTokenizer tokenizer;
    for (auto _ : state) {
        KX_Core core(".", "Core1", KX_DetachedCore{});
        core.KX_DecodeConfig(reply.data(), kReplySize, ConfigLayout::kCurrent);
        core.KX_WriteConfigText(text.data(), kTextCapacity, false, true, false);
        startConfigTokenizer(&tokenizer, text.data(), kTextCapacity, token.data(), kTextCapacity);
        if (parseConfigSnapshot(&tokenizer, snapshot.get()) != 1)
            state.SkipWithError("the text did not load");
        benchmark::DoNotOptimize(snapshot->ArrayCount);
    }
    state.counters["arrays"] = snapshot->ArrayCount;
}
BENCHMARK(BM_LoadLargestWithoutIo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
