#include "monitor/follow_loop.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "frontend/metrics_report.h"
#include "frontend/output.h"
#include "monitor/event_actions.h"
#include "monitor/follow_mail.h"
#include "monitor/follow_state.h"
#include "monitor/message_catalogue.h"
#include "monitor/severity.h"
#include "monitor/user_messages.h"
#include "platform/platform.h"

namespace {

constexpr int kSeverityIndexCritical = 3;
constexpr int kSeverityIndexFatal = 4;
// Room for the UTF-8 form of the longest rendered text (254 characters of up to three bytes).
constexpr std::size_t kEventTextCapacity = 1024;

static_assert(kFollowStateGroups == SelectedGroupList::kCapacity);

// The event's text in English for the event program, whatever the console's language. Trace records
// (ids below 1000) are not rendered a second time: their rendering moves the trace depth.
std::string englishText(const EventRecord& record, const char* text, int language) {
    if (language == kLanguageEnglish || record.MessageId < 1000)
        return std::strncmp(text, "- ", 2) == 0 ? text + 2 : text;
    std::array<wchar_t, kRenderedTextCapacity> wide{};
    int severity = 0;
    RenderMessage(record.MessageId, kLanguageEnglish, wide, severity, record.Arguments);
    std::array<char, kEventTextCapacity> narrow{};
    wideToUtf8(wide.data(), narrow);
    return narrow.data();
}

class Monitor {
  public:
    Monitor(const FollowSettings& settings, const SelectedGroupList& groups)
        : settings_(settings), groups_(groups), mail_(settings) {
        for (std::uint32_t& sequence : sequences_) sequence = settings.startSequence;
        if (settings_.stateFile[0] != '\0') loadState();
    }

    int run() {
        platform::catchStopRequests();
        for (;;) {
            for (int i = 0; i < groups_.count; ++i) pollGroup(i);
            endCycle();
            if (platform::stopRequested()) break;
            if (platform::consoleWaitForKey(static_cast<std::uint32_t>(settings_.delay) * 1000u)) break;
            if (platform::stopRequested()) break;
        }
        mail_.reportUnsent();
        return 1;
    }

  private:
    // Reads the group's events from its sequence number on. Each number is read at most once a cycle: when
    // the driver answers an event without moving its next sequence number on, the event is handled and the
    // group waits for the next cycle, rather than read the same event again at once.
    void pollGroup(int position) {
        const int index = groups_.discoveredIndexes[position];
        std::uint32_t& sequence = sequences_[index];
        static char text[kEventTextCapacity + 2];
        for (;;) {
            EventRecord record;
            record.Sequence = sequence;
            const EventRead read =
                ReadEventRecord(groups_.records[position], &record, text, kEventTextCapacity,
                                static_cast<std::uint32_t>(settings_.language));
            noteDriverAnswers(index, read != EventRead::kFetchFailed);
            if (read == EventRead::kFetchFailed) return;
            if (read == EventRead::kNoEvent) {
                // With nothing to read the driver's next number is taken as it is, lower ones too (a log
                // that started again).
                sequence = record.Sequence;
                return;
            }
            // A line that did not parse whole is still shown and acted on, with what could be read.
            handleEvent(index, record, text);
            if (record.Sequence <= sequence) return;
            sequence = record.Sequence;
        }
    }

