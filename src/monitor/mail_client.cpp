/*
 * Sends one mail over a plain SMTP session. sendMail checks its texts, opens a Session to the
 * server, and walks through HELO, MAIL FROM, RCPT TO, DATA, the message and QUIT, requiring the
 * expected reply code after each step. Session owns one TCP socket, handed to tcpClose when it
 * goes out of scope, and reads each reply through SmtpReplyReader until a whole reply arrives or
 * its deadline passes. parseMailServer and parseDottedAddress read the server setting before any
 * connection is made, and mailErrorMessage prints the console text for a failed result.
 */
#include "monitor/mail_client.h"

#include <cstring>

#include "monitor/console_text.h"
#include "monitor/mail_message.h"
#include "monitor/smtp_reply.h"

namespace {

// The number of bytes asked for in each receive; one reply may arrive over several receives.
constexpr std::size_t kReceiveSize = 2048;

struct MailErrorText {
    MailResult result;
    const char* text;
};

// kMailSent has no entry here, so mailErrorMessage prints nothing for it.
constexpr MailErrorText kMailErrors[] = {
    {kMailNoMemory, "Mail Error - Can't allocate memory\n"},
    {kMailCannotOpenServer, "Mail Error - Can't open mail server\n"},
    {kMailServerNotReady, "Mail Error - Mail server not ready\n"},
    {kMailSendError, "Mail Error - Send error from server\n"},
    {kMailRecipientNotFound, "Mail Error - Recipient not found\n"},
    {kMailSendFailure, "Mail Error - Send failure from server\n"},
    {kMailLineBreak, "Mail Error - Line break in mail address, sender, server or subject\n"},
};

// The name sent with HELO: the computer's canonical name, looked up once for the process.
const char* localHostName() {
    // These statics make the lookup run on the first call only, and every later call returns the
    // same buffer; "localhost" is used when the lookup fails.
    static char name[256] = {};
    static bool looked = false;
    if (!looked) {
        looked = true;
        if (!platform::localCanonicalHostName(name, sizeof name)) std::strcpy(name, "localhost");
    }
    return name;
}

class Session {
  public:
    explicit Session(const MailEndpoint& endpoint) : endpoint_(endpoint) {}
    // The destructor calls tcpClose whatever socket_ holds, so every early return from sendMail
    // passes its socket there.
    ~Session() { platform::tcpClose(socket_); }
    // Copying is deleted, so two Sessions cannot both close one socket.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool open(const char* server) {
        char host[256] = {};
        std::uint16_t port = 0;
        // The endpoint's port is the default, replaced only when the server text ends in ":port".
        if (!parseMailServer(server, host, sizeof host, endpoint_.port, &port)) return false;
        platform::Ipv4Address address{};
        // A dotted address is used as written, and only text that is not one goes to name
        // resolution.
        if (!parseDottedAddress(host, &address) && !platform::resolveHostName(host, &address)) return false;
        socket_ = platform::tcpConnect(address, port, endpoint_.timeoutMilliseconds);
        return socket_ != platform::kNoSocket;
    }

    bool send(const std::string& text) {
        // True only when tcpSend reports the whole text as sent; a partial send counts as a
        // failure.
        return platform::tcpSend(socket_, text.data(), text.size()) == text.size();
    }

    // The code of the next complete reply, or 0 when it did not come whole within the time-out (or
    // was not a reply).
    int reply() {
        SmtpReplyReader reader;
        // One deadline covers the whole reply, however many receives it takes; with 30000 ms, a
        // reply still incomplete after 30 seconds gives 0.
        const std::uint64_t deadline = platform::monotonicMilliseconds() + endpoint_.timeoutMilliseconds;
        char buffer[kReceiveSize];
        while (reader.state() == SmtpReplyReader::State::kIncomplete) {
            if (platform::monotonicMilliseconds() > deadline) return 0;
            const long received = platform::tcpReceive(socket_, buffer, sizeof buffer);
            // Zero or a negative count ends the wait, since the reply can no longer be completed.
            if (received <= 0) return 0;
            reader.feed(buffer, static_cast<std::size_t>(received));
        }
        // If the loop ends in any state other than complete, the bytes were not a reply, and that
        // also gives 0.
        return reader.state() == SmtpReplyReader::State::kComplete ? reader.code() : 0;
    }

    // Waits for the server's answer to QUIT without judging it.
    void drain() {
        // Only one receive is made and its result is ignored; anything more the server sends is
        // left unread.
        char buffer[kReceiveSize];
        (void)platform::tcpReceive(socket_, buffer, sizeof buffer);
    }

