// The handlers that ProgError runs: registered by the program at start-up,
// run in their order around the message, each once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/child.h"
#include "zelk/hooks.h"
#include "zelk/zelk.h"

namespace {

void Say(const char *what) {
    std::printf("[%s]", what);
    std::fflush(stdout);
}
void First() {
    Say("first");
}
void Second() {
    Say("second");
}
void Early() {
    Say("early");
}

} // namespace

TEST(FatalHandlers, RunInTheOrderRegisteredAroundTheMessageEachOnce) {
    fixture::ChildResult r = fixture::RunInChild([] {
        InstallHooks(); // again, as a second start-up would: nothing changes
        AtProgError(First);
        AtProgError(Early, true);
        AtProgError(Second);
        AtProgError(First);
        ProgError("the end %d", 1);
    });
    EXPECT_EQ(r.status, 5);
    // Without graphics, a level or WADs the program's own handlers print
    // nothing; they ran before these, registered first.
    EXPECT_EQ(r.out, "[early]\nProgram Error: *** the end 1 ***\n[first][second]");
}

TEST(FatalHandlers, AHandlerThatFailsEndsTheProgramAtOnce) {
    fixture::ChildResult r = fixture::RunInChild([] {
        AtProgError([] { ProgError("again"); });
        AtProgError(Second);
        ProgError("first");
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "\nProgram Error: *** first ***\n");
}
