// CPU used by an idle editor-like polling loop in an SDL window under Xvfb:
// each pass reads the mouse, erases and redraws the program's own pointer
// (exclusive-or, so the screen does not change) and asks for a key.
//
//   build/idle_window [SECONDS]    (default 10)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gfx/gfx.h"
#include "mouse/mouse.h"
#include "platform/input.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace {

// User and system time of another process, in seconds; 0 if its stat file cannot be read.
double CpuSeconds(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The second field is the program's name in brackets, which may itself hold spaces or
    // brackets. Splitting into words therefore starts after the last bracket, at field 3.
    size_t close = s.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream in(s.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    // i is the field's number in the stat line. Both times are in clock ticks: at 100 ticks a
    // second, 150 + 50 gives 2.0 s.
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double SelfCpu() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    int fds[2];
    if (pipe(fds) != 0) return 1;
    pid_t xvfb = fork();
    if (xvfb == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               nullptr);
        _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 0) {
        std::fprintf(stderr, "Xvfb did not start (install the Debian package xvfb)\n");
        return 1;
    }
    std::string display = ":" + std::string(buf, static_cast<size_t>(n));
    while (!display.empty() && display.back() == '\n')
        display.pop_back();
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    PlatformSelectHeadless(false);

    VideoMode = 2;
    InitGfx();
    CheckMouseDriver();
    for (int i = 0; i < 200; ++i) {
        SetColor(i % 15 + 1);
        DrawScreenLine(i * 3, 20, 639 - i * 3, 460);
    }
    PointerX = 320, PointerY = 240;
    DrawPointer(0);
    // Let the window settle before measuring.
    for (int i = 0; i < 50; ++i)
        PlatformKeyWaiting();

    double cpu0 = SelfCpu(), xcpu0 = CpuSeconds(xvfb);
    auto t0 = std::chrono::steady_clock::now();
    long passes = 0;
    double elapsed = 0;
    while (elapsed < seconds) {
        int x, y, b;
        GetMouseCoords(&x, &y, &b);
        DrawPointer(0);
        DrawPointer(0);
        if (PlatformKeyWaiting()) PlatformGetKey();
        ++passes;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double cpu = SelfCpu() - cpu0, xcpu = CpuSeconds(xvfb) - xcpu0;
    TermGfx();
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    std::printf("idle window for %.1f s: %ld passes (%.0f per second)\n", elapsed, passes, passes / elapsed);
    std::printf("  program CPU: %.3f s = %.2f%% of a core\n", cpu, 100 * cpu / elapsed);
    std::printf("  Xvfb CPU:    %.3f s = %.2f%% of a core\n", xcpu, 100 * xcpu / elapsed);
    return 0;
}
