/*
 * Executes the ctl verbs against a running simulator's SimState. runControlVerb calls tick and
 * then dispatches on the first word to one handler per verb. Each handler checks its own words,
 * mostly through parseOptions and numberOption, then changes the engine or the model or returns
 * text. Failures come back as a ControlResult with ok false and a message. journal is the one verb
 * whose output is a stream, handed out in chunks by JournalStream.
 */
#include "control/control_verbs.h"

#include <cerrno>
#include <cstdlib>
#include <map>

#include "model/changes.h"
#include "model/clock.h"
#include "model/disk_faults.h"
#include "model/model_json.h"
#include "wire/journal.h"

namespace sim {
namespace {

using Words = std::vector<std::string>;

// The journal's lines, a few hundred kilobytes at a time.
class JournalStream : public OutputStream {
  public:
    // Holds its own deque of entries, taken by value, which next drains from the front.
    explicit JournalStream(std::deque<JournalEntry> entries) : entries_(std::move(entries)) {}
    bool next(std::string* chunk) override {
        // Lines are added whole until the chunk reaches 256 KiB, so a chunk can pass that size by
        // up to one line.
        static constexpr std::size_t kChunkBytes = 256 * 1024;
        chunk->clear();
        while (!entries_.empty() && chunk->size() < kChunkBytes) {
            *chunk += Journal::toJsonLine(entries_.front());
            entries_.pop_front();
        }
        // An empty chunk means the entries are used up, and it ends the stream.
        return !chunk->empty();
    }

  private:
    std::deque<JournalEntry> entries_;
};

// Shorthand for an ok false result with no output and no stream.
ControlResult failure(const std::string& message) {
    return {false, "", message};
}

// Splits "--name value" options from the words; bare flags (listed in flags) take no value.
bool parseOptions(const Words& words, std::size_t from, const std::vector<std::string>& flags,
                  std::map<std::string, std::string>* options, Words* positional, std::string* error) {
    // Words not starting with "--" are positional and kept in order, and a repeated option keeps
    // its last value. A value is taken even if it starts with "--", so ["--count","--after"] sets
    // --count to "--after".
    for (std::size_t i = from; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0) {
            positional->push_back(word);
            continue;
        }
        bool isFlag = false;
        for (const auto& flag : flags) isFlag = isFlag || flag == word;
        // Flags are stored with an empty value, so callers only test their presence with count.
        if (isFlag) {
            (*options)[word] = "";
            continue;
        }
        if (i + 1 >= words.size()) {
            *error = "option " + word + " needs a value";
            return false;
        }
        (*options)[word] = words[++i];
    }
    return true;
}

// Gives fallback when the option was not given, so a missing optional number is never an error; a
// given one must pass parseNumber.
bool numberOption(const std::map<std::string, std::string>& options, const std::string& name,
                  std::uint32_t fallback, std::uint32_t* value, std::string* error) {
    auto found = options.find(name);
    if (found == options.end()) {
        *value = fallback;
        return true;
    }
    if (!parseNumber(found->second, value)) {
        *error = "option " + name + " needs a number, not \"" + found->second + "\"";
        return false;
    }
    return true;
}

ControlResult dump(SimState& state, const Words&) {
    return {true, modelToJson(state.model).dump(2) + "\n", ""};
}

ControlResult journal(SimState& state, const Words& words) {
    bool clear = false;
    // Every word after the verb must be --clear, and repeats are allowed; the result has no direct
    // output, all journal text goes through the stream.
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] != "--clear") return failure("journal takes only --clear, not \"" + words[i] + "\"");
        clear = true;
    }
    Journal& kept = state.engine.journal();
    auto stream = std::make_shared<JournalStream>(clear ? kept.take() : kept.entries());
    return {true, "", "", stream};
}

ControlResult inject(SimState& state, const Words& words) {
    std::map<std::string, std::string> options;
    Words positional;
    std::string error;
    if (!parseOptions(words, 1, {}, &options, &positional, &error)) return failure(error);
    if (!positional.empty()) return failure("unexpected word \"" + positional[0] + "\"");
    // --command and --status are required; --count falls back to 1 and --after to 0 below.
    if (!options.count("--command") || !options.count("--status"))
        return failure("inject needs --command CODE and --status S");
    std::uint32_t code = 0, status = 0, count = 0, after = 0;
    if (!numberOption(options, "--command", 0, &code, &error) ||
        !numberOption(options, "--status", 0, &status, &error) ||
        !numberOption(options, "--count", 1, &count, &error) ||
        !numberOption(options, "--after", 0, &after, &error))
        return failure(error);
    state.engine.inject(code, status, count, after);
    return {};
}

