// Sending one notification mail over a plain SMTP session (no authentication, no encryption).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// Results of sendMail; the values are the mail client's result codes.
enum MailResult : int {
    kMailSent = 1,
    kMailNoMemory = 2,
    kMailCannotOpenServer = 3,
    kMailServerNotReady = 4,
    kMailSendError = 5,
    kMailRecipientNotFound = 6,
    kMailSendFailure = 7,
    kMailLineBreak = 8,  // a CR or LF in the recipient, sender, server or subject
};

// Where and how long: port 25 and 30 seconds for each exchange, unless a test says otherwise.
struct MailEndpoint {
    std::uint16_t port = 25;
    std::uint32_t timeoutMilliseconds = 30000;
};

// Delivers body (lines ended by line feeds) to recipient through server. The server is a dotted IPv4
// address, connected to as it is, or a host name, resolved. Returns one of the results above.
[[nodiscard]] MailResult sendMail(const char* recipient, const char* sender, const char* server,
                                  const char* subject, const std::string& body,
                                  const MailEndpoint& endpoint = MailEndpoint{});

// Prints the result's message ("Mail Error - ...") to standard output only; kMailSent and unknown
// results print nothing.
void mailErrorMessage(MailResult result);

// Reads a dotted IPv4 address ("192.0.2.7": four decimal parts 0-255, nothing else). Returns false for
// anything else, host names included.
[[nodiscard]] bool parseDottedAddress(const char* text, platform::Ipv4Address* address);
