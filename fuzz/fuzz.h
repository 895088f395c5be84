// Shared parts of the fuzz targets: a quiet headless process in a private
// working folder, ProgError turned into a return, and the input formats.
//
// Each target is a function FuzzNAME(data, size) in fuzz/NAME.cpp.  The fuzz
// build (TALVERIN_FUZZ) makes each file a libFuzzer program; the test suite
// compiles the same functions to replay the inputs kept in
// tests/robustness/inputs/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

// Once per process, before anything else: the headless display without a
// mouse, no sounds, a fresh working folder (also the folder of swap files)
// made current, and the ProgError hook.  quiet sends standard output to
// /dev/null (the fuzz programs); the tests keep it.
void Setup(bool quiet);
// The working folder (absolute).
const std::string &Dir();

// Runs fn.  A ProgError inside it ends it (after ProgError's own release)
// and the call returns false; true when fn ran to its end.  Afterwards the
// level, the texture lists and the WADs are released whatever happened, and
// the working folder holds only the files named in keep.  When fn ran to
// its end, everything it allocated must have been released again and no
// file may be left open (else the process aborts, which the fuzzer
// reports); after a ProgError the files left open are closed, as the end of
// the program would close them.  after, when given, runs between fn and these checks (to
// undo what fn keeps on purpose).
bool Run(const std::function<void()> &fn, const std::vector<std::string> &keep = {},
         const std::function<void()> &after = nullptr);

// Several files in one input: the parts between the separators "#WAD#", at
// most max of them (the last part takes the rest).
std::vector<Bytes> SplitFiles(const uint8_t *data, size_t size, size_t max);
inline constexpr const char *kFileSeparator = "#WAD#";

// Writes a file into the working folder; returns its name (relative).
std::string WriteFile(const std::string &name, const Bytes &data);

// Opens the first part as the main WAD and the others as patch WADs, as the
// program's start-up does.
void OpenWads(const std::vector<Bytes> &files);

} // namespace fuzz

// Each target file ends with TALVERIN_FUZZ_TARGET(FuzzNAME).
#ifdef TALVERIN_FUZZ_MAIN
#define TALVERIN_FUZZ_TARGET(fn)                                                                             \
    extern "C" int LLVMFuzzerInitialize(int *, char ***) {                                                   \
        fuzz::Setup(true);                                                                                   \
        return 0;                                                                                            \
    }                                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {                                \
        return fn(data, size);                                                                               \
    }
#else
#define TALVERIN_FUZZ_TARGET(fn)
#endif

// The targets.
int FuzzWads(const uint8_t *data, size_t size);
int FuzzLevel(const uint8_t *data, size_t size);
int FuzzTexnames(const uint8_t *data, size_t size);
int FuzzPictures(const uint8_t *data, size_t size);
int FuzzConfig(const uint8_t *data, size_t size);
int FuzzPrompt(const uint8_t *data, size_t size);
int FuzzSave(const uint8_t *data, size_t size);
int FuzzEditor(const uint8_t *data, size_t size);
