// Hand-built configuration replies for the decoder tests: records written field by field at the offsets
// of the driver's record layouts, independent of the simulator's encoders.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Zero-filled 65536-byte buffer into which records are written least significant byte first at
// explicit offsets. The cursor next_ starts at 512 and hands out consecutive record areas, so
// bytes 0 to 511 are never given to a record unless setNext moves the cursor there.
class ReplyFixture {
  public:
    static constexpr std::uint32_t kSize = 65536;

    // Every byte starts at zero, so any field a writer skips reads back as zero.
    ReplyFixture() : bytes_(kSize, 0) {}

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::uint32_t next() const { return next_; }
    // Records written after this start at offset; take simply advances from there, so a test can
    // leave a gap or place a record anywhere.
    void setNext(std::uint32_t offset) { next_ = offset; }

    // Each writer stores the low 2, 4 or 8 bytes of v, least significant first: u32(at, 0x3000)
    // stores 00 30 00 00 at at..at+3.
    void u16(std::uint32_t at, std::uint16_t v) { put(at, v, 2); }
    void u32(std::uint32_t at, std::uint32_t v) { put(at, v, 4); }
    void u64(std::uint32_t at, std::uint64_t v) { put(at, v, 8); }
    // Copies exactly s.size() bytes and no terminator; the bytes after it keep what they held,
    // which is zero in an unwritten area.
    void text(std::uint32_t at, const std::string& s) { std::memcpy(&bytes_[at], s.data(), s.size()); }

    // Writes g as eight bytes at offset 52, below 512, where records start by default.
    void generation(std::uint64_t g) { u64(52, g); }

    // Each writer places a record at next() and advances it; returns the record's offset.
    std::uint32_t physical(std::uint64_t id, std::uint16_t device, std::uint16_t route, std::uint32_t type,
                           const std::string& identity, std::uint32_t recordSize = 256) {
        // The record takes recordSize bytes whatever its value; the fields below are written at
        // fixed offsets either way.
        const std::uint32_t at = take(recordSize);
        u32(at, 9660);
        u64(at + 4, id);
        u16(at + 12, device);
        u16(at + 14, route);
        u32(at + 16, 0x16161616);
        u32(at + 24, 0x24242424);
        u64(at + 28, 1000000 + id);
        u32(at + 36, type);
        u32(at + 44, 0x3000);
        u32(at + 48, 256);
        u32(at + 84, 0x84);
        u32(at + 88, 0x88);
        // Any other size skips the fields from offset 128 on; those up to offset 91 are written
        // regardless of size.
        if (recordSize == 256) {
            text(at + 128, "FW01 a");
            text(at + 136, identity);
            u64(at + 200, 2000);
            u64(at + 208, 3000);
            text(at + 216, "VENDOR");
        }
        return at;
    }

