// The command prompt's line parsing and its commands, on the sample main
// and patch WADs.  The editor and the sprite viewer find no input script and
// end through ProgError at their first wait for a key.
//
// Input: the lines typed at the prompt.  Inputs holding '/' or '\' are
// skipped: every file the commands write stays in the working folder.  No
// command may change a WAD that is open while it runs (the prompt never
// writes over a WAD it has open): each WAD open when a line is read must be
// unchanged when the next one is read.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "fuzz/fixtures.h"
#include "fuzz/fuzz.h"
#include "wads/wads.h"
#include "zelk/prompt.h"
#include "zelk/zelk.h"

namespace fs = std::filesystem;

namespace {

fuzz::Bytes MainBytes, PatchBytes;

// What a file looks like from outside: a write changes its time or size.
struct Stamp {
    bool exists = false;
    uintmax_t size = 0;
    fs::file_time_type time{};
    bool operator==(const Stamp &o) const { return exists == o.exists && size == o.size && time == o.time; }
};

Stamp StampOf(const std::string &name) {
    Stamp s;
    std::error_code ec;
    s.size = fs::file_size(name, ec);
    if (ec) return s;
    s.time = fs::last_write_time(name, ec);
    s.exists = !ec;
    return s;
}

// The typed text, handed out byte by byte as standard input.
struct Typing {
    const fuzz::Bytes *text = nullptr;
    size_t pos = 0;
    std::map<std::string, Stamp> open; // open WADs when the line was read
};

// The command of the previous line has ended: the WADs open while it ran
// must not have been written.
void CheckOpenWads(Typing &t) {
    for (auto &[name, stamp] : t.open)
        if (!(StampOf(name) == stamp)) {
            std::fprintf(stderr, "the prompt wrote over the open WAD %s\n", name.c_str());
            __builtin_trap();
        }
    t.open.clear();
}

ssize_t ReadTyped(void *cookie, char *buf, size_t size) {
    Typing &t = *static_cast<Typing *>(cookie);
    if (size == 0) return 0;
    if (t.pos == 0 || (t.pos <= t.text->size() && (*t.text)[t.pos - 1] == '\n')) {
        CheckOpenWads(t);
        for (WadPtr w = WadFileList; w; w = w->next)
            t.open[w->filename] = StampOf(w->filename);
    }
    if (t.pos >= t.text->size()) return 0;
    buf[0] = static_cast<char>((*t.text)[t.pos++]);
    return 1;
}

} // namespace

int FuzzPrompt(const uint8_t *data, size_t size) {
    if (std::memchr(data, '/', size) || std::memchr(data, '\\', size)) return 0;
    if (MainBytes.empty()) {
        MainBytes = fuzz::SampleMainWad().Build();
        PatchBytes = fuzz::SamplePatchWad().Build();
    }
    fuzz::WriteFile("MAIN.WAD", MainBytes);
    fuzz::WriteFile("PATCH.WAD", PatchBytes);
    fuzz::Bytes text(data, data + size);
    Typing typing;
    typing.text = &text;
    FILE *saved = stdin;
    FILE *input = nullptr;
    fuzz::Run(
        [&] {
            OpenMainWad("MAIN.WAD");
            OpenPatchWad("PATCH.WAD");
            CloseUnusedWadFiles();
            cookie_io_functions_t io = {ReadTyped, nullptr, nullptr, nullptr};
            input = fopencookie(&typing, "r", io);
            if (!input) __builtin_trap();
            // One byte at a time, so that each line is read only when the
            // prompt asks for it.
            std::setvbuf(input, nullptr, _IONBF, 0);
            stdin = input;
            MainLoop();
            CheckOpenWads(typing);
        },
        {},
        [&] {
            stdin = saved;
            if (input) std::fclose(input);
        });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzPrompt)