  private:
    MailEndpoint endpoint_;
    platform::SocketHandle socket_ = platform::kNoSocket;
};

}  // namespace

bool parseMailServer(const char* server, char* host, std::size_t hostCapacity, std::uint16_t defaultPort,
                     std::uint16_t* port) {
    if (server == nullptr || hostCapacity == 0) return false;
    // strrchr finds the last colon, so the port is taken from after the final ":".
    const char* colon = std::strrchr(server, ':');
    const std::size_t hostLength =
        colon != nullptr ? static_cast<std::size_t>(colon - server) : std::strlen(server);
    if (hostLength == 0) return false;
    *port = defaultPort;
    if (colon != nullptr) {
        const char* digits = colon + 1;
        std::uint32_t value = 0;
        std::size_t count = 0;
        // At most five digits are accepted: "000025" fails on its sixth digit even though its
        // value is 25.
        for (; digits[count] >= '0' && digits[count] <= '9'; ++count) {
            if (count == 5) return false;
            value = value * 10 + static_cast<std::uint32_t>(digits[count] - '0');
        }
        // This refuses a bare ":" with no digits, trailing characters as in "25x", port 0, and
        // values above 65535 such as 65536.
        if (count == 0 || digits[count] != '\0' || value == 0 || value > 65535) return false;
        *port = static_cast<std::uint16_t>(value);
    }
    // The host is cut to hostCapacity - 1 characters so the terminator fits; capacity 5 keeps
    // "mail" of "mail.example.com".
    const std::size_t kept = hostLength < hostCapacity - 1 ? hostLength : hostCapacity - 1;
    std::memcpy(host, server, kept);
    host[kept] = '\0';
    return true;
}

bool parseDottedAddress(const char* text, platform::Ipv4Address* address) {
    if (text == nullptr) return false;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        // Every part after the first must follow a dot, and p moves past that dot.
        if (part > 0 && *p++ != '.') return false;
        int value = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            // A part may have at most three digits, so value cannot overflow and "0001" is
            // refused.
            if (++digits > 3) return false;
            value = value * 10 + (*p - '0');
        }
        if (digits == 0 || value > 255) return false;
        address->bytes[part] = static_cast<std::uint8_t>(value);
    }
    // Anything left after the fourth part, such as ".5" or letters, means the text is not a dotted
    // address.
    return *p == '\0';
}

MailResult sendMail(const char* recipient, const char* sender, const char* server, const char* subject,
                    const std::string& body, const MailEndpoint& endpoint) {
    // A missing text is reported as a server that cannot be opened.
    if (recipient == nullptr || sender == nullptr || server == nullptr || subject == nullptr)
        return kMailCannotOpenServer;
    // A line break would end a command or a header early and let the rest pass as one of its own.
    if (hasLineBreak(recipient) || hasLineBreak(sender) || hasLineBreak(server) || hasLineBreak(subject))
        return kMailLineBreak;

    Session session(endpoint);
    if (!session.open(server)) return kMailCannotOpenServer;
    // 220 is the greeting that says the server is ready for commands.
    if (session.reply() != 220) return kMailServerNotReady;

    if (!session.send(std::string("HELO ") + localHostName() + "\r\n")) return kMailSendError;
    if (session.reply() != 250) return kMailSendError;

    if (!session.send(std::string("MAIL FROM:<") + sender + ">\r\n")) return kMailSendError;
    // A refusal of MAIL FROM, DATA or the message is also reported as kMailRecipientNotFound, not
    // only a refusal of RCPT TO.
    if (session.reply() != 250) return kMailRecipientNotFound;

    if (!session.send(std::string("RCPT TO:<") + recipient + ">\r\n")) return kMailSendError;
    if (session.reply() != 250) return kMailRecipientNotFound;

    if (!session.send("DATA\r\n")) return kMailSendFailure;
    // 354 invites the message text, which buildMailMessage ends with a lone ".".
    if (session.reply() != 354) return kMailRecipientNotFound;

    if (!session.send(buildMailMessage(sender, recipient, subject, body, platform::localTimeNow())))
        return kMailSendFailure;
    if (session.reply() != 250) return kMailRecipientNotFound;

    // The server has taken the message: it is sent, whatever becomes of QUIT. Reporting a failure here
    // would make follow mode send the same mail again.
    if (session.send("QUIT\r\n")) session.drain();
    return kMailSent;
}

void mailErrorMessage(MailResult result) {
    // A linear search over the table; a result with no entry matches nothing and prints nothing.
    for (const MailErrorText& error : kMailErrors) {
        if (error.result == result) {
            printToConsole("%s", error.text);
            return;
        }
    }
}
