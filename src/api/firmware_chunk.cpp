/*
 * Splits one flash chunk into pieces and sends each piece as a chunk request through a newly built
 * KX_Core. A piece is resent while the write reports a stale generation and the resend budget
 * lasts. One CRC covers the whole chunk and goes out with every piece.
 */
#include "api/firmware_chunk.h"

#include <cstring>

#include "api/crc32.h"
#include "api/firmware_requests.h"
#include "api/request_runner.h"
#include "channel/kx_status.h"
#include "channel/le_bytes.h"
#include "config/kx_core.h"

std::uint32_t KX_SendFlashChunk(const KX_ChunkTarget& target, unsigned char* request,
                                const unsigned char* data, std::uint32_t chunkLength, std::uint32_t address,
                                KX_ResendBudget budget) {
    // The division rounds up. With the 4,096-byte pieces the header names, 10,000 bytes make 3
    // pieces of 4,096, 4,096 and 1,808 bytes. A zero-length chunk makes no pieces and returns
    // success without sending anything.
    const std::uint32_t pieces = (chunkLength + KX_FLASH_PIECE_SIZE - 1) / KX_FLASH_PIECE_SIZE;
    const std::uint32_t crc = KX_Crc32(data, chunkLength);
    std::uint32_t attemptsLeft = KX_REQUEST_ATTEMPTS;
    std::uint32_t status = KX_STS_SUCCESS;
    for (std::uint32_t piece = 0; piece < pieces; ++piece) {
        const std::uint32_t offset = piece * KX_FLASH_PIECE_SIZE;
        const std::uint32_t pieceLength =
            chunkLength - offset < KX_FLASH_PIECE_SIZE ? chunkLength - offset : KX_FLASH_PIECE_SIZE;
        // kPerPiece refills the attempts for each piece, while kPerChunk makes all pieces of the
        // chunk draw on one count.
        if (budget == KX_ResendBudget::kPerPiece) attemptsLeft = KX_REQUEST_ATTEMPTS;
        do {
            // The whole request is rebuilt on each attempt, so a short last piece carries no
            // leftover bytes from the piece before it.
            std::memset(request, 0, KX_FLASH_CHUNK_REQUEST_SIZE);
            std::memcpy(request + KX_FLASH_PIECE_DATA, data + offset, pieceLength);
            KX_PutU32(request, KX_REQ_CALLER_WORD, target.callerWord);
            KX_PutU64(request, KX_CHUNK_KEY, target.key);
            KX_PutU32(request, KX_CHUNK_LENGTH, chunkLength);
            KX_PutU32(request, KX_CHUNK_PIECE_LENGTH, pieceLength);
            KX_PutU32(request, KX_CHUNK_TARGET, address);
            KX_PutU32(request, KX_CHUNK_PIECES, pieces);
            // Piece indices go out counting from 1, and the last flag is set only when that index
            // equals pieces.
            KX_PutU32(request, KX_CHUNK_PIECE_INDEX, piece + 1);
            KX_PutU32(request, KX_CHUNK_DATA_OFFSET, KX_FLASH_PIECE_DATA);
            KX_PutU32(request, KX_CHUNK_LAST, piece + 1 == pieces ? 1 : 0);
            KX_PutU32(request, KX_CHUNK_CRC, crc);
            KX_PutU32(request, KX_CHUNK_PCI_VENDOR, target.vendor);
            KX_PutU32(request, KX_CHUNK_PCI_DEVICE, target.device);
            // A new core is built for each attempt, so a resend carries the generation of a fresh
            // configuration read.
            KX_Core core(target.group->path, target.group->name);
            if (core.channelHandle == 0) return KX_STS_INVALID_CORE_HANDLE;
            status = core.KX_ConfigWrite(request, KX_FLASH_CHUNK_REQUEST_SIZE, KX_CMD_FIRMWARE_CHUNK);
            // A stale generation is resent with the generation of a fresh configuration read.
        } while (status == KX_STS_INVALID_GENERATION_NUMBER && --attemptsLeft > 0);
        if (status != KX_STS_SUCCESS) return status;
    }
    return status;
}
