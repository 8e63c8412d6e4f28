/*
 * Checks the built-in message catalogue and checkCatalogue, which returns one problem string per
 * fault found and nothing for a sound table. The tests cover the real table's range and some spot
 * entries, one message rendered in every language, and the exact problem texts for entries built
 * here with one broken Dutch template or a bad order or severity.
 */
#include "monitor/message_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "monitor/catalogue_check.h"
#include "monitor/message_render.h"

namespace {

// An empty problem list means every entry passed; the first and last ids pin both ends of the
// table.
TEST(MessageCatalogue, EveryEntryHasThirteenTemplatesWithTheEnglishInserts) {
    EXPECT_THAT(checkCatalogue(MessageCatalogue), testing::IsEmpty());
    EXPECT_EQ(MessageCatalogue.front().MessageId, 1001);
    EXPECT_EQ(MessageCatalogue.back().MessageId, 1171);
}

TEST(MessageCatalogue, ShortLanguageNamesFollowTheLanguageIndexes) {
    EXPECT_STREQ(LanguageShortNames[kLanguageEnglish], "ENGLISH");
    EXPECT_STREQ(LanguageShortNames[kLanguageDutch], "NLD");
    EXPECT_STREQ(LanguageShortNames[kLanguageSwedish], "SVE");
    EXPECT_STREQ(LanguageShortNames[kLanguageChineseTraditional], "CHT");
}

TEST(MessageCatalogue, SpotChecksOfEnglishTextsAndSeverities) {
    static const struct {
        std::uint32_t id;
        int severity;
        const wchar_t* english;
    } cases[] = {
        {1001, 1, L"Initialized messages space, starting message logging."},
        {1015, 4, L"Array %1!d! has gone critical."},
        {1068, 3, L"System is being remotely managed by %1!d!.%2!d!.%3!d!.%4!d!."},
        {1128, 2, L"Downloading flash image to controller %1!x!, percent complete %2!d!."},
        {1154, 2, L"Array %3!d! assigned dedicated spare on controller %1!d! channel %2!d!."},
        {1171, 2, L"A new unknown device was inserted on controller %1!d! channel %2!d!."},
    };
    for (const auto& c : cases) {
        const CatalogueEntry* entry = findCatalogueEntry(MessageCatalogue, c.id);
        ASSERT_NE(entry, nullptr) << c.id;
        EXPECT_EQ(entry->Severity, c.severity) << c.id;
        EXPECT_EQ(std::wstring(entry->Texts[kLanguageEnglish]), c.english) << c.id;
    }
    // 1007 lies inside 1001-1171 yet is absent, so lookups must cope with gaps; 112 entries spread
    // over 171 possible ids.
    EXPECT_EQ(findCatalogueEntry(MessageCatalogue, 1007), nullptr);
    EXPECT_EQ(findCatalogueEntry(MessageCatalogue, 0), nullptr);
}

// Message 1154 names its array first in English but its controller first in several other
// languages; each rendering was read by eye.
TEST(MessageCatalogue, RendersEveryLanguage) {
    // With arguments {1, 4, 2}, insert 1 is the controller, 2 the channel and 3 the array, so each
    // template may place them in its own order.
    static const wchar_t* const expected[kLanguageCount] = {
        L"Array 2 assigned dedicated spare on controller 1 channel 4.",
        L"已为阵列 2 分配控制器 1 通道 4 上的专用热备盘。",
        L"已為陣列 2 指派控制器 1 通道 4 上的專用備援磁碟。",
        L"Array 2 heeft een toegewezen reserveschijf gekregen op controller 1 kanaal 4.",
        L"La matrice 2 s'est vu affecter un disque de secours dédié sur le contrôleur 1, canal 4.",
        L"Array 2 wurde ein dediziertes Ersatzlaufwerk an Controller 1, Kanal 4 zugewiesen.",
        L"A matriz 2 recebeu um sobressalente dedicado no controlador 1, canal 4.",
        L"All'array 2 è stato assegnato un disco di riserva dedicato sul controller 1, canale 4.",
        L"アレイ 2 にコントローラ 1 チャネル 4 の専用スペアを割り当てました。",
        L"어레이 2에 컨트롤러 1 채널 4의 전용 스페어가 지정되었습니다.",
        L"Массиву 2 назначен выделенный резервный диск на контроллере 1, канал 4.",
        L"Se ha asignado a la matriz 2 un repuesto dedicado en la controladora 1, canal 4.",
        L"Array 2 har tilldelats en dedikerad reservdisk på styrenhet 1 kanal 4.",
    };
    for (std::uint32_t language = 0; language < kLanguageCount; ++language) {
        wchar_t text[kRenderedTextCapacity];
        int severity = 0;
        EXPECT_EQ(RenderMessage(1154, language, text, severity, {1, 4, 2, 0, 0, 0, 0, 0}), 1);
        EXPECT_EQ(std::wstring(text), expected[language]) << LanguageShortNames[language];
        EXPECT_EQ(severity, 2);
    }
}

TEST(CatalogueCheck, ReportsBrokenTranslations) {
    // Every text is the English one except Dutch, so any problem found belongs to NLD.
    auto entryWith = [](const wchar_t* dutch) {
        CatalogueEntry entry{1015, 4, {}};
        for (auto& text : entry.Texts) text = L"Array %1!d! has gone critical.";
        entry.Texts[kLanguageDutch] = dutch;
        return entry;
    };
    // Offsets count wide characters from 0: in "Array %1!d! is 100% kritiek." the lone % comes
    // after 18 characters. A different insert number or format, a missing insert or a repeated one
    // all count as differing inserts; an empty or null template is reported as missing.
    static const struct {
        const wchar_t* dutch;
        const char* problem;
    } cases[] = {
        {L"Array %1!x! is kritiek geworden.", "message 1015 NLD: inserts differ from English"},
        {L"Array %2!d! is kritiek geworden.", "message 1015 NLD: inserts differ from English"},
        {L"Array is kritiek geworden.", "message 1015 NLD: inserts differ from English"},
        {L"Array %1!d! %1!d! is kritiek geworden.", "message 1015 NLD: inserts differ from English"},
        {L"Array %1!d is kritiek geworden.", "message 1015 NLD: malformed insert at offset 6"},
        {L"Array %1 is kritiek geworden.", "message 1015 NLD: malformed insert at offset 6"},
        {L"Array %1!d! is 100% kritiek.", "message 1015 NLD: malformed insert at offset 18"},
        {L"Array %1!d! is kritiek geworden!", "message 1015 NLD: stray \"!\" at offset 31"},
        {L"", "message 1015 NLD: no template"},
        {nullptr, "message 1015 NLD: no template"},
    };
    for (const auto& c : cases) {
        const CatalogueEntry entry = entryWith(c.dutch);
        EXPECT_THAT(checkCatalogue(std::span(&entry, 1)), testing::ElementsAre(c.problem)) << c.problem;
    }
    // The same insert at another position passes, so inserts are compared without regard to where
    // they stand.
    const CatalogueEntry reordered = entryWith(L"%1!d! : array kritiek.");
    EXPECT_THAT(checkCatalogue(std::span(&reordered, 1)), testing::IsEmpty());
}

TEST(CatalogueCheck, ReportsOrderAndSeverity) {
    // Only the second entry is faulty: its id is below the one before it and its severity is
    // outside 1-4; both problems are listed, the order one first.
    CatalogueEntry entries[2] = {{1020, 2, {}}, {1010, 5, {}}};
    for (auto& entry : entries) {
        for (auto& text : entry.Texts) text = L"Config Change.";
    }
    EXPECT_THAT(checkCatalogue(entries), testing::ElementsAre("message 1010: id out of order",
                                                              "message 1010: severity 5 outside 1-4"));
}

}  // namespace
