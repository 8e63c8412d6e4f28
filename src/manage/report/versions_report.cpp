/*
 * Builds a text record for each matching driver file: the file's path, then "|Name=value" fields
 * for its attributes, three times, size and version-resource strings. fileInfoRecords searches the
 * directory and fillRecord appends the fields through append, which cuts them at the record size.
 * driverVersion keeps the first product version found for the versions block. A process-wide flag
 * makes the driver line appear once until resetDriverVersionPrinted clears it.
 */
#include "manage/report/versions_report.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frontend/output.h"
#include "frontend/text_routines.h"
#include "platform/platform.h"

namespace {

// Set after the first attempt, so that a run over several controller groups prints the driver line once.
bool driverVersionPrinted = false;

// The order here is the order the version fields take in a record; both spellings of the product
// version are read so that either can be found later.
constexpr const char* kVersionStrings[] = {"FileDescription", "FileVersion",    "InternalName",
                                           "CompanyName",     "LegalCopyright", "OriginalFilename",
                                           "ProductName",     "ProductVersion", "Product Version"};

// Appends printf-style text to a record, cut to the record's size.
void append(FileInfoRecord* record, const char* format, ...) __attribute__((format(printf, 2, 3)));
void append(FileInfoRecord* record, const char* format, ...) {
    const std::size_t used = std::strlen(record->text);
    // A full record takes nothing more; otherwise vsnprintf writes at most the remaining bytes,
    // terminator included, so with 2040 bytes used only 7 more characters fit and the record stays
    // terminated.
    if (used + 1 >= kFileInfoRecordSize) return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(record->text + used, kFileInfoRecordSize - used, format, arguments);
    va_end(arguments);
}

void appendTime(FileInfoRecord* record, const char* name, const platform::FileTime& t) {
    append(record, "|%s=%02d/%02d/%04d %02d:%02d:%02d.%03d", name, t.month, t.day, t.year, t.hour, t.minute,
           t.second, t.millisecond);
}

bool lookUpString(const platform::VersionInfo* info, std::uint32_t table, const char* name, char* value,
                  std::size_t capacity) {
    char subBlock[96];
    // The table becomes eight hex digits in the sub-block path, and an empty string counts as
    // missing.
    std::snprintf(subBlock, sizeof subBlock, "\\StringFileInfo\\%08lx\\%s", static_cast<unsigned long>(table),
                  name);
    return platform::versionInfoString(info, subBlock, value, capacity) && value[0] != '\0';
}

// The string table to read: the first entry of the translation table, else the Western European table
// when it names the product, else the Unicode one.
std::uint32_t stringTable(const platform::VersionInfo* info) {
    std::uint32_t table = 0;
    // A translation entry is used as it stands, even when that table does not exist; there is no
    // fallback then, and the lookups find nothing.
    if (platform::versionInfoTranslation(info, &table)) return table;
    char probe[kFileInfoRecordSize];
    if (lookUpString(info, 0x040904E4, "ProductName", probe, sizeof probe)) return 0x040904E4;
    return 0x040904B0;
}

void appendVersionStrings(FileInfoRecord* record, const char* path) {
    platform::VersionInfo* info = platform::versionInfoOpen(path);
    if (info == nullptr) return;
    const std::uint32_t table = stringTable(info);
    for (const char* name : kVersionStrings) {
        char value[kFileInfoRecordSize];
        if (lookUpString(info, table, name, value, sizeof value)) append(record, "|%s=%s", name, value);
    }
    platform::versionInfoClose(info);
}

void fillRecord(FileInfoRecord* record, const char* path, const platform::FoundFile& file) {
    record->text[0] = '\0';
    append(record, "%s", path);
    append(record, "|Attributes=%x", file.attributes);
    appendTime(record, "CreationTime", file.creation);
    appendTime(record, "LastAccessTime", file.lastAccess);
    appendTime(record, "LastWriteTime", file.lastWrite);
    // Only the low 32 bits of the size are kept, in hex: a 0x1234-byte file gives "FileSize=1234".
    append(record, "|FileSize=%x", static_cast<unsigned>(file.size & 0xFFFFFFFFu));
    appendVersionStrings(record, path);
}

// The product version in one record, or false. Fields are split at "|"; within a field the first
// "ProductVersion=", else the first "Product Version=", starts the value.
bool productVersionOf(const char* record, char* version, std::size_t capacity) {
    const char* field = record;
    for (;;) {
        const char* fieldEnd = std::strchr(field, '|');
        const std::size_t fieldLength =
            fieldEnd != nullptr ? static_cast<std::size_t>(fieldEnd - field) : std::strlen(field);
        const std::string text(field, fieldLength);
        for (const char* key : {"ProductVersion=", "Product Version="}) {
            const std::size_t at = text.find(key);
            if (at != std::string::npos) {
                std::snprintf(version, capacity, "%s", text.c_str() + at + std::strlen(key));
                return true;
            }
        }
        if (fieldEnd == nullptr) return false;
        field = fieldEnd + 1;
    }
}

}  // namespace

