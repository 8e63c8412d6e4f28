/*
 * Loads the simulator's starting Model from a JSON file or the built-in default scenario, and puts
 * the source's name in front of any parse error.
 */
#include "app/model_source.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "model/model_json.h"
#include "model/scenarios.h"

namespace sim {
namespace {

bool loadFile(const std::string& path, Model* model, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (modelFromJsonText(text.str(), model, error)) return true;
    *error = path + ": " + *error;
    return false;
}

}  // namespace

bool loadStartModel(const std::string& scenarioFile, const std::string& stateFile, Model* model,
                    std::string* error) {
    std::error_code ignored;
    // exists is asked with an error code, so a state path that cannot be checked counts as absent
    // instead of throwing; a scenario path is read even when missing, so that case reports an
    // error.
    if (!stateFile.empty() && std::filesystem::exists(stateFile, ignored))
        return loadFile(stateFile, model, error);
    if (!scenarioFile.empty()) return loadFile(scenarioFile, model, error);
    if (modelFromJsonText(defaultScenarioText(), model, error)) return true;
    *error = "built-in scenario: " + *error;
    return false;
}

}  // namespace sim
