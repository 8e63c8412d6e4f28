/*
 * Turns one control line into a verb run and one JSON answer line. runRequest checks the request's
 * shape and decodes the optional hex file, runControlVerb does the work, and answerControlLine
 * turns any exception from either into an answer with ok false.
 */
#include "control/control_line.h"

#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/model_json.h"

namespace sim {
namespace {

using nlohmann::json;

ControlResult runRequest(SimState& state, std::string_view text) {
    // json::parse throws on malformed text; that throw, like the checks below, ends in the catch
    // in answerControlLine.
    const json request = json::parse(text.begin(), text.end());
    if (!request.is_object() || !request.contains("words") || !request.at("words").is_array())
        throw std::runtime_error("a request is an object with a list of words");
    std::vector<std::string> words;
    for (const json& word : request.at("words")) {
        if (!word.is_string()) throw std::runtime_error("every word is a string");
        words.push_back(word.get<std::string>());
    }
    std::vector<std::uint8_t> fileBytes;
    if (request.contains("file")) {
        const json& file = request.at("file");
        // A file that is present but not a string, or not valid hex, rejects the whole request.
        if (!file.is_string() || !bytesOfHex(file.get<std::string>(), &fileBytes))
            throw std::runtime_error("the file is not hex");
    }
    return runControlVerb(state, words, fileBytes);
}

}  // namespace

ControlAnswer answerControlLine(SimState& state, std::string_view request) {
    ControlResult result;
    try {
        result = runRequest(state, request);
    } catch (const std::exception& failure) {
        result = {false, "", std::string("bad control request: ") + failure.what(), nullptr};
    }
    json answer = {{"ok", result.ok}, {"output", result.output}, {"error", result.error}};
    if (result.stream) answer["stream"] = true;
    // Words that are not UTF-8 come back in error texts: they are replaced, never thrown over.
    return {answer.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", result.stream};
}

}  // namespace sim
