// Every input kept from fuzzing (tests/robustness/inputs/TARGET/NAME) and
// every seed, replayed through its fuzz target as the fuzzer ran it.  The
// targets themselves check that nothing is left allocated after a normal
// end and that no file is left open; the sanitizer build
// (scripts/test-sanitize.sh) adds every out-of-bounds access and undefined
// behaviour.  A kept input ends cleanly and prints what the table says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fixtures.h"
#include "fuzz/fuzz.h"
#include "support/child.h"
#include "support/wadwriter.h"

namespace fs = std::filesystem;

namespace {

using Target = int (*)(const uint8_t *, size_t);

const std::map<std::string, Target> &Targets() {
    static const std::map<std::string, Target> t = {
        {"wads", FuzzWads},         {"level", FuzzLevel},   {"texnames", FuzzTexnames},
        {"pictures", FuzzPictures}, {"config", FuzzConfig}, {"prompt", FuzzPrompt},
        {"save", FuzzSave},         {"editor", FuzzEditor},
    };
    return t;
}

// What a kept input must print (a part of its output), by TARGET/NAME.
const std::map<std::string, std::string> &Expected() {
    static const std::map<std::string, std::string> e = {
        {"wads/build-entry-outside-file", "Program Error: *** error reading from \"MAIN.WAD\" ***"},
        // G writes PTD, R PTD replaces every entry of PATCH.WAD, which is then
        // closed: writing over it is allowed.
        {"prompt/group-read-then-build-over-the-closed-patch",
         "Building a compound Patch Wad file \"PATCH.WAD\"."},
        {"pictures/first-column-offset-minus-2-31", "Reading wall texture names"},
        // The Thing's insertion is rescued; the LineDef was refused.
        {"editor/linedef-inserted-into-a-level-without-vertices-then-rescued",
         "The unsaved level E1M2 was written to \"E1M2.RESCUE.WAD\"."},
    };
    return e;
}

// Runs the target on the input in a child process, in a folder of its own.
fixture::ChildResult Replay(Target fn, const fixture::Bytes &input) {
    std::string dir = fixture::TempDir("fuzzreplay");
    ::setenv("TALVERIN_FUZZ_TMP", dir.c_str(), 1);
    fixture::ChildResult r = fixture::RunInChild([&] {
        fuzz::Setup(false);
        fn(input.data(), input.size());
    });
    ::unsetenv("TALVERIN_FUZZ_TMP");
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

const std::string InputDir = std::string(TALVERIN_SOURCE_DIR) + "/tests/robustness/inputs";

} // namespace

TEST(FuzzInputs, EveryKeptInputEndsCleanlyWithItsMessage) {
    int replayed = 0;
    for (auto &[target, fn] : Targets()) {
        fs::path dir = fs::path(InputDir) / target;
        if (!fs::exists(dir)) continue;
        for (auto &e : fs::directory_iterator(dir)) {
            std::string key = target + "/" + e.path().filename().string();
            SCOPED_TRACE(key);
            fixture::ChildResult r = Replay(fn, fixture::ReadFile(e.path().string()));
            EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
            auto want = Expected().find(key);
            if (want != Expected().end()) {
                EXPECT_NE(r.out.find(want->second), std::string::npos) << r.out;
            }
            replayed++;
        }
    }
    // Every entry of the table names a kept input.
    for (auto &[key, text] : Expected())
        EXPECT_TRUE(fs::exists(fs::path(InputDir) / key)) << key;
    EXPECT_GT(replayed, 0);
}

TEST(FuzzInputs, SeedsRunToTheirEnd) {
    // The seeds are valid: each target reads them without a fatal error,
    // except the few meant to end in one.
    const std::map<std::string, std::string> fatal = {
        {"config/errors", "invalid line in TALVERIN.INI (no '=')"},
        {"prompt/editor", "The input script is used up"},
        {"prompt/create", "The input script is used up"},
        {"prompt/viewer", "The input script is used up"},
        {"editor/unfinished-rescue", "The input script is used up"},
    };
    std::string seeds = fixture::TempDir("fuzzseeds");
    fuzz::WriteSeeds(seeds);
    int replayed = 0;
    for (auto &[target, fn] : Targets()) {
        ASSERT_TRUE(fs::exists(fs::path(seeds) / target)) << target;
        for (auto &e : fs::directory_iterator(fs::path(seeds) / target)) {
            std::string key = target + "/" + e.path().filename().string();
            SCOPED_TRACE(key);
            fixture::ChildResult r = Replay(fn, fixture::ReadFile(e.path().string()));
            EXPECT_EQ(r.status, 0) << r.out;
            auto f = fatal.find(key);
            if (f == fatal.end()) {
                EXPECT_EQ(r.out.find("Program Error"), std::string::npos) << r.out;
            } else {
                EXPECT_NE(r.out.find(f->second), std::string::npos) << r.out;
            }
            replayed++;
        }
    }
    EXPECT_GT(replayed, 20);
    std::error_code ec;
    fs::remove_all(seeds, ec);
}
