// POSIX implementation of running another program.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char **environ;

namespace {

bool IsRunnable(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The terminal's interrupt and quit keys are meant for the program that
// runs, as with system(): the editor, waiting, keeps its unsaved level.
struct SignalsIgnored {
    struct sigaction oldint, oldquit;
    SignalsIgnored() {
        struct sigaction ign = {};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        ::sigaction(SIGINT, &ign, &oldint);
        ::sigaction(SIGQUIT, &ign, &oldquit);
    }
    ~SignalsIgnored() {
        ::sigaction(SIGINT, &oldint, nullptr);
        ::sigaction(SIGQUIT, &oldquit, nullptr);
    }
};

} // namespace

std::string PlatformFindProgram(const std::string &name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsRunnable(name) ? name : std::string();
    const char *path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t pos = 0;
    for (;;) {
        size_t colon = dirs.find(':', pos);
        std::string dir = dirs.substr(pos, colon == std::string::npos ? std::string::npos : colon - pos);
        // An empty entry is the current folder.
        std::string full = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (IsRunnable(full)) return full;
        if (colon == std::string::npos) return {};
        pos = colon + 1;
    }
}

PlatformRunResult PlatformRunProgram(const std::vector<std::string> &args, void (*waiting)()) {
    PlatformRunResult r;
    if (args.empty() || args[0].empty()) {
        r.error = std::strerror(ENOENT);
        return r;
    }
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    SignalsIgnored ignored;
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    // posix_spawnp reports a program that is missing or cannot be run as
    // its result, and searches PATH only for a name without a folder.
    int err = ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        r.error = std::strerror(err);
        return r;
    }
    r.started = true;
    int st = 0;
    for (;;) {
        pid_t w = ::waitpid(pid, &st, waiting ? WNOHANG : 0);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) {
            // Someone else reaped it; what it ended with is unknown.
            r.signalled = false;
            r.status = -1;
            return r;
        }
        if (w == 0) {
            waiting();
            ::usleep(20000);
        }
    }
    if (WIFSIGNALED(st)) {
        r.signalled = true;
        r.status = WTERMSIG(st);
    } else {
        r.status = WEXITSTATUS(st);
    }
    return r;
}