    void handleEvent(int index, const EventRecord& record, const char* text) {
        if (settings_.consoleEventsOn()) {
            if (severalGroups()) print("Controller Group:%02d ", index);
            print("%10u: Event[%04d] Priority[%-13s] %s\n", record.Sequence - 1,
                  static_cast<int>(record.MessageId), SeverityName(record.Severity), text);
        }
        if (record.Severity != kSeverityIndexCritical && record.Severity != kSeverityIndexFatal) return;
        if (settings_.text.program[0] != '\0') {
            EventFacts facts;
            facts.sequence = record.Sequence - 1;
            facts.messageId = record.MessageId;
            facts.severityIndex = record.Severity;
            facts.time = platform::localTimeNow();
            facts.englishText = englishText(record, text, settings_.language);
            facts.group = index;
            (void)runEventProgram(settings_.text.program, facts);  // it prints its own failure
        }
        if (settings_.systemLog &&
            writeSystemEventLog(record.MessageId, record.Arguments) != SystemLogResult::kWritten &&
            settings_.consoleEventsOn())
            print("Error writing System Event Log\n");
        if (settings_.mailOn()) mail_.addLine(severalGroups() ? index : -1, text);
    }

    // Says once when a group's driver stops answering the event read, and once when it answers again:
    // on the console and in the log file, in the host's own log with "-sl" (the driver's log cannot take
    // it while the driver is away), and in the cycle's mail when mail is on.
    void noteDriverAnswers(int index, bool answers) {
        if (answers == !blind_[index]) return;
        blind_[index] = !answers;
        char line[160];
        if (answers)
            std::snprintf(line, sizeof line, "the driver's events can be read again (controller group %d)",
                          index);
        else
            std::snprintf(line, sizeof line,
                          "cannot read the driver's events (controller group %d); polling goes on", index);
        print("%s\n", line);
        if (settings_.systemLog)
            platform::hostLogWrite(
                answers ? platform::HostLogLevel::kInformation : platform::HostLogLevel::kError, line);
        if (settings_.mailOn()) mail_.addLine(severalGroups() ? index : -1, line);
    }

    void endCycle() {
        mail_.endCycle();
        saveState();
        writeFollowMetrics(groups_);  // "--metrics": the file, once per poll cycle
    }

    void loadState() {
        FollowState state;
        const FollowStateRead read = readFollowStateFile(settings_.stateFile, &state);
        static const char* const kNotUsable[] = {nullptr, "does not exist", "is empty",
                                                 "is not a follow mode state file and will be replaced"};
        if (read != FollowStateRead::kRead) {
            print("warning: state file %s %s; events are read from sequence number %u\n", settings_.stateFile,
                  kNotUsable[static_cast<int>(read)], settings_.startSequence);
            return;
        }
        saved_ = state;
        haveSaved_ = true;
        for (int i = 0; i < groups_.count; ++i) {
            const int index = groups_.discoveredIndexes[i];
            if (!state.known[index]) continue;
            sequences_[index] = state.next[index];
            print("state file %s: controller group %d continues at sequence number %u\n", settings_.stateFile,
                  index, state.next[index]);
        }
    }

    // Writes the state file when a sequence number moved since it was last written.
    void saveState() {
        if (settings_.stateFile[0] == '\0') return;
        FollowState state = saved_;
        for (int i = 0; i < groups_.count; ++i) {
            const int index = groups_.discoveredIndexes[i];
            state.known[index] = true;
            state.next[index] = sequences_[index];
        }
        if (state == saved_ && haveSaved_) return;
        if (writeFollowStateFile(settings_.stateFile, state)) {
            saved_ = state;
            haveSaved_ = true;
            stateFailing_ = false;
        } else if (!stateFailing_) {
            print("cannot write state file %s; trying again after each poll cycle\n", settings_.stateFile);
            stateFailing_ = true;
        }
    }

    bool severalGroups() const { return groups_.discoveredCount > 1; }

    const FollowSettings& settings_;
    const SelectedGroupList& groups_;
    FollowMail mail_;
    std::uint32_t sequences_[SelectedGroupList::kCapacity] = {};
    bool blind_[SelectedGroupList::kCapacity] = {};
    FollowState saved_;
    bool haveSaved_ = false;
    bool stateFailing_ = false;
};

}  // namespace

int runFollowLoop(const FollowSettings& settings, const SelectedGroupList& groups) {
    Monitor monitor(settings, groups);
    return monitor.run();
}
