// The mail configuration file "vezer.cfg", read by follow mode's "--scan" from the directory of the
// executable: one "KEY value" pair a line, keys MAILADDR, MAILSERVER, PROGRAM and FROMUSER.
#pragma once

#include <cstddef>

inline constexpr std::size_t kSettingCapacity = 256;  // up to 255 characters and the terminator
inline constexpr char kMailConfigFileName[] = "vezer.cfg";

struct MailConfigValues {
    char mailAddress[kSettingCapacity] = {};
    char mailServer[kSettingCapacity] = {};
    char program[kSettingCapacity] = {};
    char fromUser[kSettingCapacity] = {};
};

inline constexpr std::size_t kMailConfigLineLimit = 131;

// Applies the file's text (length bytes, need not be terminated) to values: mail address, mail server
// and program are cleared first (the from user is not). Each line (its line end, LF or CR LF, not
// counted) is split into two blank-separated words; lines with fewer are skipped, unknown keys ignored, a
// key given twice takes its last value. A value that begins with a double quote runs to the next one,
// blanks included, and keeps its quotes, so that a PROGRAM path with a blank stays one word for the
// program's own reading (program_words.h). Returns 0 when every line was read; otherwise the number
// (from 1) of the first line longer than kMailConfigLineLimit characters, where reading stopped: such a
// line is refused whole rather than cut, since a cut address or path would be used as it stands.
[[nodiscard]] std::size_t parseMailConfigText(const char* text, std::size_t length, MailConfigValues* values);

enum class MailConfigRead {
    kRead,
    kNotFound,     // "config file %s not found\n" was printed
    kLineTooLong,  // "config file %s line %d is longer than 131 characters\n" was printed
};

// Reads the file at path into values, printing why when it cannot be used.
[[nodiscard]] MailConfigRead readMailConfigFile(const char* path, MailConfigValues* values);

// The path of the file beside the running executable into path (capacity bytes). False when the
// executable's directory is unknown or the path does not fit.
[[nodiscard]] bool mailConfigPath(char* path, std::size_t capacity);