ControlResult stale(SimState& state, const Words& words) {
    std::map<std::string, std::string> options;
    Words positional;
    std::string error;
    if (!parseOptions(words, 1, {}, &options, &positional, &error)) return failure(error);
    if (!positional.empty()) return failure("unexpected word \"" + positional[0] + "\"");
    std::uint32_t count = 0;
    if (!numberOption(options, "--count", 1, &count, &error)) return failure(error);
    state.engine.stale(count);
    return {};
}

ControlResult vanish(SimState& state, const Words& words) {
    std::map<std::string, std::string> options;
    Words positional;
    std::string error;
    if (!parseOptions(words, 1, {}, &options, &positional, &error)) return failure(error);
    if (!positional.empty()) return failure("unexpected word \"" + positional[0] + "\"");
    // Without --after the vanish is immediate and takes no count; with it, --count falls back to 1
    // and 0 is refused.
    if (options.count("--count") != 0 && options.count("--after") == 0)
        return failure("vanish takes --count only with --after CODE");
    std::uint32_t code = 0, count = 0;
    if (!numberOption(options, "--after", 0, &code, &error) ||
        !numberOption(options, "--count", 1, &count, &error))
        return failure(error);
    if (options.count("--after") == 0) {
        state.engine.vanishNow();
    } else {
        if (count == 0) return failure("--count must be at least 1");
        state.engine.vanishAfter(code, count);
    }
    return {};
}

ControlResult reply(SimState& state, const Words& words, const std::vector<std::uint8_t>& fileBytes) {
    std::map<std::string, std::string> options;
    Words positional;
    std::string error;
    if (!parseOptions(words, 1, {"--clear"}, &options, &positional, &error)) return failure(error);
    if (!positional.empty()) return failure("unexpected word \"" + positional[0] + "\"");
    std::uint32_t code = 0;
    // error is still empty when --read is missing, which picks the usage message; a bad number
    // keeps numberOption's message.
    if (!options.count("--read") || !numberOption(options, "--read", 0, &code, &error))
        return failure(error.empty() ? "reply needs --read CODE" : error);
    bool clear = options.count("--clear") != 0, file = options.count("--file") != 0;
    // Exactly one of --file and --clear must appear; the --file word's value is not used here,
    // because the bytes arrive in fileBytes from the client.
    if (clear == file) return failure("reply needs exactly one of --file FILE and --clear");
    if (clear) {
        state.engine.clearReply(code);
    } else {
        state.engine.setReply(code, fileBytes);
    }
    return {};
}

