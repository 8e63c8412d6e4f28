// For unit tests: collects what the tool writes to the console (print, and the lower layers' direct
// console writes) while an instance lives, in place of standard output.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"

namespace testsupport {

class ConsoleCapture : public platform::ConsoleSink {
  public:
    ConsoleCapture() : previous_(platform::setConsoleSink(this)) {}
    ~ConsoleCapture() { platform::setConsoleSink(previous_); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    long write(const char* text, std::size_t length) override {
        text_.append(text, length);
        return static_cast<long>(length);
    }
    const std::string& text() const { return text_; }

  private:
    platform::ConsoleSink* previous_;
    std::string text_;
};

}  // namespace testsupport
