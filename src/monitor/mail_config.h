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

// Applies the file's text (length bytes, need not be terminated) to values: mail address, mail server
// and program are cleared first (the from user is not). Each line, of which only the first 131
// characters count, is split into two blank-separated words; lines with fewer are skipped, unknown keys
// ignored, a key given twice takes its last value.
void parseMailConfigText(const char* text, std::size_t length, MailConfigValues* values);

// Reads the file at path into values. Returns 1 when it was read; 0 after printing
// "config file %s not found\n" when it cannot be opened.
[[nodiscard]] int readMailConfigFile(const char* path, MailConfigValues* values);

// The path of the file beside the running executable into path (capacity bytes). False when the
// executable's directory is unknown or the path does not fit.
[[nodiscard]] bool mailConfigPath(char* path, std::size_t capacity);
