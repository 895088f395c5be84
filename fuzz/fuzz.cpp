// Shared parts of the fuzz targets.
#include "fuzz/fuzz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <system_error>

#include <unistd.h>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "memory/memory.h"
#include "platform/display.h"
#include "platform/input.h"
#include "swapmem/swapmem.h"
#include "wads/wads.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// Private to this file and caught only in Run, so any other exception still escapes and is seen.
struct Fatal {};

// Empty until Setup has made the folder, which is also how Setup knows that it has already run.
std::string WorkDir;

[[noreturn]] void ThrowFatal() {
    throw Fatal{};
}

// Open file descriptors of the process (with the one that lists them).
std::set<int> OpenFiles() {
    std::set<int> fds;
    std::error_code ec;
    // Errors end the listing instead of throwing; without /proc the set is simply empty.
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        fds.insert(std::atoi(it->path().filename().c_str()));
    return fds;
}

// Files opened since before, left open.
std::vector<int> LeftOpen(const std::set<int> &before) {
    std::set<int> now = OpenFiles(), again = OpenFiles();
    std::vector<int> left;
    for (int fd : now)
        if (!before.count(fd) && again.count(fd)) left.push_back(fd);
    return left;
}

// Runs at exit, where an exception would end the process, so errors go into ec and are ignored.
void RemoveWorkDir() {
    std::error_code ec;
    if (!WorkDir.empty()) fs::remove_all(WorkDir, ec);
}

} // namespace

void Setup(bool quiet) {
    if (!WorkDir.empty()) return;
    // TALVERIN_FUZZ_TMP (fuzz/run.sh), else a RAM disk when there is one:
    // the targets write their inputs as files.
    const char *env = std::getenv("TALVERIN_FUZZ_TMP");
    fs::path base = env && *env              ? fs::path(env)
                    : fs::exists("/dev/shm") ? fs::path("/dev/shm")
                                             : fs::temp_directory_path();
    fs::create_directories(base);
    std::random_device rd;
    for (;;) {
        fs::path d = base / ("talverin-fuzz-" + std::to_string(rd()));
        std::error_code ec;
        if (fs::create_directory(d, ec)) {
            WorkDir = d.string();
            break;
        }
        if (ec) {
            std::fprintf(stderr, "cannot make a working folder in %s\n", base.c_str());
            std::abort();
        }
    }
    std::atexit(RemoveWorkDir);
    fs::current_path(WorkDir);
    setenv("TMPDIR", WorkDir.c_str(), 1);
    setenv("TALVERIN_DISPLAY", "headless", 1);
    setenv("TALVERIN_MOUSE", "none", 1);
    unsetenv("TALVERIN_INPUT");
    unsetenv("TALVERIN_HEAP");
    PlatformSelectHeadless(true);
    InstallHooks();
    InitSwap();
    ProgErrorHook = ThrowFatal;
    if (quiet && !std::freopen("/dev/null", "w", stdout)) std::abort();
}

const std::string &Dir() {
    return WorkDir;
}

// The totals are taken before fn and compared after the clean-up. The clean-up is the same for a
// normal end and a ProgError, so the next input starts without leftovers from this one.
bool Run(const std::function<void()> &fn, const std::vector<std::string> &keep,
         const std::function<void()> &after) {
    bool finished = true;
    uint64_t before = MemoryInUse();
    std::set<int> files = OpenFiles();
    try {
        fn();
    } catch (const Fatal &) {
        finished = false;
    }
    std::fflush(stdout);
    ForgetLevelData();
    // Level can point at an entry of the master directory, so it is cleared before the WADs are
    // closed.
    Level = nullptr;
    MadeChanges = MadeMapChanges = 0;
    ForgetWTextureNames();
    ForgetFTextureNames();
    CloseWadFiles();
    PlatformResetInput();
    // Called after a ProgError too, so it must cope with an fn that stopped halfway.
    if (after) after();
    std::vector<int> left = LeftOpen(files);
    if (!left.empty()) {
        if (finished) {
            std::fprintf(stderr, "%d files left open\n", int(left.size()));
            std::abort();
        }
        // The program ends at a fatal error, closing everything; here the
        // process goes on, and must not run out of files.
        for (int fd : left)
            ::close(fd);
    }
    // Only a run that reached its end is held to this, since ProgError may leave work half done.
    if (finished && MemoryInUse() != before) {
        std::fprintf(stderr, "%lld bytes allocated and never released\n",
                     static_cast<long long>(MemoryInUse() - before));
        std::abort();
    }
    std::error_code ec;
    for (auto &e : fs::directory_iterator(WorkDir, ec)) {
        std::string name = e.path().filename().string();
        bool kept = false;
        // Names are compared without a folder, so keep must hold plain file names.
        for (auto &k : keep)
            kept = kept || k == name;
        if (!kept) fs::remove_all(e.path(), ec);
    }
    return finished;
}

// With max 2, "A#WAD#B#WAD#C" gives "A" and "B#WAD#C": the loop stops one part early and leaves
// the rest to the last. There is always at least one part, which is empty for empty input.
std::vector<Bytes> SplitFiles(const uint8_t *data, size_t size, size_t max) {
    std::vector<Bytes> parts;
    const size_t seplen = std::strlen(kFileSeparator);
    size_t start = 0;
    while (parts.size() + 1 < max) {
        const uint8_t *hit = nullptr;
        // The bound keeps the comparison inside the data, which has no terminating zero.
        for (size_t i = start; i + seplen <= size; i++)
            if (std::memcmp(data + i, kFileSeparator, seplen) == 0) {
                hit = data + i;
                break;
            }
        if (!hit) break;
        parts.emplace_back(data + start, hit);
        start = size_t(hit - data) + seplen;
    }
    parts.emplace_back(data + start, data + size);
    return parts;
}

std::string WriteFile(const std::string &name, const Bytes &data) {
    FILE *f = std::fopen(name.c_str(), "wb");
    // Empty data skips fwrite and still makes a file. Closing is checked as well, because buffered
    // bytes may fail to reach the disk only then.
    if (!f || (data.size() && std::fwrite(data.data(), 1, data.size(), f) != data.size()) || std::fclose(f)) {
        std::fprintf(stderr, "cannot write %s in %s\n", name.c_str(), WorkDir.c_str());
        std::abort();
    }
    return name;
}

void OpenWads(const std::vector<Bytes> &files) {
    for (size_t i = 0; i < files.size(); i++) {
        // Three parts become MAIN.WAD, PATCH1.WAD and PATCH2.WAD. Each is written before it is
        // opened, and the main WAD comes first because the patches are merged into its directory.
        std::string name = i == 0 ? "MAIN.WAD" : "PATCH" + std::to_string(i) + ".WAD";
        WriteFile(name, files[i]);
        if (i == 0)
            OpenMainWad(name.c_str());
        else
            OpenPatchWad(name.c_str());
    }
    CloseUnusedWadFiles();
}

} // namespace fuzz
