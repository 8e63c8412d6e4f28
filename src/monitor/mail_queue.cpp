/*
 * Keeps a bounded, oldest-first queue of mail bodies: add appends and evicts the front when full,
 * expire drops stale fronts, and sendAll sends from the front until one fails. Both drop paths go
 * through dropFront, so each drop is reported to the caller and counted for the note that the next
 * sent mail carries.
 */
#include "monitor/mail_queue.h"

#include <utility>

void MailQueue::dropFront(bool tooOld, std::vector<Dropped>* dropped) {
    dropped->push_back({std::move(mails_.front().madeAt), tooOld});
    mails_.pop_front();
    ++droppedUntold_;
}

std::vector<MailQueue::Dropped> MailQueue::add(std::string body, std::string madeAt, std::uint64_t now) {
    std::vector<Dropped> dropped;
    if (mails_.size() >= kMaxMails) dropFront(false, &dropped);
    mails_.push_back({std::move(body), std::move(madeAt), now});
    return dropped;
}

std::vector<MailQueue::Dropped> MailQueue::expire(std::uint64_t now) {
    std::vector<Dropped> dropped;
    // Only the front is tested; the loop stops at the first mail young enough, since later ones
    // were added later.
    while (!mails_.empty() && now - mails_.front().madeAtMilliseconds > kMaxAgeMilliseconds)
        dropFront(true, &dropped);
    return dropped;
}

MailQueue::Round MailQueue::sendAll(const Send& send) {
    Round round;
    while (!mails_.empty()) {
        // A copy, so a failed send leaves the queued body without the note, which is rebuilt on
        // the next round.
        std::string body = mails_.front().body;
        if (droppedUntold_ > 0)
            body.insert(0, std::to_string(droppedUntold_) +
                               " earlier notification mail(s) could not be sent and were dropped.\n");
        const MailResult result = send(body);
        if (result != kMailSent) {
            round.failure = result;
            return round;
        }
        // Cleared only after a success, so the count survives failed rounds.
        droppedUntold_ = 0;
        mails_.pop_front();
        ++round.sent;
    }
    return round;
}
