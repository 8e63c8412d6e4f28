// Follow mode's notification mail: the lines of the current cycle, the mails kept from earlier cycles
// that could not be sent, and what the console is told about them.
#pragma once

#include <string>

#include "monitor/follow_settings.h"
#include "monitor/mail_queue.h"

class FollowMail {
  public:
    explicit FollowMail(const FollowSettings& settings);

    // Adds a line (time stamp, " CG:%02d " with group index when group >= 0, text, line feed) to this
    // cycle's mail. A mail that would reach 32,768 bytes is closed and sent first.
    void addLine(int group, const char* text);

    // Ends the cycle: closes its mail (when it has lines) behind the kept ones, gives up kept mails older
    // than a day, and sends oldest first until one fails. The first failure of a run of failures prints
    // the mail error and that the mail is kept; the first success after it how many went out; each mail
    // given up a line of its own.
    void endCycle();

    // Before follow mode ends: says how many kept mails were not sent, when any.
    void reportUnsent() const;

  private:
    // Puts the cycle's lines, when there are any, behind the kept mails as one mail.
    void closeMail();
    void report(const std::vector<MailQueue::Dropped>& dropped) const;

    const FollowSettings& settings_;
    std::string subject_;
    std::string body_;
    MailQueue queue_;
    bool failing_ = false;
};

// The subject of every notification and test mail: the computer's name and " - kxadm Event Message".
std::string followMailSubject();
