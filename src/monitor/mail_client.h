// Sending one notification mail over a plain SMTP session (no authentication, no encryption).
#pragma once

#include <cstddef>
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
// address, connected to as it is, or a host name, resolved; either may end in ":port" (1-65535), which
// then takes the place of the endpoint's port. Returns one of the results above: kMailSent once the
// server has accepted the message after DATA (what happens to QUIT after that no longer matters),
// kMailCannotOpenServer as well for a server text that parseMailServer refuses.
[[nodiscard]] MailResult sendMail(const char* recipient, const char* sender, const char* server,
                                  const char* subject, const std::string& body,
                                  const MailEndpoint& endpoint = MailEndpoint{});

// Prints the result's message ("Mail Error - ...") to standard output only; kMailSent and unknown
// results print nothing.
void mailErrorMessage(MailResult result);

// Splits a mail server setting into its host (cut to hostCapacity - 1 characters) and its port: "host" keeps
// defaultPort, "host:2525" gives 2525. Returns false for an empty host or a port that is not 1-65535 in
// decimal digits.
[[nodiscard]] bool parseMailServer(const char* server, char* host, std::size_t hostCapacity,
                                   std::uint16_t defaultPort, std::uint16_t* port);

// Reads a dotted IPv4 address ("192.0.2.7": four decimal parts 0-255, nothing else). Returns false for
// anything else, host names included.
[[nodiscard]] bool parseDottedAddress(const char* text, platform::Ipv4Address* address);
