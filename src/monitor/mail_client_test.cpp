/*
 * Checks how parseMailServer splits a server setting into host and port. The cases cover hosts
 * with and without a port, ports at the limits 1 and 65535, and refused ports that are out of
 * range, padded with zeros, signed, empty or followed by other characters. They also check that an
 * empty host is refused and that a long host is cut to the buffer.
 */
#include "monitor/mail_client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MailClient, ServerSettingIsHostAndOptionalPort) {
    static const struct {
        const char* server;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"mail.example.com", true, "mail.example.com", 25},
        {"127.0.0.1:2525", true, "127.0.0.1", 2525},
        {"mail.example.com:1", true, "mail.example.com", 1},
        {"mail.example.com:65535", true, "mail.example.com", 65535},
        {"mail.example.com:65536", false, "", 0},
        {"mail.example.com:0", false, "", 0},
        {"mail.example.com:000025", false, "", 0},
        {"mail.example.com:25x", false, "", 0},
        {"mail.example.com:-1", false, "", 0},
        {"mail.example.com:", false, "", 0},
        {":25", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        char host[64] = {};
        std::uint16_t port = 0;
        EXPECT_EQ(parseMailServer(c.server, host, sizeof host, 25, &port), c.ok) << c.server;
        // A refused setting has no host or port to compare.
        if (!c.ok) continue;
        EXPECT_STREQ(host, c.host) << c.server;
        EXPECT_EQ(port, c.port) << c.server;
    }
    // A host longer than the room is cut, never written past it.
    char small[5] = {};
    std::uint16_t port = 0;
    // Five bytes hold four characters and the terminator, so "mail" is kept and the port is still
    // read.
    EXPECT_TRUE(parseMailServer("mail.example.com:26", small, sizeof small, 25, &port));
    EXPECT_STREQ(small, "mail");
    EXPECT_EQ(port, 26);
}

}  // namespace
