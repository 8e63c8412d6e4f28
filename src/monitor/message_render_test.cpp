/*
 * Exercises RenderMessage and renderMessageFrom: catalogue messages in several languages and with
 * extreme arguments, the replacement for unknown ids, trace nesting and clamping, the limits on
 * formatting registered strings, and cutting text to the buffer. A fixture resets the process-wide
 * trace state before each test, and the render helper returns result, severity and text together.
 */
#include "monitor/message_render.h"

#include <gtest/gtest.h>

#include <string>

#include "monitor/trace_state.h"

namespace {

struct Rendered {
    int result;
    int severity;
    std::wstring text;
};

Rendered render(std::uint32_t id, const MessageArguments& arguments,
                std::uint32_t language = kLanguageEnglish) {
    wchar_t text[kRenderedTextCapacity];
    // -7 is no valid severity, so a path that left it unset would fail the severity check.
    int severity = -7;
    int result = RenderMessage(id, language, text, severity, arguments);
    // Building the wstring reads up to the terminator, so this relies on RenderMessage terminating
    // a non-empty buffer.
    return {result, severity, text};
}

// Trace rendering keeps process-wide state; every test starts from the state the program starts with.
class MessageRenderTest : public testing::Test {
  protected:
    // Depth -1 is the state before any routine is entered, so the first entry is indented by 0
    // blanks; with a fresh cache, unknown keys render as "bogus" in these tests.
    void SetUp() override {
        TraceDepth = -1;
        gTraceStringCache = TraceStringCache{};
    }
};

// Arguments left out of a brace list are zero. %d prints the argument as signed, so 0xFFFFFFFF
// shows as -1; %x is lowercase and %X uppercase. Unknown ids render 1011 with only arguments 1-4,
// in the requested language.
TEST_F(MessageRenderTest, CatalogueMessages) {
    static const struct {
        std::uint32_t id;
        std::uint32_t language;
        MessageArguments arguments;
        int result;
        int severity;
        const wchar_t* text;
    } cases[] = {
        {1015, kLanguageEnglish, {3}, 1, 4, L"Array 3 has gone critical."},
        {1154,
         kLanguageEnglish,
         {1, 4, 2},
         1,
         2,
         L"Array 2 assigned dedicated spare on controller 1 channel 4."},
        {1015, kLanguageDutch, {3}, 1, 4, L"Array 3 is kritiek geworden."},
        {1015, 13, {3}, 1, 4, L"Array 3 has gone critical."},  // out-of-range language renders English
        {1015, 0xFFFFFFFF, {3}, 1, 4, L"Array 3 has gone critical."},
        {1001,
         kLanguageGerman,
         {},
         1,
         1,
         L"Mitteilungsbereich initialisiert, Mitteilungsprotokollierung wird gestartet."},
        {1068, kLanguageEnglish, {192, 168, 0, 7}, 1, 3, L"System is being remotely managed by 192.168.0.7."},
        {1052, kLanguageEnglish, {0xDEADBEEF, 0}, 1, 2, L"Block number low=0xdeadbeef, high=0x0."},
        {1013, kLanguageEnglish, {0xFFFFFFFF, 2}, 1, 4, L"Drive failed on controller -1 channel 2."},
        {1128,
         kLanguageEnglish,
         {0x1A, 55},
         1,
         2,
         L"Downloading flash image to controller 1a, percent complete 55."},
        {1037, kLanguageEnglish, {}, 1, 2, L"Config Change."},
        // Unknown ids render message 1011 with the id and arguments 1-4, and are critical.
        {2000,
         kLanguageEnglish,
         {5, 6, 7, 8, 9},
         0,
         4,
         L"Could not find message ID 2000 (0x7d0) for translation, p1=0x5, p2=0x6, p3=0x7, p4=0x8."},
        {1007,
         kLanguageEnglish,
         {},
         0,
         4,
         L"Could not find message ID 1007 (0x3ef) for translation, p1=0x0, p2=0x0, p3=0x0, p4=0x0."},
        {2000,
         kLanguageDutch,
         {5, 6, 7, 8},
         0,
         4,
         L"Bericht-ID 2000 (0x7d0) niet gevonden voor vertaling, p1=0x5, p2=0x6, p3=0x7, p4=0x8."},
        // Ids 0 and 10-999 are neither trace records nor catalogue messages.
        {0,
         kLanguageEnglish,
         {1, 2},
         0,
         4,
         L"Could not find message ID 0 (0x0) for translation, p1=0x1, p2=0x2, p3=0x0, p4=0x0."},
        {10,
         kLanguageEnglish,
         {},
         0,
         4,
         L"Could not find message ID 10 (0xa) for translation, p1=0x0, p2=0x0, p3=0x0, p4=0x0."},
        {999,
         kLanguageEnglish,
         {},
         0,
         4,
         L"Could not find message ID 999 (0x3e7) for translation, p1=0x0, p2=0x0, p3=0x0, p4=0x0."},
    };
    for (const auto& c : cases) {
        Rendered rendered = render(c.id, c.arguments, c.language);
        EXPECT_EQ(rendered.text, c.text) << c.id << " language " << c.language;
        EXPECT_EQ(rendered.result, c.result) << c.id;
        EXPECT_EQ(rendered.severity, c.severity) << c.id;
    }
}

// The one-entry span lacks both 2000 and 1011, so the built-in English text with its trailing
// newline appears at severity 4, while 1037 still renders from that span.
TEST_F(MessageRenderTest, WithoutMessage1011TheRendererSaysItCannotTranslate) {
    const CatalogueEntry* config = findCatalogueEntry(MessageCatalogue, 1037);
    ASSERT_NE(config, nullptr);
    wchar_t text[kRenderedTextCapacity];
    int severity = 0;
    EXPECT_EQ(renderMessageFrom(std::span(config, 1), 2000, kLanguageEnglish, text, severity, {5, 6, 7, 8}),
              0);
    EXPECT_EQ(std::wstring(text), L"CANNOT TRANSLATE, msg_id=2000 (0x7d0), p1=0x5, p2=0x6, p3=0x7, p4=0x8\n");
    EXPECT_EQ(severity, 4);
    EXPECT_EQ(renderMessageFrom(std::span(config, 1), 1037, kLanguageEnglish, text, severity, {}), 1);
    EXPECT_EQ(std::wstring(text), L"Config Change.");
}

// Depth walk from -1: three entries print 0, 1 and 2 blanks and leave depth 2; the exit with a
// line prints at 2 and leaves 1; each bare exit prints at the current depth and lowers it, and
// from -1 the indent clamps to 0 and the depth stays -1. Ids 3 and 4 leave the depth alone, and
// 08X pads to eight uppercase hex digits.
TEST_F(MessageRenderTest, NestedRoutinesAreIndentedByDepth) {
    static const struct {
        std::uint32_t id;
        MessageArguments arguments;
        const wchar_t* text;
    } sequence[] = {
        {2,
         {0x1A, 1, 2, 10},
         L"TRACE: Entering Routine, NestID: 0x0000001A, Routine: bogus File: bogus, Line: 10"},
        {2,
         {0x1B, 1, 2, 20},
         L" TRACE: Entering Routine, NestID: 0x0000001B, Routine: bogus File: bogus, Line: 20"},
        {2,
         {0x1C, 1, 2, 30},
         L"  TRACE: Entering Routine, NestID: 0x0000001C, Routine: bogus File: bogus, Line: 30"},
        {5, {31, 3}, L"  TRACE: [Line: 31] bogus"},
        {6, {40, 4}, L"  TRACE: Exiting Routine [Line: 40], bogus"},
        {7, {}, L" TRACE: Exiting Routine (no other info available)"},
        {7, {}, L"TRACE: Exiting Routine (no other info available)"},
        {7, {}, L"TRACE: Exiting Routine (no other info available)"},  // depth stays at 0
        {3,
         {0xAB, 7, 0xC, 0x1, 0x2, 0x80, 0x3, 0xF},
         L"TRACE: ...IOC=000000AB, Route=7, DevInt=C, SectStrt=1.00000002, SCnt=80, Flg=3, State=F"},
        {4,
         {0, 1, 2, 3, 0xab, 0xcd, 0x1000},
         L"TRACE: ...IOC: RetSts=0 AdrElm=1, AdrLst=2, AdrOff=3, PhysAddr=ab.000000CD, AddrSize=1000"},
    };
    for (const auto& step : sequence) {
        Rendered rendered = render(step.id, step.arguments);
        EXPECT_EQ(rendered.text, step.text) << step.id;
        EXPECT_EQ(rendered.result, 1);
        EXPECT_EQ(rendered.severity, 1);
    }
}

// A stored 1000 clamps to 40 and is written back as 40; entering at 40 stays at 40; a stored -50
// counts as -1, prints no blanks and leaves -1.
TEST_F(MessageRenderTest, DepthIsClampedToFortyBlanks) {
    TraceDepth = 1000;
    std::wstring deep = render(5, {1, 0}).text;
    EXPECT_EQ(deep, std::wstring(40, L' ') + L"TRACE: [Line: 1] bogus");
    EXPECT_EQ(TraceDepth, 40);
    render(2, {});
    EXPECT_EQ(TraceDepth, 40);
    TraceDepth = -50;
    EXPECT_EQ(render(7, {}).text, L"TRACE: Exiting Routine (no other info available)");
    EXPECT_EQ(TraceDepth, -1);
}

// Ids 8 and 9 write 40 blanks whatever the depth and leave it at 3.
TEST_F(MessageRenderTest, SuspendMarkersAlwaysCarryFortyBlanks) {
    TraceDepth = 3;
    EXPECT_EQ(render(8, {}).text, std::wstring(40, L' ') + L"*********** TRACE SUSPENDED ************");
    EXPECT_EQ(render(9, {}).text,
              std::wstring(40, L' ') + L"*********** TRACE RESTARTED AFTER BEING SUSPENDED ************");
    EXPECT_EQ(TraceDepth, 3);
}

TEST_F(MessageRenderTest, RegisteredStringIsFormattedOnceAndNeverBeyondItsValues) {
    // Key 42 is not registered: the text is "bogus" and the lookup leaves the key in the first
    // slot.
    EXPECT_EQ(render(1, {42, 1, 2}).text, L"bogus");
    EXPECT_EQ(gTraceStringCache.entries[0].key, 42u);

    // Slots are filled directly; arguments 3, 8 and 0xBEEF fill %d, %d and %X.
    gTraceStringCache.entries[1] = {true, 7, L"queue %d of %d, state %X"};
    EXPECT_EQ(render(1, {7, 3, 8, 0xBEEF}).text, L"queue 3 of 8, state BEEF");
    // Eight conversions but only arguments 2-8 to fill them: the text stays as it is.
    gTraceStringCache.entries[2] = {true, 8, L"%d %d %d %d %d %d %d %d"};
    EXPECT_EQ(render(1, {8, 1, 2, 3, 4, 5, 6, 7}).text, L"%d %d %d %d %d %d %d %d");
    // A string conversion would read an integer as a pointer: the text stays as it is.
    gTraceStringCache.entries[3] = {true, 9, L"name %s"};
    EXPECT_EQ(render(1, {9, 1}).text, L"name %s");
    // "%%" becomes "%" once; the result is not formatted again.
    gTraceStringCache.entries[4] = {true, 10, L"100%%d done"};
    EXPECT_EQ(render(1, {10, 5}).text, L"100%d done");
    // A registered string reached through a string insert is plain text.
    gTraceStringCache.entries[5] = {true, 11, L"%x%x%n"};
    // Id 5 passes argument 2, here 11, through its %2!s! insert as a key, and that string is
    // copied without any formatting.
    EXPECT_EQ(render(5, {12, 11}).text, L"TRACE: [Line: 12] %x%x%n");
}

TEST_F(MessageRenderTest, TextIsCutAt255CharactersWithItsTerminator) {
    // %0300d asks for 300 characters; the output stops at 254 plus the terminator.
    gTraceStringCache.entries[0] = {true, 1, L"%0300d"};
    EXPECT_EQ(render(1, {1, 5}).text, std::wstring(254, L'0'));

    // A smaller buffer than 255 is respected, and nothing after it is touched.
    wchar_t small[12];
    std::fill(std::begin(small), std::end(small), L'#');
    int severity = 0;
    // A 10-character span holds nine characters and the terminator.
    EXPECT_EQ(RenderMessage(1015, kLanguageEnglish, std::span(small, 10), severity, {3}), 1);
    EXPECT_EQ(std::wstring(small), L"Array 3 h");
    EXPECT_EQ(small[10], L'#');
    EXPECT_EQ(small[11], L'#');

    wchar_t untouched = L'#';
    // A zero-length span is not written at all, yet the result is still 1.
    EXPECT_EQ(RenderMessage(1015, kLanguageEnglish, std::span(&untouched, 0), severity, {3}), 1);
    EXPECT_EQ(untouched, L'#');
}

TEST_F(MessageRenderTest, EveryCatalogueMessageRendersInEveryLanguage) {
    // All-ones arguments give the widest output; no % left shows that each insert was expanded,
    // and no text may come out empty.
    const MessageArguments extremes = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
                                       0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    for (const CatalogueEntry& entry : MessageCatalogue) {
        for (std::uint32_t language = 0; language < kLanguageCount; ++language) {
            Rendered rendered = render(entry.MessageId, extremes, language);
            EXPECT_EQ(rendered.result, 1);
            EXPECT_EQ(rendered.severity, entry.Severity);
            EXPECT_EQ(rendered.text.find(L'%'), std::wstring::npos) << entry.MessageId << " " << language;
            EXPECT_FALSE(rendered.text.empty());
        }
    }
}

}  // namespace
