#pragma once
// Runs a built program the way a person's shell would and collects what it printed: shared by
// the list maker's and the updater's end-to-end tests. Links nothing of the program itself.
#include <chrono>
#include <string>
#include <vector>

namespace kartevo::test {

struct ProcessOptions {
    std::vector<std::string> environment;  // "NAME=value", replacing an inherited value
    std::vector<std::string> unset;        // inherited names not passed on
    std::string workingFolder;             // empty: this process's folder
    // Standard input is a terminal that already holds `answer`; else it is /dev/null.
    bool terminalInput = false;
    std::string answer;
    bool mergeOutput = false;  // standard error goes where standard output goes, in order
    // Read the output until every process that holds it ended (programs the run started).
    bool waitForChain = false;
    // A run that takes longer is killed and reported with status -1.
    std::chrono::milliseconds limit{240000};
};

struct ProcessResult {
    int status = -1;  // exit status, 128 + signal, or -1 when it did not end in time
    std::string out;
    std::string err;  // empty with mergeOutput
    std::chrono::milliseconds took{0};
};

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options);

}  // namespace kartevo::test
