/*
 * Collects reply bytes into one line buffer and judges each finished line: feed appends bytes and
 * calls endLine at each line feed, which sets the state and, on the final line, the code.
 */
#include "monitor/smtp_reply.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

SmtpReplyReader::State SmtpReplyReader::feed(const char* data, std::size_t length) {
    for (std::size_t i = 0; i < length && state_ == State::kIncomplete; ++i) {
        const char c = data[i];
        if (c == '\n') {
            endLine();
        } else if (lineLength_ < kMaxLineLength) {
            line_[lineLength_++] = c;
        } else {
            state_ = State::kMalformed;
        }
    }
    return state_;
}

void SmtpReplyReader::endLine() {
    std::size_t length = lineLength_;
    // A CR just before the LF is dropped, so CR LF and a bare LF end lines alike.
    if (length > 0 && line_[length - 1] == '\r') --length;
    lineLength_ = 0;
    if (++lines_ > kMaxLines || length < 3 || !isDigit(line_[0]) || !isDigit(line_[1]) ||
        !isDigit(line_[2])) {
        state_ = State::kMalformed;
        return;
    }
    if (length > 3 && line_[3] == '-') return;  // a continuation line: the reply goes on
    if (length > 3 && line_[3] != ' ') {
        state_ = State::kMalformed;
        return;
    }
    // For "250 ok", 2*100 + 5*10 + 0 gives 250.
    code_ = (line_[0] - '0') * 100 + (line_[1] - '0') * 10 + (line_[2] - '0');
    state_ = State::kComplete;
}
