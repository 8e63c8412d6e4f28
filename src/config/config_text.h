// The configuration text: a controller group's configuration written out from the KX_Core device objects,
// either as plain tagged tokens ("PD: 0 TY: Disk ...", the form the snapshot reads back) or as markup
// ("<Core><Number>1</Number>...").
//
// Plain form: a length line, the group line, one line per controller, per physical device, per logical
// device (followed by its element, dedicated spare and parent lines) and per SEP. Every field is the tag,
// a blank, the value and a blank. Texts that may hold blanks are written between "^" marks, with any "^"
// inside turned into "_"; an empty text is written as NONE.
#pragma once

#include <cstdint>

#include "config/device_classes.h"

struct KX_GroupRecord;

// The writer writes nothing into a buffer smaller than this.
inline constexpr std::uint32_t kConfigTextMinimumCapacity = 32768;
// A record is written only while this much room is left (an element, spare or parent line needs less).
inline constexpr std::uint32_t kConfigTextRecordReserve = 512;
inline constexpr std::uint32_t kConfigTextElementReserve = 256;
// "BufferSize: " and the length, left-justified in six columns, two blanks and a line feed.
inline constexpr std::uint32_t kConfigTextLengthLineSize = 21;

// Under the process-wide lock, builds a KX_Core for group (its current configuration) and writes its text
// into buffer (capacity bytes, terminated when capacity allows a text at all). Returns KX_STS_SUCCESS, or
// KX_STS_INVALID_CORE_HANDLE when the group's channel does not open (buffer untouched), or
// KXTL_STS_INVALID_PARAMETER for a null group or buffer. The snapshot loader asks for resolveOsNames off,
// compact on, markup off.
[[nodiscard]] std::uint32_t KX_ApiGetCoreConfigString(const KX_GroupRecord* group, char* buffer,
                                                      std::uint32_t capacity, bool resolveOsNames,
                                                      bool compact, bool markup);

// How the record writers write.
struct ConfigTextFlags {
    bool markup = false;
    bool compact = true;          // plain: no extra line breaks; markup: no indentation or line breaks
    bool resolveOsNames = false;  // look up "OSN:" (logical devices without attribute bit 9)
};

// The per-record writers: each appends its record at buffer + length and returns the new length, or
// returns length unchanged, writing nothing, when fewer than the reserve bytes remain or the record would
// not fit whole with room for the terminating NUL. The text stays terminated.
std::uint32_t KX_WriteControllerText(const KX_C_ControllerDevice& controller, std::uint32_t length,
                                     char* buffer, std::uint32_t capacity, const ConfigTextFlags& flags);
std::uint32_t KX_WritePhysicalDeviceText(const KX_C_PhysicalDevice& device, std::uint32_t index,
                                         std::uint32_t length, char* buffer, std::uint32_t capacity,
                                         const ConfigTextFlags& flags);
// Writes the logical device and then its element, dedicated spare and parent lines while each still fits
// (an element line needs kConfigTextElementReserve bytes left, as do the spare and parent lines); in the
// markup form the closing of the element is always kept room for.
std::uint32_t KX_WriteLogicalDeviceText(const KX_C_LogicalDevice& device, std::uint32_t index,
                                        std::uint32_t length, char* buffer, std::uint32_t capacity,
                                        const ConfigTextFlags& flags);
std::uint32_t KX_WriteSepText(const KX_C_SEPDevice& sep, std::uint32_t index, std::uint32_t length,
                              char* buffer, std::uint32_t capacity, const ConfigTextFlags& flags);
