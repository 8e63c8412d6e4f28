#include "maintenance/flash_headers.h"

#include "channel/le_bytes.h"
#include "frontend/text_routines.h"
#include "maintenance/text_append.h"

namespace {

constexpr std::uint32_t kMpi1HeaderSize = 136;   // up to the end of VendorName
constexpr std::uint32_t kMpi1ExtendedSize = 56;  // up to the end of SeepromBufferOffset
constexpr std::uint32_t kMpi2HeaderSize = 208;   // up to the end of PackageName
constexpr std::uint8_t kConfigurationImage = 3;

// A header read little-endian from where it starts to the end of its block, zero past that.
class Header : public LeReader {
  public:
    using LeReader::LeReader;
    // A name field printed up to limit characters, or to its first NUL, with its control bytes shown as
    // the reports show them in every text from the driver.
    std::string name(std::uint32_t o, std::uint32_t limit) const {
        std::string text;
        for (std::uint32_t i = 0; i < limit && u8(o + i) != 0; ++i) text += static_cast<char>(u8(o + i));
        return displayText(text.c_str());
    }
};

// How a header field is printed: a number in hex (1, 2 or 4 bytes), the vendor and product ids (two
// 16-bit words, "%x - %x") or a name up to its first NUL or limit characters.
enum class FieldKind { kU8, kU16, kU32, kIds, kName };

// One line of a header's listing; each header is a table of them, walked by appendFields.
struct HeaderField {
    const char* label;  // the text before the value, padded to the value column
    FieldKind kind;
    std::uint32_t offset;
    std::uint32_t limit = 0;  // kName
};

constexpr HeaderField kMpi1Fields[] = {
    {"  ArmBranchInstruction0:    ", FieldKind::kU32, 0},
    {"  Signature0:               ", FieldKind::kU32, 4},
    {"  Signature1:               ", FieldKind::kU32, 8},
    {"  Signature2:               ", FieldKind::kU32, 12},
    {"  ArmBranchInstruction1:    ", FieldKind::kU32, 16},
    {"  ArmBranchInstruction2:    ", FieldKind::kU32, 20},
    {"  Checksum:                 ", FieldKind::kU32, 28},
    {"  VendorId + ProductId      ", FieldKind::kIds, 32},
    {"  FWVersion:                ", FieldKind::kU32, 36},
    {"  SeqCodeVersion:           ", FieldKind::kU32, 40},
    {"  ImageSize:                ", FieldKind::kU32, 44},
    {"  NextImageHeaderOffset:    ", FieldKind::kU32, 48},
    {"  LoadStartAddress:         ", FieldKind::kU32, 52},
    {"  IopResetVectorValue:      ", FieldKind::kU32, 56},
    {"  IopResetRegAddr:          ", FieldKind::kU32, 60},
    {"  VersionNameWhat:          ", FieldKind::kU32, 64},
    {"  VersionName:              ", FieldKind::kName, 68, 31},
    {"  VendorName:               ", FieldKind::kName, 104, 31},
};

constexpr HeaderField kMpi1ExtendedFields[] = {
    {"    ImageType:              ", FieldKind::kU8, 0},
    {"    Checksum:               ", FieldKind::kU32, 4},
    {"    ImageSize:              ", FieldKind::kU32, 8},
    {"    NextImageHeaderOffset:  ", FieldKind::kU32, 12},
    {"    LoadStartAddress:       ", FieldKind::kU32, 16},
};

constexpr HeaderField kConfigurationFields[] = {
    {"      Signature:            ", FieldKind::kU32, 24},
    {"      State:                ", FieldKind::kU8, 28},
    {"      Checksum:             ", FieldKind::kU8, 29},
    {"      TotalBytes:           ", FieldKind::kU16, 30},
    {"      NvdataVersion:        ", FieldKind::kU16, 32},
    {"      MpiVersion:           ", FieldKind::kU16, 34},
    {"      CdhSize:              ", FieldKind::kU8, 36},
    {"      CdeSize:              ", FieldKind::kU8, 37},
    {"      PphSize:              ", FieldKind::kU8, 38},
    {"      ProdIdSize:           ", FieldKind::kU8, 39},
    {"      NbrDirEntries:        ", FieldKind::kU32, 40},
    {"      NbrPersistDirEntries: ", FieldKind::kU32, 44},
    {"      SeepromFwVarsOffset:  ", FieldKind::kU32, 48},
    {"      SeepromBufferOffset:  ", FieldKind::kU32, 52},
};

constexpr HeaderField kMpi2Fields[] = {
    {"  Signature:                ", FieldKind::kU32, 0},
    {"  Signature0:               ", FieldKind::kU32, 4},
    {"  Signature1:               ", FieldKind::kU32, 8},
    {"  Signature2:               ", FieldKind::kU32, 12},
    {"  MPIVersion:               ", FieldKind::kU32, 16},
    {"  FWVersion:                ", FieldKind::kU32, 20},
    {"  NVDATAVersion:            ", FieldKind::kU32, 24},
    {"  PackageVersion:           ", FieldKind::kU32, 28},
    {"  VendorId + ProductId      ", FieldKind::kIds, 32},
    {"  ProtocolFlags:            ", FieldKind::kU16, 36},
    {"  IOCCapabilities:          ", FieldKind::kU32, 40},
    {"  ImageSize:                ", FieldKind::kU32, 44},
    {"  NextImageHeaderOffset:    ", FieldKind::kU32, 48},
    {"  Checksum:                 ", FieldKind::kU32, 52},
    {"  FirmwareVersionNameWhat:  ", FieldKind::kU32, 100},
    {"  FirmwareVersionName:      ", FieldKind::kName, 104, 32},
    {"  VendorNameWhat:           ", FieldKind::kU32, 136},
    {"  VendorName:               ", FieldKind::kName, 140, 32},
    {"  PackageNameWhat:          ", FieldKind::kU32, 172},
    {"  PackageName:              ", FieldKind::kName, 176, 32},
};

template <std::size_t N>
void appendFields(const Header& h, const HeaderField (&fields)[N], std::string& t) {
    for (const HeaderField& f : fields) {
        t += f.label;
        switch (f.kind) {
            case FieldKind::kU8:
                appendFormat(t, "%x\n", h.u8(f.offset));
                break;
            case FieldKind::kU16:
                appendFormat(t, "%x\n", h.u16(f.offset));
                break;
            case FieldKind::kU32:
                appendFormat(t, "%x\n", h.u32(f.offset));
                break;
            case FieldKind::kIds:
                appendFormat(t, "%x - %x\n", h.u16(f.offset), h.u16(f.offset + 2));
                break;
            case FieldKind::kName:
                appendFormat(t, "%s\n", h.name(f.offset, f.limit).c_str());
                break;
        }
    }
}

std::uint32_t nextOrEnd(std::uint32_t next) {
    return next == 0 ? kNoFurtherHeader : next;
}

std::uint32_t mpi1Header(const Header& h, std::uint32_t offset, std::string& t) {
    if (offset == 0) {
        t += "LSI Firmware Image\n";
        appendFields(h, kMpi1Fields, t);
        return nextOrEnd(h.u32(48));
    }
    appendFormat(t, "  Extended Firmware Image found at offset %x\n", offset);
    appendFields(h, kMpi1ExtendedFields, t);
    if (h.u8(0) == kConfigurationImage) {
        t += "    -- Configuration Header --\n";
        appendFields(h, kConfigurationFields, t);
    }
    return nextOrEnd(h.u32(12));
}

std::uint32_t mpi2Header(const Header& h, std::string& t) {
    t += "LSI Firmware Image\n";
    appendFields(h, kMpi2Fields, t);
    return nextOrEnd(h.u32(48));
}

}  // namespace

