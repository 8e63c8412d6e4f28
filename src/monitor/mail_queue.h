// Notification mails waiting to be sent, oldest first. Follow mode adds each cycle's mail and sends from
// the front until a mail fails; what failed stays and is sent again, in order, on a later cycle. The
// queue is bounded: at most kMaxMails mails, none older than kMaxAgeMilliseconds; a mail dropped for
// either reason is reported to the caller, and the next mail that goes out says how many were dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "monitor/mail_client.h"

class MailQueue {
  public:
    static constexpr std::size_t kMaxMails = 100;
    static constexpr std::uint64_t kMaxAgeMilliseconds = 24ull * 60 * 60 * 1000;

    // A mail given up, for the caller to report.
    struct Dropped {
        std::string madeAt;  // the time stamp given with the mail
        bool tooOld;         // true: not sent within a day; false: kMaxMails newer mails were waiting
    };

    // What one sending round did.
    struct Round {
        std::size_t sent = 0;            // mails that went out
        MailResult failure = kMailSent;  // the result of the mail that failed, kMailSent when none did
    };

    using Send = std::function<MailResult(const std::string& body)>;

    // Keeps body (made at madeAt, now on the monotonic clock in milliseconds) behind the others. Returns
    // the oldest mail when it had to go to make room.
    std::vector<Dropped> add(std::string body, std::string madeAt, std::uint64_t now);

    // Gives up the mails older than a day at now.
    std::vector<Dropped> expire(std::uint64_t now);

    // Sends the mails oldest first until one fails or none is left. The first mail sent after drops
    // begins with a line that says how many were dropped.
    Round sendAll(const Send& send);

    std::size_t size() const { return mails_.size(); }

  private:
    struct Mail {
        std::string body;
        std::string madeAt;
        std::uint64_t madeAtMilliseconds;
    };
    void dropFront(bool tooOld, std::vector<Dropped>* dropped);

    std::deque<Mail> mails_;
    std::size_t droppedUntold_ = 0;
};
