// Reading an SMTP reply off the wire: one or more lines, every line but the last written "NNN-text",
// the last "NNN text" or "NNN" alone, each ended by CR LF (a bare LF is taken too). Bytes may arrive in
// any pieces; the reader collects them until the final line is complete.
#pragma once

#include <cstddef>
#include <cstdint>

class SmtpReplyReader {
  public:
    enum class State { kIncomplete, kComplete, kMalformed };

    // Longest line and most lines a reply may have; beyond them the reply is malformed, so that a
    // server cannot keep the client reading for ever.
    static constexpr std::size_t kMaxLineLength = 2048;
    static constexpr std::size_t kMaxLines = 128;

    // Feeds length received bytes. Once the reply is complete or malformed, further bytes are ignored.
    State feed(const char* data, std::size_t length);

    State state() const { return state_; }
    // The three-digit code of the final line (0 until the reply is complete).
    int code() const { return code_; }

  private:
    void endLine();

    State state_ = State::kIncomplete;
    int code_ = 0;
    char line_[kMaxLineLength] = {};
    std::size_t lineLength_ = 0;
    std::size_t lines_ = 0;
};