FlashHeaderLayout flashHeaderLayout(std::uint16_t pciDeviceId) {
    switch (pciDeviceId) {
        case 0x16:
        case 0x58:
        case 0x59:
            return FlashHeaderLayout::kMpi1;
        case 0x72:
            return FlashHeaderLayout::kMpi2;
        default:
            return FlashHeaderLayout::kNone;
    }
}

void FlashHeaderWalk::takeBlock(const unsigned char* block, std::uint32_t length, std::uint32_t blockAddress,
                                std::string& text) {
    if (length > kFlashBlockSize) length = kFlashBlockSize;
    while (next_ != kNoFurtherHeader && block != nullptr) {
        const std::uint64_t end = static_cast<std::uint64_t>(blockAddress) + length;
        if (next_ < blockAddress || next_ >= end) return;  // not in this block (or already behind the walk)
        if (layout_ == FlashHeaderLayout::kNone || (layout_ == FlashHeaderLayout::kMpi2 && next_ != 0)) {
            next_ = kNoFurtherHeader;
            return;
        }
        const std::uint32_t at = next_ - blockAddress;
        const std::uint32_t size = layout_ == FlashHeaderLayout::kMpi2 ? kMpi2HeaderSize
                                   : next_ == 0                        ? kMpi1HeaderSize
                                                                       : kMpi1ExtendedSize;
        // A header that runs past its block cannot be read from it: the walk ends.
        if (static_cast<std::uint64_t>(at) + size > length) {
            next_ = kNoFurtherHeader;
            return;
        }
        const Header header(block + at, length - at);
        const std::uint32_t following =
            layout_ == FlashHeaderLayout::kMpi2 ? mpi2Header(header, text) : mpi1Header(header, next_, text);
        // Offsets must increase, or a header pointing back at itself would print for ever.
        next_ = following != kNoFurtherHeader && following > next_ ? following : kNoFurtherHeader;
    }
}
