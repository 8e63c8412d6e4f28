// The one output routine of the front end and the log file that receives a copy of everything printed.
//
// Every report and message goes through print(): it writes to standard output and, while a log file is
// open and the log copy is enabled, writes the same text into the log file. The state behind it (log file,
// log copy flag, write-error flag) is process-wide and lives until exit.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Formats printf-style, replaces every control byte but line ends (\n, \r) and tabs with the stand-in of
// displayText (frontend/text_routines.h), and writes the text to standard output, then (log copy enabled and
// a log file open) the same text to the log file; a failed log write sets the write-error flag that
// closeLogFile reports. Returns the character count of the last write (console or log file), or -1 when that
// write failed.
int print(const char* format, ...) __attribute__((format(printf, 1, 2)));
int vprint(const char* format, std::va_list arguments);

// Sets the log copy flag from logCopy and clears the write-error flag. A name beginning with "-" opens no
// file (console output only) and succeeds. Otherwise creates or truncates the file, unbuffered and binary,
// and writes the header: "Command:" with every word of words[0..count), the local time line and the dash
// line. Returns true on success; false after writing "unable to open log file ..." straight to the
// console.
[[nodiscard]] bool openLogFile(const char* name, bool logCopy, std::int32_t count, const char* const* words);

// Closes the log file if one is open and forgets it. Returns false when any write to it failed.
[[nodiscard]] bool closeLogFile();

// Keep printed text out of the log file (the console still gets it), and let it in again.
void suspendLogCopy();
void resumeLogCopy();

// Prints "hit any key to exit\n".
void printExitPrompt();

// A run whose output is a document ("--json"): from here on every console write (print's, and those of the
// few routines that write to the console directly) is kept instead of shown, and print copies nothing into
// the log file, so that standard output carries the document alone. The kept text is the messages the
// run would have shown: a refusal's document quotes them.
void beginCollectingOutput();
bool collectingOutput();
// Everything kept since beginCollectingOutput.
const std::string& collectedOutput();

// Writes text as it is to the console, past the collection, and into the log file (when one is open).
// Returns false when either write failed.
bool printDocument(std::string_view text);
