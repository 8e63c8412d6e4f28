// The computer's name in the form Windows gives it, for the POSIX backend: Windows names a computer by its
// NetBIOS name, the first label of its host name in upper case and at most 15 characters, and the tool
// shows that name (the mail subject) the same way on every system.
#pragma once

#include <cstddef>

namespace platform {

inline constexpr std::size_t kComputerNameMaxLength = 15;  // Windows' MAX_COMPUTERNAME_LENGTH

// Copies the computer name of hostName ("build-7.example.org" gives "BUILD-7") into buffer (capacity
// bytes), cut to capacity - 1 characters and NUL-terminated. Returns false, leaving buffer empty, when
// the name would be empty.
inline bool copyComputerNameOfHost(const char* hostName, char* buffer, std::size_t capacity) {
    if (capacity == 0) return false;
    std::size_t length = 0;
    for (; hostName[length] != '\0' && hostName[length] != '.' && length < kComputerNameMaxLength &&
           length + 1 < capacity;
         ++length) {
        const char c = hostName[length];
        buffer[length] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    buffer[length] = '\0';
    return length > 0;
}

}  // namespace platform
