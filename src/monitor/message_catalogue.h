// The multilingual message catalogue: for each message id of the driver's user message log, its
// severity and one wide-character template per language, with message-compiler inserts
// ("%1!d!", "%2!x!", "%1!08X!") for the message's eight 32-bit arguments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr std::size_t kLanguageCount = 13;
inline constexpr std::size_t kCatalogueSize = 112;

// Language indexes, the same as the follow mode's language option.
inline constexpr std::uint32_t kLanguageEnglish = 0;
inline constexpr std::uint32_t kLanguageChineseSimplified = 1;
inline constexpr std::uint32_t kLanguageChineseTraditional = 2;
inline constexpr std::uint32_t kLanguageDutch = 3;
inline constexpr std::uint32_t kLanguageFrench = 4;
inline constexpr std::uint32_t kLanguageGerman = 5;
inline constexpr std::uint32_t kLanguagePortugueseBrazil = 6;
inline constexpr std::uint32_t kLanguageItalian = 7;
inline constexpr std::uint32_t kLanguageJapanese = 8;
inline constexpr std::uint32_t kLanguageKorean = 9;
inline constexpr std::uint32_t kLanguageRussian = 10;
inline constexpr std::uint32_t kLanguageSpanish = 11;
inline constexpr std::uint32_t kLanguageSwedish = 12;

// "ENGLISH", "CHS", "CHT", ... in language index order.
extern const std::array<const char*, kLanguageCount> LanguageShortNames;

struct CatalogueEntry {
    std::uint16_t MessageId;                           // 1001-1171, ascending through the catalogue
    std::uint8_t Severity;                             // 1 very low, 2 informational, 3 warning, 4 critical
    std::array<const wchar_t*, kLanguageCount> Texts;  // by language index, never null
};

// The 112 entries in ascending message id order.
extern const std::array<CatalogueEntry, kCatalogueSize> MessageCatalogue;

// The entry with the id, or null. A linear search: the table is small and constant.
const CatalogueEntry* findCatalogueEntry(std::span<const CatalogueEntry> catalogue, std::uint32_t messageId);
