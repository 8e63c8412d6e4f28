/*
 * Collects, over a whole run, what the commands contribute to the closing "--json" document, in
 * one process-wide state, and at the end picks one of four document shapes. beginJsonRun must come
 * first, since it also starts the output collection that keptMessageText quotes. Commands then add
 * group objects, or result arrays, or nothing. jsonRunDocument chooses by precedence: a failed run
 * gives the error document, then groups win over arrays, and arrays win over the kept message.
 */
#include "frontend/json_run.h"

#include <vector>

#include "frontend/json_writer.h"
#include "frontend/output.h"

namespace {

struct JsonRunState {
    bool on = false;
    std::string schema;
    std::vector<std::string> groups;
    bool listsArrays = false;
    std::vector<int> arrays;
};

JsonRunState& state() {
    static JsonRunState instance;
    return instance;
}

// The blank lines around the messages (the run's opening "\n\n" above all); blanks inside a line are text.
bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

}  // namespace

void beginJsonRun() {
    state().on = true;
    beginCollectingOutput();
}

bool jsonRun() {
    return state().on;
}

void addJsonGroup(const char* schema, const std::string& groupObject) {
    JsonRunState& run = state();
    // Only the first call sets the schema; a later call with a different one is not checked and is
    // ignored.
    if (run.schema.empty()) run.schema = schema;
    run.groups.push_back(groupObject);
}

void addJsonResultArray(int number) {
    state().listsArrays = true;
    state().arrays.push_back(number);
}

void expectJsonResultArrays() {
    state().listsArrays = true;
}

std::string keptMessageText() {
    const std::string& kept = collectedOutput();
    std::size_t begin = 0;
    // Trims CR and LF only at the two ends, e.g. "\n\nDone.\n" gives "Done."; line ends between
    // messages stay and are escaped in the string.
    std::size_t end = kept.size();
    while (begin < end && isLineEnd(kept[begin])) ++begin;
    while (end > begin && isLineEnd(kept[end - 1])) --end;
    return kept.substr(begin, end - begin);
}

std::string jsonRunDocument(bool succeeded) {
    const JsonRunState& run = state();
    JsonWriter json;
    json.beginObject();
    if (!succeeded) {
        // A run that failed on any group is a failure, whatever the other groups gave.
        json.key("schema").string("vezer.result/1");
        json.key("error").string(keptMessageText());
    } else if (!run.groups.empty()) {
        json.key("schema").string(run.schema);
        json.key("groups").beginArray();
        // Group objects are already JSON text, so raw inserts them unescaped, and the writer still
        // adds ", " between them.
        for (const std::string& group : run.groups) json.raw(group);
        json.endArray();
    } else if (run.listsArrays) {
        json.key("schema").string("vezer.result/1");
        json.key("arrays").beginArray();
        for (const int number : run.arrays) json.number(static_cast<std::int64_t>(number));
        json.endArray();
    } else {
        json.key("schema").string("vezer.result/1");
        json.key("message").string(keptMessageText());
    }
    json.endObject();
    return json.text() + "\n";
}
