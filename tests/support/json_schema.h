// Checks a document against one of the tool's JSON Schemas (docs/schemas/, draft 2020-12) with a real
// validator: Debian's python3-jsonschema, run by tests/support/validate_json.py.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/process_runner.h"

namespace testsupport {

#if defined(VEZER_SOURCE_DIR)
// Passes when every line of documents validates against docs/schemas/<schemaFile>; fails with the
// validator's reasons otherwise.
inline testing::AssertionResult matchesSchema(const std::string& documents, const std::string& schemaFile) {
    ProcessOptions options;
    // Debian's interpreter, where python3-jsonschema is installed (another python3 may come first on PATH).
    options.argv = {"/usr/bin/python3", std::string(VEZER_SOURCE_DIR) + "/tests/support/validate_json.py",
                    std::string(VEZER_SOURCE_DIR) + "/docs/schemas", schemaFile};
    options.standardInput = documents;
    const ProcessResult result = runProcess(options);
    if (result.exitStatus == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << schemaFile << " (validator exit " << result.exitStatus
                                       << "): " << result.standardError << "\ndocument: " << documents;
}
#endif

}  // namespace testsupport
