#include "maintenance/flash_headers.h"

#include "maintenance/text_append.h"

namespace {

constexpr std::uint32_t kMpi1HeaderSize = 136;   // up to the end of VendorName
constexpr std::uint32_t kMpi1ExtendedSize = 56;  // up to the end of SeepromBufferOffset
constexpr std::uint32_t kMpi2HeaderSize = 208;   // up to the end of PackageName
constexpr std::uint8_t kConfigurationImage = 3;

class Header {
  public:
    explicit Header(const unsigned char* at) : at_(at) {}
    std::uint8_t u8(std::uint32_t o) const { return at_[o]; }
    std::uint16_t u16(std::uint32_t o) const { return static_cast<std::uint16_t>(at_[o] | at_[o + 1] << 8); }
    std::uint32_t u32(std::uint32_t o) const {
        return static_cast<std::uint32_t>(u16(o)) | static_cast<std::uint32_t>(u16(o + 2)) << 16;
    }
    // A name field printed up to limit characters, or to its first NUL.
    std::string name(std::uint32_t o, std::uint32_t limit) const {
        std::string text;
        for (std::uint32_t i = 0; i < limit && at_[o + i] != 0; ++i) text += static_cast<char>(at_[o + i]);
        return text;
    }

  private:
    const unsigned char* at_;
};

std::uint32_t nextOrEnd(std::uint32_t next) {
    return next == 0 ? kNoFurtherHeader : next;
}

std::uint32_t mpi1Header(const Header& h, std::uint32_t offset, std::string& t) {
    if (offset == 0) {
        t += "LSI Firmware Image\n";
        appendFormat(t, "  ArmBranchInstruction0:    %x\n", h.u32(0));
        appendFormat(t, "  Signature0:               %x\n", h.u32(4));
        appendFormat(t, "  Signature1:               %x\n", h.u32(8));
        appendFormat(t, "  Signature2:               %x\n", h.u32(12));
        appendFormat(t, "  ArmBranchInstruction1:    %x\n", h.u32(16));
        appendFormat(t, "  ArmBranchInstruction2:    %x\n", h.u32(20));
        appendFormat(t, "  Checksum:                 %x\n", h.u32(28));
        appendFormat(t, "  VendorId + ProductId      %x - %x\n", h.u16(32), h.u16(34));
        appendFormat(t, "  FWVersion:                %x\n", h.u32(36));
        appendFormat(t, "  SeqCodeVersion:           %x\n", h.u32(40));
        appendFormat(t, "  ImageSize:                %x\n", h.u32(44));
        appendFormat(t, "  NextImageHeaderOffset:    %x\n", h.u32(48));
        appendFormat(t, "  LoadStartAddress:         %x\n", h.u32(52));
        appendFormat(t, "  IopResetVectorValue:      %x\n", h.u32(56));
        appendFormat(t, "  IopResetRegAddr:          %x\n", h.u32(60));
        appendFormat(t, "  VersionNameWhat:          %x\n", h.u32(64));
        appendFormat(t, "  VersionName:              %s\n", h.name(68, 31).c_str());
        appendFormat(t, "  VendorName:               %s\n", h.name(104, 31).c_str());
        return nextOrEnd(h.u32(48));
    }
    appendFormat(t, "  Extended Firmware Image found at offset %x\n", offset);
    appendFormat(t, "    ImageType:              %x\n", h.u8(0));
    appendFormat(t, "    Checksum:               %x\n", h.u32(4));
    appendFormat(t, "    ImageSize:              %x\n", h.u32(8));
    appendFormat(t, "    NextImageHeaderOffset:  %x\n", h.u32(12));
    appendFormat(t, "    LoadStartAddress:       %x\n", h.u32(16));
    if (h.u8(0) == kConfigurationImage) {
        t += "    -- Configuration Header --\n";
        appendFormat(t, "      Signature:            %x\n", h.u32(24));
        appendFormat(t, "      State:                %x\n", h.u8(28));
        appendFormat(t, "      Checksum:             %x\n", h.u8(29));
        appendFormat(t, "      TotalBytes:           %x\n", h.u16(30));
        appendFormat(t, "      NvdataVersion:        %x\n", h.u16(32));
        appendFormat(t, "      MpiVersion:           %x\n", h.u16(34));
        appendFormat(t, "      CdhSize:              %x\n", h.u8(36));
        appendFormat(t, "      CdeSize:              %x\n", h.u8(37));
        appendFormat(t, "      PphSize:              %x\n", h.u8(38));
        appendFormat(t, "      ProdIdSize:           %x\n", h.u8(39));
        appendFormat(t, "      NbrDirEntries:        %x\n", h.u32(40));
        appendFormat(t, "      NbrPersistDirEntries: %x\n", h.u32(44));
        appendFormat(t, "      SeepromFwVarsOffset:  %x\n", h.u32(48));
        appendFormat(t, "      SeepromBufferOffset:  %x\n", h.u32(52));
    }
    return nextOrEnd(h.u32(12));
}

std::uint32_t mpi2Header(const Header& h, std::string& t) {
    t += "LSI Firmware Image\n";
    appendFormat(t, "  Signature:                %x\n", h.u32(0));
    appendFormat(t, "  Signature0:               %x\n", h.u32(4));
    appendFormat(t, "  Signature1:               %x\n", h.u32(8));
    appendFormat(t, "  Signature2:               %x\n", h.u32(12));
    appendFormat(t, "  MPIVersion:               %x\n", h.u32(16));
    appendFormat(t, "  FWVersion:                %x\n", h.u32(20));
    appendFormat(t, "  NVDATAVersion:            %x\n", h.u32(24));
    appendFormat(t, "  PackageVersion:           %x\n", h.u32(28));
    appendFormat(t, "  VendorId + ProductId      %x - %x\n", h.u16(32), h.u16(34));
    appendFormat(t, "  ProtocolFlags:            %x\n", h.u16(36));
    appendFormat(t, "  IOCCapabilities:          %x\n", h.u32(40));
    appendFormat(t, "  ImageSize:                %x\n", h.u32(44));
    appendFormat(t, "  NextImageHeaderOffset:    %x\n", h.u32(48));
    appendFormat(t, "  Checksum:                 %x\n", h.u32(52));
    appendFormat(t, "  FirmwareVersionNameWhat:  %x\n", h.u32(100));
    appendFormat(t, "  FirmwareVersionName:      %s\n", h.name(104, 32).c_str());
    appendFormat(t, "  VendorNameWhat:           %x\n", h.u32(136));
    appendFormat(t, "  VendorName:               %s\n", h.name(140, 32).c_str());
    appendFormat(t, "  PackageNameWhat:          %x\n", h.u32(172));
    appendFormat(t, "  PackageName:              %s\n", h.name(176, 32).c_str());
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
        const Header header(block + at);
        const std::uint32_t following =
            layout_ == FlashHeaderLayout::kMpi2 ? mpi2Header(header, text) : mpi1Header(header, next_, text);
        // Offsets must increase, or a header pointing back at itself would print for ever.
        next_ = following != kNoFurtherHeader && following > next_ ? following : kNoFurtherHeader;
    }
}
