// ProgError with the hook of the fuzz targets: the message and the release
// happen as in the program, then the hook takes over instead of the end of
// the process, every time.
#include <gtest/gtest.h>

#include <string>

#include "levels/levels.h"
#include "support/child.h"
#include "support/levelbuilder.h"
#include "undo/undo.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

// Carries no data: catching it is enough to show that the hook ran, and an exception of another
// type is not mistaken for it.
struct Caught {};
[[noreturn]] void Throw() {
    // The throw leaves ProgError by unwinding, so the loop in the test can go on to its next
    // round.
    throw Caught{};
}

} // namespace

TEST(ProgErrorHook, ReleasesThenCallsTheHookEveryTime) {
    std::string dir = fixture::TempDir("hook");
    fixture::Wad w("IWAD");
    w.AddLevel("E1M1", fixture::SquareRoom());
    w.Write(dir + "/MAIN.WAD");
    fixture::ChildResult r = fixture::RunInChild([&] {
        ProgErrorHook = Throw;
        for (int round = 0; round < 2; round++) {
            OpenMainWad((dir + "/MAIN.WAD").c_str());
            ReadLevelData(1, 1);
            ReadWTextureNames();
            // The history takes its copy of the level.
            BeginUndoStep();
            if (UndoHistoryBytes() == 0) std::printf("[no undo history]\n");
            try {
                ProgError("round %d", round);
            } catch (const Caught &) {
                std::printf("[caught %d: wads %s, level %s, textures %d, undo history %llu bytes]\n", round,
                            WadFileList ? "open" : "closed", Things ? "loaded" : "released", NumWTexture,
                            static_cast<unsigned long long>(UndoHistoryBytes()));
            }
        }
        std::exit(0);
    });
    EXPECT_EQ(r.status, 0) << r.out;
    for (int round = 0; round < 2; round++) {
        EXPECT_NE(r.out.find("\nProgram Error: *** round " + std::to_string(round) + " ***\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("[caught " + std::to_string(round) +
                             ": wads closed, level released, textures 0, undo history 0 bytes]"),
                  std::string::npos)
            << r.out;
    }
}

TEST(ProgErrorHook, WithoutTheHookTheProgramEndsWithStatus5) {
    fixture::ChildResult r = fixture::RunInChild([] {
        // The forked child inherits the parent's hook, so it is cleared here.
        ProgErrorHook = nullptr;
        ProgError("the end");
    });
    // RunInChild reports 0 when the function returns, so 5 must come from ProgError itself.
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("\nProgram Error: *** the end ***\n"), std::string::npos) << r.out;
}
