#include "support/xvfb.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace fixture {

bool HaveProgram(const char *name) {
    const char *path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string dir = p.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Each server takes a display number of its own, well above the low numbers
// that servers choosing their own (-displayfd alone) take, because two
// servers choosing at the same moment can end up on one number.
XServer::XServer(const char *screen) {
    if (!HaveProgram("Xvfb")) return;
    for (int attempt = 0; attempt < 20 && display_.empty(); attempt++)
        TryDisplay(300 + (::getpid() + 37 * attempt) % 600, screen);
}

XServer::~XServer() { Stop(); }

void XServer::TryDisplay(int number, const char *screen) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        std::string name = ":" + std::to_string(number), fd = std::to_string(fds[1]);
        // -noreset: a server that resets when its last client leaves refuses
        // connections for a moment, which a busy machine runs into.
        ::execlp("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen, "-noreset",
                 "-nolisten", "tcp", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // The server writes its number once it accepts clients, and exits
    // without a word when the number is taken.
    // It writes the number and the line end separately: read up to the line
    // end (or its closing the pipe), or its second write would kill it.
    std::string got;
    char c;
    while (pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') got += c;
    ::close(fds[0]);
    if (!got.empty() && AcceptsClients(number))
        display_ = ":" + std::to_string(number);
    else
        Stop();
}

// A busy machine can leave a moment between the server naming its display
// and a client getting through; wait for a connection to succeed.
bool XServer::AcceptsClients(int number) {
    std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (int i = 0; i < 200; i++) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
        ::close(fd);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

void XServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

} // namespace fixture
