// The command prompt's line parsing and its commands, on the sample main
// and patch WADs.  The editor and the sprite viewer find no input script and
// end through ProgError at their first wait for a key.
//
// Input: the lines typed at the prompt.  Inputs holding '/' or '\' are
// skipped: every file the commands write stays in the working folder.  The
// sample WADs must come out of every run unchanged (the prompt never writes
// over a WAD it has open).
#include <cstdio>
#include <cstring>

#include "fuzz/fixtures.h"
#include "fuzz/fuzz.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

fuzz::Bytes MainBytes, PatchBytes;

bool Unchanged(const char *name, const fuzz::Bytes &want) {
    FILE *f = std::fopen(name, "rb");
    if (!f) return false;
    fuzz::Bytes got;
    int c;
    while ((c = std::getc(f)) != EOF)
        got.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return got == want;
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
    text.push_back('\n'); // fmemopen needs a buffer of at least one byte
    FILE *saved = stdin;
    FILE *input = nullptr;
    fuzz::Run(
        [&] {
            OpenMainWad("MAIN.WAD");
            OpenPatchWad("PATCH.WAD");
            CloseUnusedWadFiles();
            input = fmemopen(text.data(), text.size(), "r");
            if (!input) __builtin_trap();
            stdin = input;
            MainLoop();
        },
        {"MAIN.WAD", "PATCH.WAD"},
        [&] {
            stdin = saved;
            if (input) std::fclose(input);
            if (!Unchanged("MAIN.WAD", MainBytes) || !Unchanged("PATCH.WAD", PatchBytes)) {
                std::fprintf(stderr, "the prompt wrote over an open WAD\n");
                __builtin_trap();
            }
        });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzPrompt)
