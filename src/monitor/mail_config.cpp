/*
 * Reads the mail settings file into the fixed-size fields of MailConfigValues. parseMailConfigText
 * splits the text at LF or NUL, drops a CR before the line end, and stops at the first line over
 * the limit. It hands every other line to applyLine, which takes the first two words as key and
 * value and stores the value under one of four keys. readMailConfigFile reads at most kFileLimit
 * bytes and prints why the file could not be used, and mailConfigPath joins the executable's
 * directory and the file name.
 */
#include "monitor/mail_config.h"

#include <cstring>
#include <string>

#include "frontend/output.h"
#include "platform/platform.h"

namespace {

// The file is a handful of lines; anything beyond this is not read.
constexpr std::size_t kFileLimit = 64 * 1024;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Word {
    const char* start = nullptr;
    std::size_t length = 0;
};

// The next blank-separated word of line[*at..end), moving *at past it. A word that begins with a double
// quote runs to the next one, quotes included.
Word nextWord(const char* line, std::size_t end, std::size_t* at) {
    std::size_t i = *at;
    while (i < end && isBlank(line[i])) ++i;
    // A word may be empty: when only blanks remain, start points at end and length stays 0.
    Word word{line + i, 0};
    if (i < end && line[i] == '"') {
        // A CR is never part of a value: it would end a mail header or command early.
        for (++i; i < end && line[i] != '"' && line[i] != '\r'; ++i) {
        }
        // An unclosed quote runs to the end of the line, so "\"unclosed value" stays one word with
        // its quote.
        if (i < end && line[i] == '"') ++i;
    }
    while (i < end && !isBlank(line[i])) ++i;
    word.length = static_cast<std::size_t>(line + i - word.start);
    *at = i;
    return word;
}

bool wordIs(const Word& word, const char* key) {
    return word.length == std::strlen(key) && std::memcmp(word.start, key, word.length) == 0;
}

void store(char (&field)[kSettingCapacity], const Word& word) {
    // Cuts at kSettingCapacity - 1 characters so the terminator always fits in the field.
    std::size_t length = word.length < kSettingCapacity - 1 ? word.length : kSettingCapacity - 1;
    std::memcpy(field, word.start, length);
    field[length] = '\0';
}

void applyLine(const char* line, std::size_t length, MailConfigValues* values) {
    std::size_t at = 0;
    const Word key = nextWord(line, length, &at);
    const Word value = nextWord(line, length, &at);
    // A key with no value changes nothing, so a line such as "LONELY", or a blank line, leaves
    // every field as it was.
    if (key.length == 0 || value.length == 0) return;
    // Keys are compared exactly and case counts, so "mailaddr" is an unknown key.
    if (wordIs(key, "MAILADDR")) {
        store(values->mailAddress, value);
    } else if (wordIs(key, "MAILSERVER")) {
        store(values->mailServer, value);
    } else if (wordIs(key, "PROGRAM")) {
        store(values->program, value);
    } else if (wordIs(key, "FROMUSER")) {
        store(values->fromUser, value);
    }
}

}  // namespace

std::size_t parseMailConfigText(const char* text, std::size_t length, MailConfigValues* values) {
    // fromUser is not cleared, so a value set before parsing survives a file with no FROMUSER
    // line.
    values->mailAddress[0] = '\0';
    values->mailServer[0] = '\0';
    values->program[0] = '\0';
    std::size_t start = 0;
    for (std::size_t number = 1; start < length; ++number) {
        std::size_t end = start;
        while (end < length && text[end] != '\n' && text[end] != '\0') ++end;
        std::size_t lineLength = end - start;
        if (lineLength > 0 && text[end - 1] == '\r') --lineLength;
        // Lines are numbered from 1, which leaves 0 free to mean that every line was read.
        if (lineLength > kMailConfigLineLimit) return number;
        applyLine(text + start, lineLength, values);
        // Steps past the LF; at the end of the text start may pass length, which ends the loop.
        start = end + 1;
    }
    return 0;
}

MailConfigRead readMailConfigFile(const char* path, MailConfigValues* values) {
    platform::File* file = platform::fileOpen(path, platform::FileMode::kRead);
    if (file == nullptr) {
        print("config file %s not found\n", path);
        return MailConfigRead::kNotFound;
    }
    std::string text;
    char chunk[4096];
    for (;;) {
        const long got = platform::fileRead(file, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<std::size_t>(got));
        // Text beyond kFileLimit is dropped, so the last line kept may be cut.
        if (text.size() >= kFileLimit) {
            text.resize(kFileLimit);
            break;
        }
    }
    platform::fileClose(file);
    if (const std::size_t line = parseMailConfigText(text.data(), text.size(), values); line != 0) {
        print("config file %s line %d is longer than %d characters\n", path, static_cast<int>(line),
              static_cast<int>(kMailConfigLineLimit));
        return MailConfigRead::kLineTooLong;
    }
    return MailConfigRead::kRead;
}

bool mailConfigPath(char* path, std::size_t capacity) {
    char directory[1024] = {};
    if (!platform::executableDirectory(directory, sizeof directory)) return false;
    // The name is appended directly with no separator added, so the directory text must supply it;
    // the 1 counts the terminator.
    const std::size_t need = std::strlen(directory) + std::strlen(kMailConfigFileName) + 1;
    if (need > capacity) return false;
    std::strcpy(path, directory);
    std::strcat(path, kMailConfigFileName);
    return true;
}