    // A logical device of first × second elements, parents and spares; size 0 computes the exact size.
    std::uint32_t logical(std::uint64_t id, std::uint16_t device, std::uint32_t raidClass,
                          std::uint32_t first, std::uint32_t second, std::uint32_t parents,
                          std::uint32_t spares, std::uint32_t recordSize = 0) {
        // Head of 512 bytes, 64 per element and 16 per parent or spare entry: first 2, second 3,
        // parents 1, spares 1 gives 512 + 384 + 32 = 928.
        const std::uint32_t exact = 512 + first * second * 64 + (parents + spares) * 16;
        const std::uint32_t size = recordSize != 0 ? recordSize : exact;
        const std::uint32_t at = take(size);
        u32(at, 9661);
        u32(at + 8, 513);
        u32(at + 12, raidClass);
        u32(at + 16, 21334);
        u32(at + 24, 41377);
        u64(at + 44, id);
        u16(at + 52, device);
        u16(at + 54, 0);
        u32(at + 56, 56);
        u64(at + 60, 60);
        u16(at + 68, 68);
        u16(at + 70, 70);
        u32(at + 72, 72);
        u16(at + 76, 76);
        u16(at + 78, 78);
        u64(at + 80, 80);
        u64(at + 88, 88);
        u64(at + 96, 0x1234567896ull);
        // The element count is stored as the product, so it always matches the element table this
        // writer builds.
        u32(at + 104, first * second);
        u32(at + 108, first);
        u32(at + 112, second);
        u32(at + 116, parents);
        u32(at + 120, 120);
        u32(at + 124, 124);
        u32(at + 128, 0xC0000000u);
        u32(at + 132, 132);
        u32(at + 136, 136);
        u32(at + 140, spares);
        // Stores the size actually reserved, which differs from exact when the caller passes
        // recordSize.
        u32(at + 144, size);
        u32(at + 148, 50000);
        u32(at + 152, 0x10200);
        u32(at + 156, 156);
        u32(at + 160, 160);
        u32(at + 164, 164);
        u32(at + 168, 168);
        text(at + 176, "My Array");
        u32(at + 208, 2);
        u64(at + 212, 212);
        u64(at + 220, 220);
        // A size below exact ends the record after its head fields; a larger one still gets both
        // tables, with zero bytes after them.
        if (size < exact) return at;
        for (std::uint32_t i = 0; i < first * second; ++i) {
            // Element i sits at 512 + 64 * i within the record: element 3 starts at at + 704.
            const std::uint32_t e = at + 512 + 64 * i;
            u64(e, 100 + i);
            u16(e + 8, static_cast<std::uint16_t>(i));
            u16(e + 10, 0);
            u32(e + 12, 12);
            u64(e + 16, 16 + i);
            u64(e + 24, 24 + i);
            u64(e + 32, 32 + i);
            u64(e + 40, 40 + i);
            u32(e + 48, 0x10);
        }
        for (std::uint32_t i = 0; i < parents + spares; ++i) {
            // Entries follow the last element, 16 bytes each; in the 2 x 3 example, entry 0 is at
            // at + 896 and entry 1 at at + 912.
            const std::uint32_t r = at + 512 + 64 * first * second + 16 * i;
            u64(r, 500 + i);
            u16(r + 8, static_cast<std::uint16_t>(50 + i));
            u16(r + 10, 1);
            u32(r + 12, 0xAB);
        }
        return at;
    }

    std::uint32_t controller(std::uint64_t id, std::uint32_t number) {
        const std::uint32_t at = take(128);
        u32(at, 9662);
        u64(at + 4, id);
        u16(at + 12, 1);
        u16(at + 14, 2);
        u32(at + 16, 16);
        text(at + 36, "KMT 2000 Ctrl");
        text(at + 56, "BIOS 1.2.3+4");
        u64(at + 88, 88);
        u64(at + 96, 0xABCDEF);
        u32(at + 104, 8);
        u16(at + 108, 0x1000);
        u16(at + 110, 0x0072);
        u32(at + 112, number);
        u16(at + 116, 0x1001);
        u16(at + 118, 0x0073);
        u64(at + 120, 0x5000000000000001ull);
        return at;
    }

    std::uint32_t sep(std::uint64_t id, std::uint16_t device) {
        // The text fields here are packed end to end: "VENDOR12" fills 20 to 27 and "ENCLOSURE
        // PRODUC" fills 28 to 43, so no zero byte separates them from the next field.
        const std::uint32_t at = take(64);
        u32(at, 9663);
        u64(at + 4, id);
        u16(at + 12, device);
        u16(at + 14, 3);
        u32(at + 16, 16);
        text(at + 20, "VENDOR12");
        text(at + 28, "ENCLOSURE PRODUC");
        text(at + 44, "0101");
        text(at + 48, "SN123456");
        return at;
    }

    // Reserves size bytes at next() for a record the caller writes itself; returns its offset.
    std::uint32_t take(std::uint32_t size) {
        // No alignment or bounds check: the offset is handed out as is and the cursor moves by
        // size.
        const std::uint32_t at = next_;
        next_ += size;
        return at;
    }

  private:
    void put(std::uint32_t at, std::uint64_t v, int width) {
        // Byte i gets bits 8i to 8i+7 of v, so the layout does not depend on the host's byte
        // order.
        for (int i = 0; i < width; ++i) bytes_[at + i] = static_cast<unsigned char>(v >> (8 * i));
    }

    std::vector<unsigned char> bytes_;
    // Record areas begin at 512 unless a test calls setNext.
    std::uint32_t next_ = 512;
};
