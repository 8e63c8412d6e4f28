// The firmware requests, checked as the driver checks them.
//
// Command 41 (controller-type check): the controller whose id equals the key (u64 at 32) must have the
// PCI vendor and device ids at 40 and 44; 64 for an unknown key, 73 for another pair.
//
// Command 37 (firmware chunk): a chunk of up to 64 KiB arrives in pieces of up to 4,096 bytes, each in a
// 5,120-byte request with its data at 1,024. Every piece must name a known controller and that
// controller's PCI pair, the same chunk length, target and piece count as the pieces before it, the next
// piece index and the last flag on the last piece only (66 otherwise); the CRC-32 at 72 must match the
// whole chunk once its last piece is in (65 otherwise, and the chunk is dropped). The chunk is then
// written to the controller's flash at its target. A chunk of 4,096 bytes at target 0 that holds the LSI
// wrapper header (image length at 0, the MPI 1.x signature at 4, the marker 0x5746584B at 16, the flash
// number at 20, length ^ flash number ^ marker at 24) is not written: it announces an LSI image, which
// replaces the flash and is cut to the announced length.
//
// Read code 4117 (flash read): length (u32 at 48, at most 128 KiB) bytes of flash at the address at 52;
// addresses 1 to 15 name a flash image and ask its size, answered as a u32 at 0. Bytes beyond the
// flash read as zero.
#include <algorithm>

#include "bytes/le.h"
#include "model/driver_statistics.h"
#include "wire/request.h"

