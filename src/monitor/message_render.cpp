/*
 * Renders a message id and eight arguments into a caller's wide buffer through a BoundedWriter
 * capped at kRenderedTextCapacity. Ids 1-9 go through the trace template table and read and move
 * the global TraceDepth; ids from 1000 are looked up in the catalogue; any other or unknown id
 * gets message 1011, or the built-in kCannotTranslate when the catalogue lacks 1011. String
 * inserts resolve keys through the shared trace string cache, and every path finishes the writer
 * before returning.
 */
#include "monitor/message_render.h"

#include <algorithm>

#include "monitor/insert_format.h"
#include "monitor/severity.h"
#include "monitor/trace_state.h"

namespace {

using insert_format::BoundedWriter;

// Ids 10-999 fall between the two ranges and reach the replacement path.
constexpr std::uint32_t kFirstCatalogueId = 1000;
constexpr std::uint32_t kFirstTraceId = 1;
constexpr std::uint32_t kLastTraceId = 9;

// Rendered when even message 1011 is missing; its arguments are those of 1011's replacement list.
constexpr const wchar_t* kCannotTranslate =
    L"CANNOT TRANSLATE, msg_id=%1!d! (0x%1!x!), p1=0x%2!x!, p2=0x%3!x!, p3=0x%4!x!, p4=0x%5!x!\n";

enum class TraceLayout {
    RegisteredString,  // the registered string for argument 1, formatted with arguments 2-8; no indent
    Indented,          // indented by the nesting depth
    FullIndent,        // always all 40 blanks
};

// Entering (id 2) raises the depth before its own indent and the exits (ids 6 and 7) lower it
// after, so an exit line lines up with the lines inside its routine.
struct TraceTemplate {
    TraceLayout layout;
    int depthChangeBefore;  // applied before indenting
    int depthChangeAfter;   // applied after indenting
    const wchar_t* body;    // message-compiler template; "s" inserts take registered strings
};

// Indexed by trace id - 1.
constexpr std::array<TraceTemplate, kLastTraceId> kTraceTemplates = {{
    {TraceLayout::RegisteredString, 0, 0, nullptr},
    {TraceLayout::Indented, 1, 0,
     L"TRACE: Entering Routine, NestID: 0x%1!08X!, Routine: %2!s! File: %3!s!, Line: %4!d!"},
    {TraceLayout::Indented, 0, 0,
     L"TRACE: ...IOC=%1!08X!, Route=%2!d!, DevInt=%3!X!, SectStrt=%4!X!.%5!08X!, SCnt=%6!X!, Flg=%7!X!, "
     L"State=%8!X!"},
    {TraceLayout::Indented, 0, 0,
     L"TRACE: ...IOC: RetSts=%1!X! AdrElm=%2!X!, AdrLst=%3!X!, AdrOff=%4!X!, PhysAddr=%5!x!.%6!08X!, "
     L"AddrSize=%7!X!"},
    {TraceLayout::Indented, 0, 0, L"TRACE: [Line: %1!d!] %2!s!"},
    {TraceLayout::Indented, 0, -1, L"TRACE: Exiting Routine [Line: %1!d!], %2!s!"},
    {TraceLayout::Indented, 0, -1, L"TRACE: Exiting Routine (no other info available)"},
    {TraceLayout::FullIndent, 0, 0, L"*********** TRACE SUSPENDED ************"},
    {TraceLayout::FullIndent, 0, 0, L"*********** TRACE RESTARTED AFTER BEING SUSPENDED ************"},
}};

const wchar_t* registeredName(std::uint32_t key) {
    return traceStringLookup(gTraceStringCache, key);
}

// A count of zero or less writes nothing.
void writeBlanks(BoundedWriter<wchar_t>& writer, int count) {
    for (int i = 0; i < count; ++i) writer.put(L' ');
}

// The registered string's text is formatted once; it is never formatted a second time, so a "%"
// that the first pass produced stays plain text.
void renderTrace(BoundedWriter<wchar_t>& writer, std::uint32_t traceId, const MessageArguments& arguments) {
    // The caller passes only ids 1-9, so the index is 0-8; id 1 returns before its null body would
    // be used.
    const TraceTemplate& trace = kTraceTemplates[traceId - 1];
    switch (trace.layout) {
        case TraceLayout::RegisteredString:
            // Argument 1 is the string's key; arguments 2-8 fill its conversions.
            insert_format::formatIntegers(writer, registeredName(arguments[0]),
                                          std::span<const std::uint32_t>(arguments).subspan(1));
            return;
        case TraceLayout::FullIndent:
            writeBlanks(writer, kTraceIndentWidth);
            break;
        case TraceLayout::Indented: {
            // Clamp first so that no stored depth can overflow when it is moved.
            int depth = std::clamp(TraceDepth, -1, kTraceIndentWidth) + trace.depthChangeBefore;
            depth = std::clamp(depth, 0, kTraceIndentWidth);
            writeBlanks(writer, depth);
            // The stored depth thus stays within -1 to 40.
            TraceDepth = depth + trace.depthChangeAfter;
            break;
        }
    }
    insert_format::expandInserts(writer, trace.body, arguments, registeredName);
}

}  // namespace

int renderMessageFrom(std::span<const CatalogueEntry> catalogue, std::uint32_t messageId,
                      std::uint32_t languageIndex, std::span<wchar_t> text, int& severity,
                      const MessageArguments& arguments) {
    BoundedWriter<wchar_t> writer{text.data(), std::min(text.size(), kRenderedTextCapacity)};
    // Any index from 13 up, 0xFFFFFFFF included, falls back to English.
    if (languageIndex >= kLanguageCount) languageIndex = kLanguageEnglish;

    if (messageId >= kFirstTraceId && messageId <= kLastTraceId) {
        severity = kSeverityVeryLow;
        renderTrace(writer, messageId, arguments);
        writer.finish();
        return 1;
    }
    if (messageId >= kFirstCatalogueId) {
        if (const CatalogueEntry* entry = findCatalogueEntry(catalogue, messageId)) {
            severity = entry->Severity;
            insert_format::expandInserts(writer, entry->Texts[languageIndex], arguments, registeredName);
            writer.finish();
            return 1;
        }
    }

    // The missing id takes the first place and arguments 1-4 follow, so id 2000 with {5, 6, 7, 8,
    // 9} shows 2000, then 5 to 8, and 9 is dropped.
    const MessageArguments replacementArguments = {
        messageId, arguments[0], arguments[1], arguments[2], arguments[3], 0, 0, 0};
    const wchar_t* replacement = kCannotTranslate;
    severity = kSeverityCritical;
    // Message 1011 is rendered in the requested language with its own severity.
    if (const CatalogueEntry* notFound = findCatalogueEntry(catalogue, kMessageIdNotFound)) {
        replacement = notFound->Texts[languageIndex];
        severity = notFound->Severity;
    }
    insert_format::expandInserts(writer, replacement, replacementArguments, registeredName);
    writer.finish();
    return 0;
}

int RenderMessage(std::uint32_t messageId, std::uint32_t languageIndex, std::span<wchar_t> text,
                  int& severity, const MessageArguments& arguments) {
    return renderMessageFrom(MessageCatalogue, messageId, languageIndex, text, severity, arguments);
}
