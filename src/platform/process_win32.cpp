// Starting a program without a shell or a path search, and the computer's identity, on Windows.
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/fixed_text.h"
#include "platform/path_folder.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Quotes one argument the way the C runtime splits a command line back into words, so that each word
// arrives as it was given, blanks and quotes included.
void appendQuoted(std::string& line, const char* word) {
    if (word[0] != '\0' && std::strpbrk(word, " \t\n\v\"") == nullptr) {
        line += word;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char* c = word; *c != '\0'; ++c) {
        if (*c == '\\') {
            ++backslashes;
            continue;
        }
        if (*c == '"')
            line.append(backslashes * 2 + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += *c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

std::wstring wideText(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (size <= 0) return std::wstring();
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), size);
    text.resize(static_cast<std::size_t>(size - 1));
    return text;
}

// This process's environment block less the variables given anew (names compare without regard to
// case, as Windows compares them), then the given ones, ended by an empty entry.
bool environmentBlock(const EnvironmentEntry* entries, std::size_t count, std::wstring* block) {
    std::vector<std::wstring> names;
    for (std::size_t i = 0; i < count; ++i) names.push_back(wideText(entries[i].name) + L"=");
    wchar_t* current = GetEnvironmentStringsW();
    if (current == nullptr) return false;
    for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
        bool replaced = false;
        for (const std::wstring& name : names)
            replaced = replaced || _wcsnicmp(entry, name.c_str(), name.size()) == 0;
        if (!replaced) block->append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(current);
    for (std::size_t i = 0; i < count; ++i)
        block->append(names[i]).append(wideText(entries[i].value)).push_back(L'\0');
    block->push_back(L'\0');
    return true;
}

}  // namespace

bool pathIsAbsolute(const char* path) {
    if (path == nullptr) return false;
    const bool drive = ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool share = (path[0] == '\\' && path[1] == '\\');
    return drive || share;
}

bool startProgram(const char* path, const char* const* arguments, std::size_t count,
                  const EnvironmentEntry* environment, std::size_t environmentCount) {
    if (!pathIsAbsolute(path) || arguments == nullptr || count == 0) return false;
    std::string line;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) line += ' ';
        appendQuoted(line, arguments[i]);
    }
    std::wstring block;
    const bool ownEnvironment =
        environmentCount > 0 && environmentBlock(environment, environmentCount, &block);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // The application name is given, so the system neither searches the path nor reads the first word
    // of the command line as the program. The environment block is UTF-16, so that event texts in any
    // language arrive as they are.
    if (!CreateProcessA(path, line.data(), nullptr, nullptr, FALSE,
                        ownEnvironment ? CREATE_UNICODE_ENVIRONMENT : 0,
                        ownEnvironment ? block.data() : nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool executableDirectory(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    char path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    return copyFolderOfPath(path, '\\', buffer, capacity);
}

bool computerName(char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    buffer[0] = '\0';
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameA(name, &size) || name[0] == '\0') return false;
    KX_CopyFixedText(buffer, capacity, name);
    return true;
}

}  // namespace platform
