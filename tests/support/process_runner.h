// Runs a program the way a user would, for end-to-end tests: arguments, extra environment, standard
// input text, and a time-out after which the program is killed.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessOptions {
    std::vector<std::string> argv;                 // argv[0] is the program's path
    std::map<std::string, std::string> extraEnv;   // added to (or replacing in) the test's environment
    std::string standardInput;                     // written to the program, then its input is closed
    std::string workingDirectory;                  // empty: the test's own
    int timeoutSeconds = 60;
};

struct ProcessResult {
    int exitStatus = -1;     // the program's exit status; -1 when it was killed or did not start
    bool timedOut = false;
    std::string standardOutput;
    std::string standardError;
};

ProcessResult runProcess(const ProcessOptions& options);

// A fresh private directory under the system's temporary folder, removed with everything in it by
// the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

}  // namespace testsupport
