/*
 * Gathers follow mode's notification lines into one mail per poll cycle and hands each closed mail
 * to a MailQueue, which keeps the ones that could not be sent for later cycles. addLine appends
 * time-stamped lines; endCycle closes the cycle's mail, reports kept mails the queue drops, and
 * sends what is queued. failing_ lives across cycles, so a mail server that stays unreachable is
 * reported once when it fails and once when it answers again, not on every cycle.
 */
#include "monitor/follow_mail.h"

#include <cstdio>

#include "frontend/output.h"
#include "monitor/mail_client.h"
#include "monitor/mail_message.h"
#include "platform/platform.h"

namespace {

constexpr std::size_t kMailBodyLimit = 32768;

// "Sun 13 Dec 2026 22:54:34": the body line's time stamp without its " - ".
std::string timeText(const platform::LocalTime& when) {
    // The stamp ends in " - ", and dropping its last three characters leaves only the date and
    // time.
    std::string stamp = mailBodyTimeStamp(when);
    return stamp.substr(0, stamp.size() - 3);
}

}  // namespace

std::string followMailSubject() {
    char name[256] = {};
    // Without a computer name the subject still says what the mail is.
    (void)platform::computerName(name, sizeof name);
    return std::string(name) + " - kxadm Event Message";
}

// The subject is built once, and only when mail is on.
FollowMail::FollowMail(const FollowSettings& settings)
    : settings_(settings), subject_(settings.mailOn() ? followMailSubject() : std::string()) {}

void FollowMail::addLine(int group, const char* text) {
    std::string line = mailBodyTimeStamp(platform::localTimeNow());
    if (group >= 0) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, " CG:%02d ", group);
        line += prefix;
    }
    line += text;
    line += '\n';
    // Example: with 32,700 bytes in the body, a 100-byte line gives 32,800, at least the limit, so
    // the current body is sent first and the line starts a new one; a single line longer than the
    // limit still goes in whole.
    if (body_.size() + line.size() >= kMailBodyLimit) endCycle();  // closes this mail and sends it
    body_ += line;
}

void FollowMail::closeMail() {
    if (body_.empty()) return;
    // The queue is given the body, its creation time for the drop messages, and a monotonic time.
    report(
        queue_.add(std::move(body_), timeText(platform::localTimeNow()), platform::monotonicMilliseconds()));
    // body_ was moved from, so it is cleared to make it empty again before the next line.
    body_.clear();
}

void FollowMail::endCycle() {
    closeMail();
    report(queue_.expire(platform::monotonicMilliseconds()));
    // With nothing queued there is no send, and failing_ keeps its value.
    if (queue_.size() == 0) return;
    const MailQueue::Round round = queue_.sendAll([this](const std::string& body) {
        return sendMail(settings_.text.mailAddress, settings_.text.fromUser, settings_.text.mailServer,
                        subject_.c_str(), body);
    });
    // round.failure holds the result of the send that stopped the round; any other value means all
    // queued mails went.
    if (round.failure != kMailSent) {
        if (!failing_) {
            mailErrorMessage(round.failure);
            print("mail kept, to be sent again on a later poll cycle (%d waiting)\n",
                  static_cast<int>(queue_.size()));
        }
        failing_ = true;
    } else if (failing_) {
        print("mail server reached again: %d kept mail(s) sent\n", static_cast<int>(round.sent));
        failing_ = false;
    }
}

void FollowMail::reportUnsent() const {
    if (queue_.size() > 0) print("%d kept mail(s) not sent\n", static_cast<int>(queue_.size()));
}

void FollowMail::report(const std::vector<MailQueue::Dropped>& dropped) const {
    for (const MailQueue::Dropped& mail : dropped) {
        print("kept mail of %s dropped: %s\n", mail.madeAt.c_str(),
              mail.tooOld ? "not sent within a day" : "100 newer mails are waiting");
    }
}
