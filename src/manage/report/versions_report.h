// The versions block that opens every query report: this program's version and, once per process, the
// product version of the installed rorudo driver file, read from its version resource through the
// file-information records.
#pragma once

#include <cstddef>

inline constexpr char kVezerVersion[] = "6.2.0-00060";

// A file-information record: the file's full path, then "|Name=value" fields for its attributes, times,
// size and version strings, cut to fit.
inline constexpr std::size_t kFileInfoRecordSize = 2048;
inline constexpr int kMaxFileInfoRecords = 200;

struct FileInfoRecord {
    char text[kFileInfoRecordSize];
};

// Prints "<VERSIONS>", the vezer line and, the first time in this process, the rorudo line when the
// driver's version is known.
void versionsBlock();

// Fills version (capacity bytes) with the product version of fileName in the system directory's
// "drivers" folder; leaves "Unknown" there when the file or its product version is missing.
void driverVersion(const char* fileName, char* version, std::size_t capacity);

// Fills one record per file of directory matching pattern (wildcards allowed), at most maximum. Returns
// the number of records filled.
int fileInfoRecords(const char* directory, const char* pattern, FileInfoRecord* records, int maximum);

// For tests: forgets that the driver line was printed.
void resetDriverVersionPrinted();
