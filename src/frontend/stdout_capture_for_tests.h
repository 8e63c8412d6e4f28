// For unit tests: sends standard output (file descriptor 1 and the C stream) to a private file while an
// instance lives, so that what print() wrote can be compared.
#pragma once

#include <unistd.h>
#include <cstdio>
#include <string>

#include "support/process_runner.h"

class StdoutCapture {
  public:
    StdoutCapture() : path_(dir_.file("stdout.txt")) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        FILE* file = std::fopen(path_.c_str(), "w");
        if (file != nullptr) {
            dup2(fileno(file), STDOUT_FILENO);
            std::fclose(file);
        }
    }
    ~StdoutCapture() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::string text() {
        std::fflush(stdout);
        return testsupport::readFile(path_);
    }

  private:
    testsupport::TempDir dir_;
    std::string path_;
    int saved_ = -1;
};