int fileInfoRecords(const char* directory, const char* pattern, FileInfoRecord* records, int maximum) {
    const std::size_t directoryLength = std::strlen(directory);
    // A backslash goes between directory and pattern unless the directory already ends with one,
    // so both forms give the same paths.
    const bool endsWithSeparator = directoryLength > 0 && directory[directoryLength - 1] == '\\';
    const char* separator = endsWithSeparator ? "" : "\\";
    char searchPath[1024];
    std::snprintf(searchPath, sizeof searchPath, "%s%s%s", directory, separator, pattern);

    // Redirection is off for the whole search and turned back on before returning; nothing returns
    // in between.
    platform::fileSystemRedirection(false);
    int filled = 0;
    platform::FoundFile file;
    platform::FileSearch* search = platform::fileSearchFirst(searchPath, &file);
    for (bool more = search != nullptr; more && filled < maximum;
         more = platform::fileSearchNext(search, &file)) {
        char path[1024];
        std::snprintf(path, sizeof path, "%s%s%s", directory, separator, file.name);
        fillRecord(&records[filled++], path, file);
    }
    platform::fileSearchClose(search);
    platform::fileSystemRedirection(true);
    return filled;
}

void driverVersion(const char* fileName, char* version, std::size_t capacity) {
    // With no room nothing is written; otherwise "Unknown" stays when the system directory, the
    // file or a product version is missing.
    if (capacity == 0) return;
    std::snprintf(version, capacity, "%s", "Unknown");
    char system[256];
    if (!platform::systemDirectory(system, sizeof system)) return;
    char directory[300];
    std::snprintf(directory, sizeof directory, "%s\\drivers", system);

    // Room for every record the search may give, but not cleared: each record is written before it is
    // read, so only the pages of the records found are ever touched.
    const std::unique_ptr<FileInfoRecord[]> records(new FileInfoRecord[kMaxFileInfoRecords]);
    const int count = fileInfoRecords(directory, fileName, records.get(), kMaxFileInfoRecords);
    for (int i = 0; i < count; ++i) {
        // Records come in search order, and the first one with a product version ends the scan.
        if (productVersionOf(records[i].text, version, capacity)) return;
    }
}

void versionsBlock() {
    print("<VERSIONS>\n\n");
    print("vezer:  %s\n", kVezerVersion);
    // The flag is set after the first attempt even when the version stayed unknown, so a missing
    // driver is not searched for again.
    if (driverVersionPrinted) return;
    char version[256];
    driverVersion("rorudo.sys", version, sizeof version);
    if (std::strcmp(version, "Unknown") != 0) print("rorudo: %s\n", displayText(version).c_str());
    driverVersionPrinted = true;
}

void resetDriverVersionPrinted() {
    driverVersionPrinted = false;
}
