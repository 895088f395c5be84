// Runs code or programs in a child process and captures what they print.
#pragma once

#include <functional>
#include <string>

namespace fixture {

struct ChildResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;  // standard output (and standard error when merged)
};

// Runs fn in a forked child; the child's exit status is that of exit()
// inside fn, or 0 when fn returns.  Standard output is captured.
ChildResult RunInChild(const std::function<void()> &fn);

// Runs a shell command with the given standard input and environment
// additions ("NAME=value" words prepended); captures standard output and
// standard error together.
ChildResult RunCommand(const std::string &command, const std::string &input = "",
                       const std::string &cwd = "");

} // namespace fixture
