// The saver's screen is a table the editor installs: every call of a save
// goes to it, unless SaveUiBatch is set or no table is installed, when the
// save behaves as in talverin-bsp (nothing drawn, the rebuild question
// answered yes, warnings printed).
#include <gtest/gtest.h>

#include <string>

#include "levels/savescreen.h"
#include "levels/saveui.h"
#include "nodes/save_fixture.h"
#include "zelk/zelk.h"

using namespace fixture;
using namespace savefix;

namespace {

// What a recording screen was asked to do, in order, a call repeated at
// once noted once (the node builder's counters come many times).
std::string Calls, LastCall;
Bool Answer = 1;

void Note(const std::string &call) {
    if (call != LastCall) Calls += call + "|";
    LastCall = call;
}

const SaveUiScreen Recorder = {
    [](const char *text) { Note(std::string("message ") + text); },
    [] {
        Note("confirm");
        return Answer;
    },
    [] { Note("progress"); },
    [](int panel) { Note("panel " + std::to_string(panel)); },
    [](int panel, double value) {
        if (value == 1.0) Note("full " + std::to_string(panel));
    },
    [](int objtype, int, int) { Note("counters " + std::to_string(objtype)); },
    [](const char *line1, const char *) { Note(std::string("warning ") + line1); },
};

class SaveUiTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        Calls.clear();
        LastCall.clear();
        Answer = 1;
        Expert = 0; // the question is asked
    }
    void TearDown() override {
        InstallSaveScreen(); // the screen every test program starts with
        SaveTest::TearDown();
    }
    // A map too wide for the game's BLOCKMAP: a save asks, draws every
    // panel and warns.
    void LoadWide() { LoadLevel(MakeLevel({{0, 0}, {30000, 30000}}, {{0, 1, 0, -1}}, 1)); }
};

} // namespace

TEST_F(SaveUiTest, AnInstalledScreenGetsEveryStepOfTheSave) {
    LoadWide();
    SetSaveUiScreen(&Recorder);
    EXPECT_TRUE(SaveUiDraws());
    Save();
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(printed.find("Warning"), std::string::npos) << printed;
    const std::string out = Path("OUT.WAD");
    EXPECT_EQ(Calls, "message Saving data to \"" + out + "\"...|confirm|progress|counters " +
                         std::to_string(KIND_VERTEX) + "|counters " + std::to_string(KIND_SIDEDEF) +
                         "|counters " + std::to_string(KIND_SSECTOR) +
                         "|full 0|panel 1|full 1|panel 2|full 2|" +
                         "warning Warning: E1M1 is too large for the game's BLOCKMAP.|");
    // Its no keeps the derived data as it was: nothing is rebuilt or drawn.
    Calls.clear();
    LastCall.clear();
    Answer = 0;
    Save();
    ASSERT_TRUE(saved_ok);
    EXPECT_EQ(Calls, "message Saving data to \"" + out + "\"...|confirm|");
}

TEST_F(SaveUiTest, WithoutAScreenOrInBatchModeASaveDrawsNothingAndPrintsItsWarning) {
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "SaveUiBatch over an installed screen" : "no screen installed");
        LoadWide();
        SetSaveUiScreen(batch ? &Recorder : nullptr);
        SaveUiBatch = batch;
        EXPECT_FALSE(SaveUiDraws());
        Calls.clear();
        Save();
        ASSERT_TRUE(saved_ok);
        EXPECT_EQ(Calls, "");
        // Rebuilt without asking: the BLOCKMAP is new, and its warning a line.
        EXPECT_EQ(
            printed.rfind("Warning: E1M1 is too large for the game's BLOCKMAP. Parts of the level may not "
                          "work in the game.\nLoading patch WAD file: ",
                          0),
            0u)
            << printed;
        EXPECT_EQ(SaveUiMeterValue[SAVEUI_BLOCKMAP], 1.0);
        ForgetLevelData();
    }
}
