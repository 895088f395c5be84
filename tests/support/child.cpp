/*
 * Runs a function in a forked copy of the test, or a shell command through popen, and collects its
 * output and status. Output is read to its end before the wait. When the pipe or the input file
 * cannot be set up, the result keeps its default status of -1.
 */
#include "support/child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fixture {

namespace {
std::string ReadAll(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
    return s;
}

// Death by signal 6 gives 134.
int StatusOf(int ws) {
    if (WIFEXITED(ws)) return WEXITSTATUS(ws);
    if (WIFSIGNALED(ws)) return 128 + WTERMSIG(ws);
    return -1;
}
} // namespace

ChildResult RunInChild(const std::function<void()> &fn) {
    // Text still buffered here would be copied by the fork and printed again into the captured
    // output.
    std::fflush(stdout);
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::close(fds[1]);
        fn();
        std::fflush(stdout);
        // Skips the exit handlers and static destructors inherited from the test process.
        std::_Exit(0);
    }
    ::close(fds[1]);
    ChildResult r;
    // Reading comes before waitpid, since a child that fills the pipe blocks until someone reads.
    r.out = ReadAll(fds[0]);
    ::close(fds[0]);
    int ws = 0;
    ::waitpid(pid, &ws, 0);
    r.status = StatusOf(ws);
    return r;
}

ChildResult RunCommand(const std::string &command, const std::string &input, const std::string &cwd) {
    char inname[] = "/tmp/talverin-stdin-XXXXXX";
    int infd = ::mkstemp(inname);
    if (infd < 0) return {};
    if (!input.empty() && ::write(infd, input.data(), input.size()) < 0) return {};
    ::close(infd);
    std::string full = (cwd.empty() ? "" : "cd '" + cwd + "' && ") + "(" + command + ") < " + inname + " 2>&1";
    FILE *p = ::popen(full.c_str(), "r");
    ChildResult r;
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    r.status = StatusOf(::pclose(p));
    ::unlink(inname);
    return r;
}

} // namespace fixture
