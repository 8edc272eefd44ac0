#pragma once
#include <string>
#include <vector>

namespace test_support {

struct ProcessResult
{
    /// The exit status, or -1 when the program could not be started or was killed by a signal.
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs a program with arguments (no shell), with no standard input, and waits for it.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         int timeoutSeconds = 120);

} // namespace test_support
