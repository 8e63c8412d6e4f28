/*
 * Builds the text sent after DATA: Date, From, To and Subject headers, MIME headers declaring
 * UTF-8 plain text, an empty line, the body as CR LF lines with leading dots doubled, and the
 * closing ".". mailDateText and mailBodyTimeStamp format a LocalTime with the same weekday and
 * month names.
 */
#include "monitor/mail_message.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/time_names.h"

std::string mailDateText(const platform::LocalTime& when) {
    const int offset = when.utcOffsetMinutes;
    const int magnitude = std::abs(offset);
    char text[64];
    // The sign is written apart from the magnitude; for example, -330 minutes gives "-0530", and %
    // 100 keeps the hours to two digits.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                  weekdayAbbreviation(when.weekday), when.day, monthAbbreviation(when.month), when.year,
                  when.hour, when.minute, when.second, offset < 0 ? '-' : '+', (magnitude / 60) % 100,
                  magnitude % 60);
    return text;
}

std::string mailBodyTimeStamp(const platform::LocalTime& when) {
    char text[60];
    std::snprintf(text, sizeof text, "%s %02d %s %04d %02d:%02d:%02d - ", weekdayAbbreviation(when.weekday),
                  when.day, monthAbbreviation(when.month), when.year, when.hour, when.minute, when.second);
    return text;
}

bool hasLineBreak(const char* text) {
    return text != nullptr && std::strpbrk(text, "\r\n") != nullptr;
}

std::string smtpBodyText(const std::string& body) {
    std::string out;
    out.reserve(body.size() + body.size() / 16 + 8);
    bool lineStart = true;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end while a bare CR or LF each counts as one, so "a\r\rb"
            // gives an empty line between a and b.
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
            out += "\r\n";
            lineStart = true;
            continue;
        }
        // A line starting with "." gets one more, so a body line holding only "." cannot end the
        // message early.
        if (lineStart && c == '.') out += '.';
        out += c;
        lineStart = false;
    }
    // An unended last line is ended here, so the terminator starts on a line of its own.
    if (!lineStart) out += "\r\n";
    return out;
}

std::string buildMailMessage(const char* sender, const char* recipient, const char* subject,
                             const std::string& body, const platform::LocalTime& when) {
    std::string message;
    message += "Date: " + mailDateText(when) + "\r\n";
    message += std::string("From: ") + sender + "\r\n";
    message += std::string("To: ") + recipient + "\r\n";
    message += std::string("Subject: ") + subject + "\r\n";
    // Event texts in most languages are not ASCII: say that the body is UTF-8.
    message += "MIME-Version: 1.0\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\n";
    message += "Content-Transfer-Encoding: 8bit\r\n";
    message += "\r\n";
    message += smtpBodyText(body);
    // This line alone tells the server that the message is complete.
    message += ".\r\n";
    return message;
}
