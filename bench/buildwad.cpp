// Times building a new main WAD from a main WAD (the B command) against a
// plain copy of the same file, and checks that every entry of the new WAD
// is the source's entry byte for byte.
// Usage: buildwad [WAD] [RUNS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/wadwriter.h"
#include "wads/wads.h"
#include "zelk/hooks.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct Entry {
    int32_t start, size;
    std::string name;
};

std::vector<Entry> DirectoryOf(const fixture::Bytes &w) {
    int32_t n, at;
    std::memcpy(&n, &w[4], 4);
    std::memcpy(&at, &w[8], 4);
    std::vector<Entry> d;
    for (int32_t i = 0; i < n; i++) {
        Entry e;
        std::memcpy(&e.start, &w[at + 16 * i], 4);
        std::memcpy(&e.size, &w[at + 16 * i + 4], 4);
        e.name = std::string(reinterpret_cast<const char *>(&w[at + 16 * i + 8]), 8).c_str();
        d.push_back(e);
    }
    return d;
}

// Plain copy with stdio in pieces of the same size as the program uses.
void PlainCopy(const char *from, const char *to) {
    FILE *in = std::fopen(from, "rb"), *out = std::fopen(to, "wb");
    static char buf[32768];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        std::fwrite(buf, 1, n, out);
    std::fclose(in);
    std::fclose(out);
}

} // namespace

int main(int argc, char **argv) {
    InstallHooks();
    const char *wad = argc > 1 ? argv[1] : "/usr/share/games/doom/freedoom1.wad";
    int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    std::string dir = fixture::TempDir("buildwad");
    std::string built = dir + "/NEW.WAD", copied = dir + "/COPY.WAD";
    // The program's progress lines go to standard output; keep them out of the report.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    OpenMainWad(wad);
    double best = 1e9, total = 0, bestcopy = 1e9, bestcp = 1e9;
    for (int i = 0; i < runs; i++) {
        auto t0 = std::chrono::steady_clock::now();
        BuildNewMainWad(built.c_str(), 0);
        auto t1 = std::chrono::steady_clock::now();
        PlainCopy(wad, copied.c_str());
        auto t2 = std::chrono::steady_clock::now();
        std::filesystem::copy_file(wad, copied, std::filesystem::copy_options::overwrite_existing);
        auto t3 = std::chrono::steady_clock::now();
        best = std::min(best, Seconds(t0, t1));
        total += Seconds(t0, t1);
        bestcopy = std::min(bestcopy, Seconds(t1, t2));
        bestcp = std::min(bestcp, Seconds(t2, t3));
    }
    CloseWadFiles();

    fixture::Bytes a = fixture::ReadFile(wad), b = fixture::ReadFile(built);
    std::vector<Entry> da = DirectoryOf(a), db = DirectoryOf(b);
    size_t same = 0;
    for (size_t i = 0; i < da.size() && i < db.size(); i++) {
        const Entry &x = da[i], &y = db[i];
        if (x.name == y.name && x.size == y.size &&
            (x.size == 0 || std::memcmp(&a[x.start], &b[y.start], size_t(x.size)) == 0))
            same++;
    }
    std::fprintf(stderr, "%s: %zu bytes, %zu entries\n", wad, a.size(), da.size());
    std::fprintf(stderr, "  B (BuildNewMainWad): best %.1f ms, mean %.1f ms over %d runs\n", best * 1e3,
                 total / runs * 1e3, runs);
    std::fprintf(stderr, "  plain stdio copy:    best %.1f ms\n", bestcopy * 1e3);
    std::fprintf(stderr, "  copy_file (kernel):  best %.1f ms\n", bestcp * 1e3);
    std::fprintf(stderr, "  new WAD: %zu bytes, %zu entries, %zu identical in name, size and data\n",
                 b.size(), db.size(), same);
    std::filesystem::remove_all(dir);
    return same == da.size() && da.size() == db.size() ? 0 : 1;
}
