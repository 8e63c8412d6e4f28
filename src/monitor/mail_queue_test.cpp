#include "monitor/mail_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A server that refuses while down and records what it accepted.
struct FakeServer {
    bool up = true;
    std::vector<std::string> accepted;
    int attempts = 0;
    MailQueue::Send send() {
        return [this](const std::string& body) {
            ++attempts;
            if (!up) return kMailCannotOpenServer;
            accepted.push_back(body);
            return kMailSent;
        };
    }
};

TEST(MailQueue, FailedMailsAreSentLaterInOrder) {
    MailQueue queue;
    FakeServer server;
    server.up = false;
    (void)queue.add("first\n", "t1", 0);
    MailQueue::Round round = queue.sendAll(server.send());
    EXPECT_EQ(round.sent, 0u);
    EXPECT_EQ(round.failure, kMailCannotOpenServer);
    (void)queue.add("second\n", "t2", 1000);
    round = queue.sendAll(server.send());
    // One attempt per round while the server is down: the oldest mail is tried, then the round ends.
    EXPECT_EQ(server.attempts, 2);
    EXPECT_EQ(queue.size(), 2u);

    server.up = true;
    round = queue.sendAll(server.send());
    EXPECT_EQ(round.sent, 2u);
    EXPECT_EQ(round.failure, kMailSent);
    EXPECT_EQ(server.accepted, (std::vector<std::string>{"first\n", "second\n"}));
    EXPECT_EQ(queue.size(), 0u);
}

TEST(MailQueue, BoundedByCountAndAgeAndTheNextMailSaysSo) {
    MailQueue queue;
    for (std::size_t i = 0; i < MailQueue::kMaxMails; ++i)
        EXPECT_TRUE(queue.add("m" + std::to_string(i) + "\n", "t" + std::to_string(i), i).empty());
    const std::vector<MailQueue::Dropped> full = queue.add("newest\n", "tn", 200);
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].madeAt, "t0");
    EXPECT_FALSE(full[0].tooOld);
    EXPECT_EQ(queue.size(), MailQueue::kMaxMails);

    // A day after the first ones were made, all but the newest are too old.
    const std::vector<MailQueue::Dropped> old = queue.expire(MailQueue::kMaxAgeMilliseconds + 100);
    ASSERT_EQ(old.size(), MailQueue::kMaxMails - 1);
    EXPECT_EQ(old.front().madeAt, "t1");
    EXPECT_TRUE(old.front().tooOld);
    EXPECT_EQ(queue.size(), 1u);

    FakeServer server;
    EXPECT_EQ(queue.sendAll(server.send()).sent, 1u);
    EXPECT_EQ(server.accepted,
              (std::vector<std::string>{"100 earlier notification mail(s) could not be sent and were "
                                        "dropped.\nnewest\n"}));
    // Said once: the next mail carries no such line.
    (void)queue.add("later\n", "tl", MailQueue::kMaxAgeMilliseconds + 200);
    EXPECT_EQ(queue.sendAll(server.send()).sent, 1u);
    EXPECT_EQ(server.accepted.back(), "later\n");
}

}  // namespace
