// The text of a notification mail as it goes on the wire after DATA: headers, an empty line, the body
// with every line ended by CR LF and leading dots doubled, and the terminating ".".
#pragma once

#include <string>

#include "platform/platform.h"

// "Sun, 13 Dec 2026 22:54:34 +0100": the date-time form of mail headers (weekday, day, month, four-digit
// year, time, offset from UTC).
std::string mailDateText(const platform::LocalTime& when);

// "Sun 13 Dec 2026 22:54:34 - ": the time stamp that begins each line of a mail body.
std::string mailBodyTimeStamp(const platform::LocalTime& when);

// True when text holds a CR or an LF, which would end a header or a command early.
bool hasLineBreak(const char* text);

// The body as SMTP carries it: each line ended by CR LF (a bare LF or a bare CR ends a line too), a line
// beginning with "." written with one more ".", and the last line ended even when the body does not end
// with a line feed.
std::string smtpBodyText(const std::string& body);

// The whole message after DATA, terminator ".\r\n" included.
std::string buildMailMessage(const char* sender, const char* recipient, const char* subject,
                             const std::string& body, const platform::LocalTime& when);