namespace sim {
namespace {

constexpr std::size_t kKey = 32;
constexpr std::size_t kCheckVendor = 40;
constexpr std::size_t kCheckDevice = 44;

constexpr std::size_t kChunkLength = 44;
constexpr std::size_t kPieceLength = 48;
constexpr std::size_t kTarget = 52;
constexpr std::size_t kPieces = 56;
constexpr std::size_t kPieceIndex = 60;
constexpr std::size_t kDataOffset = 64;
constexpr std::size_t kLast = 68;
constexpr std::size_t kCrc = 72;
constexpr std::size_t kVendor = 76;
constexpr std::size_t kDevice = 80;
constexpr std::uint32_t kPieceData = 1024;
constexpr std::uint32_t kPieceMax = 4096;
constexpr std::uint32_t kChunkMax = 65536;

constexpr std::size_t kReadKey = 36;
constexpr std::size_t kReadLength = 48;
constexpr std::size_t kReadAddress = 52;
constexpr std::uint32_t kReadMax = 0x20000;
constexpr std::uint32_t kLastFlashNumber = 15;

constexpr std::uint32_t kWrapperMarker = 0x5746584B;
constexpr std::uint32_t kMpi1Signature[3] = {0x5AEAA55A, 0xA55AEAA5, 0x5AA55AEA};

constexpr std::uint32_t kControllerNotFound = 64;
constexpr std::uint32_t kCrcError = 65;
constexpr std::uint32_t kBadSequence = 66;
constexpr std::uint32_t kBadPciId = 73;

Controller* controllerWithKey(Model& model, std::uint64_t key) {
    for (Controller& controller : model.controllers)
        if (key != 0 && controller.keptId == key) return &controller;
    return nullptr;
}

// CRC-32 (IEEE 802.3, reflected polynomial 0xEDB88320), bit by bit: the simulator has no need of speed.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

bool isLsiWrapper(const std::vector<std::uint8_t>& chunk, std::uint32_t target) {
    if (target != 0 || chunk.size() != 4096) return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (le::get32(chunk, 4 + 4 * i) != kMpi1Signature[i]) return false;
    const std::uint32_t length = le::get32(chunk, 0);
    const std::uint32_t flashNumber = le::get32(chunk, 20);
    return le::get32(chunk, 16) == kWrapperMarker &&
           le::get32(chunk, 24) == (length ^ flashNumber ^ kWrapperMarker);
}

void writeFlash(Controller& controller, const std::vector<std::uint8_t>& chunk, std::uint32_t target) {
    FlashTransfer& transfer = controller.transfer;
    if (isLsiWrapper(chunk, target)) {
        transfer.lsiLength = le::get32(chunk, 0);
        transfer.lsiRemaining = (transfer.lsiLength + 4095) / 4096 * 4096;
        controller.flash.clear();
        return;
    }
    std::size_t end = static_cast<std::size_t>(target) + chunk.size();
    if (transfer.lsiRemaining > 0) {
        transfer.lsiRemaining -=
            std::min<std::uint32_t>(transfer.lsiRemaining, static_cast<std::uint32_t>(chunk.size()));
        end = std::min<std::size_t>(end, transfer.lsiLength);
    }
    if (end > controller.flash.size()) controller.flash.resize(end, 0);
    for (std::size_t i = 0; target + i < end; ++i) controller.flash[target + i] = chunk[i];
}

}  // namespace

HandlerResult checkControllerType(RequestContext& context) {
    if (context.block.size() < kCheckDevice + 4) return {status::kInvalidBuffer, {}};
    Controller* controller = controllerWithKey(context.model, le::get64(context.block, kKey));
    if (controller == nullptr) return {kControllerNotFound, {}};
    const bool same = le::get32(context.block, kCheckVendor) == controller->pciVendor &&
                      le::get32(context.block, kCheckDevice) == controller->pciDevice;
    return {same ? status::kSuccess : kBadPciId, {}};
}

HandlerResult firmwareChunk(RequestContext& context) {
    const auto& block = context.block;
    if (block.size() < kPieceData) return {status::kInvalidBuffer, {}};
    Controller* controller = controllerWithKey(context.model, le::get64(block, kKey));
    if (controller == nullptr) return {kControllerNotFound, {}};
    if (le::get32(block, kVendor) != controller->pciVendor ||
        le::get32(block, kDevice) != controller->pciDevice)
        return {kBadPciId, {}};

    const std::uint32_t chunkLength = le::get32(block, kChunkLength);
    const std::uint32_t pieceLength = le::get32(block, kPieceLength);
    const std::uint32_t pieces = le::get32(block, kPieces);
    const std::uint32_t index = le::get32(block, kPieceIndex);
    const std::uint32_t target = le::get32(block, kTarget);
    if (le::get32(block, kDataOffset) != kPieceData || chunkLength == 0 || chunkLength > kChunkMax ||
        pieceLength == 0 || pieceLength > kPieceMax || block.size() < kPieceData + pieceLength ||
        pieces != (chunkLength + kPieceMax - 1) / kPieceMax)
        return {status::kInvalidBuffer, {}};

    FlashTransfer& transfer = controller->transfer;
    if (index == 1) {  // a new chunk starts; an unfinished one is dropped
        transfer.nextPiece = 1;
        transfer.chunkLength = chunkLength;
        transfer.target = target;
        transfer.crc = le::get32(block, kCrc);
        transfer.chunk.clear();
    }
    const bool last = index == pieces;
    if (index != transfer.nextPiece || chunkLength != transfer.chunkLength || target != transfer.target ||
        le::get32(block, kLast) != (last ? 1u : 0u)) {
        transfer.nextPiece = 1;
        return {kBadSequence, {}};
    }
    const std::uint32_t expected = std::min(kPieceMax, chunkLength - (index - 1) * kPieceMax);
    if (pieceLength != expected) {
        transfer.nextPiece = 1;
        return {status::kInvalidBuffer, {}};
    }
    transfer.chunk.insert(transfer.chunk.end(), block.begin() + kPieceData,
                          block.begin() + kPieceData + pieceLength);
    countSectorsWritten(context.model, pieceLength);
    if (!last) {
        ++transfer.nextPiece;
        return {};
    }
    transfer.nextPiece = 1;
    if (crc32(transfer.chunk) != transfer.crc) return {kCrcError, {}};
    writeFlash(*controller, transfer.chunk, target);
    return {};
}

HandlerResult readFlash(RequestContext& context) {
    Controller* controller = controllerWithKey(context.model, le::get64(context.block, kReadKey));
    if (controller == nullptr) return {kControllerNotFound, {}};
    const std::uint32_t length = le::get32(context.block, kReadLength);
    const std::uint32_t address = le::get32(context.block, kReadAddress);
    if (length > kReadMax) return {status::kInvalidBuffer, {}};
    std::vector<std::uint8_t> reply(std::max<std::uint32_t>(length, 4), 0);
    if (address >= 1 && address <= kLastFlashNumber) {
        le::put32(reply, 0, static_cast<std::uint32_t>(controller->flash.size()));
        return {status::kSuccess, std::move(reply)};
    }
    for (std::size_t i = 0; i < length && address + i < controller->flash.size(); ++i)
        reply[i] = controller->flash[address + i];
    countSectorsRead(context.model, length);
    return {status::kSuccess, std::move(reply)};
}

}  // namespace sim
