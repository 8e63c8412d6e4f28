/*
 * Builds, encodes and decodes the 36-byte group record. Make fills the fixed text fields, encode
 * writes the number little-endian at byte 0 and copies the two 16-byte fields to bytes 4 and 20,
 * and decode reverses this.
 */
#include "channel/group_record.h"

#include <cstring>

#include "platform/fixed_text.h"
#include "channel/le_bytes.h"

namespace {

// Copies at most width - 1 characters and NUL-pads the rest of the field.
void copyField(char* field, std::size_t width, const char* text) {
    std::memset(field, 0, width);
    KX_CopyFixedText(field, width, text);
}

}  // namespace

void KX_MakeGroupRecord(KX_GroupRecord* record, std::uint32_t number, const char* path, const char* name) {
    record->number = number;
    copyField(record->path, sizeof record->path, path);
    copyField(record->name, sizeof record->name, name);
}

void KX_EncodeGroupRecord(const KX_GroupRecord& record, unsigned char out[KX_GROUP_RECORD_SIZE]) {
    KX_PutU32(out, 0, record.number);
    std::memcpy(out + 4, record.path, sizeof record.path);
    std::memcpy(out + 20, record.name, sizeof record.name);
}

void KX_DecodeGroupRecord(const unsigned char in[KX_GROUP_RECORD_SIZE], KX_GroupRecord* record) {
    record->number = KX_GetU32(in, 0);
    std::memcpy(record->path, in + 4, sizeof record->path);
    std::memcpy(record->name, in + 20, sizeof record->name);
    // Forcing the last byte to NUL turns a full 16-character field from the wire into 15
    // characters.
    record->path[sizeof record->path - 1] = '\0';
    record->name[sizeof record->name - 1] = '\0';
}