// The metadata a disk put into a slot carries, by the scenario's kind names.
bool insertedKind(const std::string& name, DiskKind* kind) {
    // Maps the --kind word to a DiskKind; an unknown word leaves kind unchanged and returns false.
    static const struct {
        const char* name;
        DiskKind kind;
    } kKinds[] = {{"unknown", DiskKind::Unknown},
                  {"disk", DiskKind::Disk},
                  {"legacy", DiskKind::Legacy},
                  {"foreign", DiskKind::Foreign}};
    for (const auto& entry : kKinds) {
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

ControlResult disk(SimState& state, const Words& words) {
    static const char* const kUsage =
        "usage: disk (fail|remove|smart-error) ROUTE | disk insert ROUTE [--kind unknown|disk|legacy|foreign]";
    std::map<std::string, std::string> options;
    Words positional;
    std::string error;
    if (!parseOptions(words, 1, {}, &options, &positional, &error)) return failure(error);
    // Exactly an action and a route must remain after the options are taken out.
    if (positional.size() != 2) return failure(kUsage);
    const std::string& action = positional[0];
    DiskKind kind = DiskKind::Unknown;
    // Only --kind is accepted, and only with insert; a repeated --kind keeps its last value in the
    // map.
    for (const auto& [name, value] : options) {
        if (name != "--kind" || action != "insert") return failure(kUsage);
        if (!insertedKind(value, &kind)) return failure("unknown disk kind \"" + value + "\"");
    }
    std::uint32_t route = 0;
    // Routes are 16-bit: "0x1FFFF" parses as a number but is refused.
    if (!parseNumber(positional[1], &route) || route > 0xFFFF)
        return failure("\"" + positional[1] + "\" is not a disk route");
    auto route16 = static_cast<std::uint16_t>(route);
    bool done = false;
    if (action == "fail") {
        done = failDisk(state.model, route16, &error);
    } else if (action == "remove") {
        done = removeDisk(state.model, route16, &error);
    } else if (action == "insert") {
        done = insertDisk(state.model, route16, kind, &error);
    } else if (action == "smart-error") {
        done = smartErrorDisk(state.model, route16, &error);
    } else {
        return failure("unknown disk action \"" + action + "\"");
    }
    return done ? ControlResult{} : failure(error);
}

ControlResult event(SimState& state, const Words& words) {
    // A trailing "flags=N" sets the message flags byte the driver reports with the event.
    Words plain = words;
    std::uint32_t flags = 0;
    // The flags word is only looked for when at least an id comes before it, so "event flags=3"
    // fails as a bad message id.
    if (plain.size() > 2 && plain.back().rfind("flags=", 0) == 0) {
        if (!parseNumber(plain.back().substr(6), &flags) || flags > 0xFF)
            return failure("\"" + plain.back() + "\" is not a flags byte");
        plain.pop_back();
    }
    // At most ten words remain: the verb, the id and eight arguments, matching the parameters
    // array, and unset parameters stay zero. Example: "event 7 1 2 flags=0x80" posts id 7 with
    // parameters {1, 2, 0, ...} and flags 128.
    if (plain.size() < 2 || plain.size() > 10)
        return failure("usage: event ID [ARG...] [flags=N] (at most 8 arguments)");
    std::uint32_t id = 0;
    std::uint32_t parameters[8] = {};
    if (!parseNumber(plain[1], &id)) return failure("\"" + plain[1] + "\" is not a message id");
    for (std::size_t i = 2; i < plain.size(); ++i)
        if (!parseNumber(plain[i], &parameters[i - 2]))
            return failure("\"" + plain[i] + "\" is not a number");
    postEvent(state.model, id, parameters);
    state.model.events.back().flags = static_cast<std::uint8_t>(flags);
    return {};
}

ControlResult eventRead(SimState& state, const Words& words) {
    static const struct {
        const char* word;
        EventReadMode mode;
    } kModes[] = {{"answer", EventReadMode::kAnswer}, {"stop", EventReadMode::kStop},
                  {"stuck", EventReadMode::kStuck}};
    // Needs exactly one word after the verb, and it must be one of the table's.
    for (const auto& mode : kModes) {
        if (words.size() == 2 && words[1] == mode.word) {
            state.model.eventRead = mode.mode;
            return {};
        }
    }
    return failure("usage: event-read (answer|stop|stuck)");
}

ControlResult clock(SimState& state, const Words& words) {
    if (words.size() == 2 && words[1] == "freeze") {
        state.model.clock.frozen = true;
        return {};
    }
    if (words.size() == 2 && words[1] == "run") {
        state.model.clock.frozen = false;
        return {};
    }
    if (words.size() == 3 && words[1] == "advance") {
        char* end = nullptr;
        errno = 0;
        // strtod must consume the whole word; !(seconds >= 0) also rejects NaN, and the 1e9 cap
        // bounds a single advance.
        double seconds = std::strtod(words[2].c_str(), &end);
        if (errno != 0 || end == words[2].c_str() || *end != '\0' || !(seconds >= 0) || seconds > 1e9)
            return failure("\"" + words[2] + "\" is not a number of seconds");
        advanceClock(state.model, seconds);
        return {};
    }
    return failure("usage: clock (freeze|run|advance SECONDS)");
}

}  // namespace

bool parseNumber(const std::string& text, std::uint32_t* value) {
    // Signs are refused up front because strtoull would accept "-1" and wrap it to a huge value;
    // base 0 lets the prefix pick the base, so "0x10" gives 16.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(text.c_str(), &end, 0);
    // errno catches out-of-range text, *end catches trailing characters, and the cap keeps the
    // result within 32 bits, so "4294967296" fails.
    if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull) return false;
    *value = static_cast<std::uint32_t>(parsed);
    return true;
}

ControlResult runControlVerb(SimState& state, const Words& words,
                             const std::vector<std::uint8_t>& fileBytes) {
    if (words.empty()) return failure("no verb given");
    const std::string& verb = words[0];
    // tick runs before dispatch for every verb, unknown ones included; only an empty word list
    // returns before it.
    state.tick();
    if (verb == "dump") return dump(state, words);
    if (verb == "journal") return journal(state, words);
    if (verb == "inject") return inject(state, words);
    if (verb == "stale") return stale(state, words);
    if (verb == "vanish") return vanish(state, words);
    if (verb == "reply") return reply(state, words, fileBytes);
    if (verb == "disk") return disk(state, words);
    if (verb == "event") return event(state, words);
    if (verb == "event-read") return eventRead(state, words);
    if (verb == "clock") return clock(state, words);
    return failure("unknown verb \"" + verb + "\"");
}

}  // namespace sim
