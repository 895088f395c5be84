// WAD files that are not regular files: a FIFO, a device or a folder given
// as the main WAD or a patch WAD is refused at once, by the program and by
// talverin-bsp, instead of blocking or being read as data.  Each run is a
// child process under a time limit, so a fault ends the test instead of
// hanging it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/wadwriter.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

// Longer than any run here takes on a loaded machine; a blocked run is
// killed (status 128 + 9) instead of hanging the suite.
const std::string kLimit = "timeout -s KILL 60 ";

class SpecialFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("special");
        Wad m("IWAD");
        m.Add("PLAYPAL", Bytes(768, 1));
        m.AddLevel("E1M1", SquareRoom());
        m.Write(dir + "/MAIN.WAD");
        ASSERT_EQ(::mkfifo((dir + "/FIFO.WAD").c_str(), 0644), 0);
        std::filesystem::create_directory(dir + "/FOLDER.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

} // namespace

TEST_F(SpecialFilesTest, AreRefusedAsMainOrPatchWadWithoutBlocking) {
    const std::string program = kLimit + TALVERIN_BINARY_DIR "/talverin +reminder1 ";
    const std::string bsp = kLimit + TALVERIN_BINARY_DIR "/talverin-bsp ";
    // A file name as the message gives it: patch WAD names are upper-cased.
    struct Case {
        std::string command, shown;
    } cases[] = {
        {program + "-w FIFO.WAD", "FIFO.WAD"},
        {program + "-w MAIN.WAD -file fifo.wad", "FIFO.WAD"},
        {program + "-w MAIN.WAD -pw FIFO.WAD", "FIFO.WAD"},
        {program + "-w /dev/null", "/dev/null"},
        {program + "-w MAIN.WAD -file FOLDER.WAD", "FOLDER.WAD"},
        {bsp + "FIFO.WAD -o out", "FIFO.WAD"},
        {bsp + "MAIN.WAD FIFO.WAD -o out", "FIFO.WAD"},
        {bsp + "MAIN.WAD /dev/zero -o out", "/dev/zero"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        ChildResult r = RunCommand(c.command, "Q\n", dir);
        EXPECT_EQ(r.status, 5) << r.out;
        EXPECT_NE(
            r.out.find("\nProgram Error: *** error opening \"" + c.shown + "\" (not a regular file) ***\n"),
            std::string::npos)
            << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/out/E1M1.WAD"));
}

TEST_F(SpecialFilesTest, ExistButAreNotOpened) {
    // The patch WAD is not "missing": it is there and refused by name.  No
    // writer ever opens the FIFO, so a reader that waited would wait forever.
    ChildResult r = RunInChild([&] {
        ::alarm(60);
        std::printf("%d %d %d %d|", Exists((dir + "/FIFO.WAD").c_str()), Exists((dir + "/fifo.wad").c_str()),
                    Exists((dir + "/FOLDER.WAD").c_str()), Exists((dir + "/NONE.WAD").c_str()));
        OpenMainWad((dir + "/MAIN.WAD").c_str());
        OpenPatchWad((dir + "/FIFO.WAD").c_str());
    });
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_EQ(r.out.substr(0, 8), "1 1 1 0|");
    EXPECT_NE(r.out.find("Loading patch WAD file: " + dir +
                         "/FIFO.WAD...\n\nProgram Error: *** error opening \"" + dir +
                         "/FIFO.WAD\" (not a regular file) ***\n"),
              std::string::npos)
        << r.out;
}
