// Listings, dumps, entry transfer and building WADs from the master directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

// substr clamps its count, so a text shorter than want comes back whole and simply compares
// unequal.
std::string Head(const std::string &s, const std::string &want) {
    return s.substr(0, want.size());
}
// Comparing heads keeps a failure message down to the part that was expected. The macro evaluates
// want twice, so pass it an expression without side effects.
#define EXPECT_STARTS(s, want) EXPECT_EQ(Head(s, want), want)

// Each byte is 7 more than the one before it, modulo 256, beginning with seed: Pattern(70000, 3)
// starts 3, 10, 17. A copy that is shifted by one byte or cut short therefore fails a comparison,
// where a run of equal bytes would hide the shift.
Bytes Pattern(size_t n, int seed) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = static_cast<uint8_t>((i * 7 + seed) & 0xff);
    return b;
}

// The bytes 0..19 with a few printable ones among them.
Bytes TwentyBytes() {
    Bytes b;
    // Sixteen letters, A to P, fill one dump line; the values 16 to 19 (0x10 to 0x13) spill into a
    // second, short one.
    for (int i = 0; i < 20; i++)
        b.push_back(static_cast<uint8_t>(i < 16 ? 'A' + i : i));
    // Replaces the D with an unprintable byte, so that the dump's text column has to show a blank
    // between letters.
    b[3] = 0x1f;
    return b;
}

// The tests depend on this layout: 1 + 11 + 11 + 4 = 27 entries, with PLAYPAL's data at offset 12,
// right behind the 12-byte header. Adding an entry changes the line counts expected below, and
// resizing one can change the "Size:" figures.
Wad SmallMain() {
    Wad w("IWAD");
    w.Add("PLAYPAL", TwentyBytes());
    w.AddLevel("E1M1", SquareRoom());
    w.AddLevel("E1M2", SquareRoom());
    // 70000 exceeds 65535, so offsets inside BIG outgrow four hex digits, and it is 4375 * 16, so
    // its dump ends with a full line.
    w.Add("BIG", Pattern(70000, 3));
    w.Add("F_START").Add("FLAT1", Pattern(4096, 9)).Add("F_END");
    return w;
}

// Runs in a fresh folder, so that file names are short and relative.
class ListingsTest : public testing::Test {
  protected:
    void SetUp() override {
        dir = TempDir("listings");
        char buf[4096];
        old = ::getcwd(buf, sizeof buf) ? buf : "/";
        // A failed ASSERT in SetUp keeps the test body from running, which would otherwise write
        // its files into whatever folder is current.
        ASSERT_EQ(::chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // The list of open WADs is global and outlives the fixture object, so it is emptied here
        // for the next test.
        CloseWadFiles();
        (void)::chdir(old.c_str());
    }
    // Runs fn with its output going to a file; returns the file's text.
    template <typename Fn> std::string ToFile(Fn fn, const char *mode = "w") {
        // The same name serves all calls, and both modes used here truncate it, so no text is left
        // over from an earlier call. fn must leave f open.
        FILE *f = std::fopen("out.tmp", mode);
        fn(f);
        // Closing flushes the stdio buffer; reading the file before that could miss the end of the
        // output.
        std::fclose(f);
        Bytes b = ReadFile("out.tmp");
        return std::string(b.begin(), b.end());
    }
    void OpenSmallMain() {
        SmallMain().Write("MAIN.WAD");
        // Swallows the loading message. Google Test allows one stdout capture at a time, so call
        // this method before starting another.
        testing::internal::CaptureStdout();
        OpenMainWad("MAIN.WAD");
        testing::internal::GetCapturedStdout();
    }
    std::string dir, old;
};

TEST_F(ListingsTest, MasterAndFileListingsShowEveryEntry) {
    Wad p("PWAD");
    p.Add("FLAT1", Bytes(4096, 1));
    p.Write("P.WAD");
    OpenSmallMain();
    testing::internal::CaptureStdout();
    OpenPatchWad("P.WAD");
    testing::internal::GetCapturedStdout();
    std::string master = ToFile([](FILE *f) { ListMasterDirectory(f); });
    // These are the 4 heading lines, blank one included, that the line count below adds to the
    // entries.
    EXPECT_STARTS(master, "The Master Directory\n====================\n\n"
                          "NAME____  FILE________________  SIZE__  START____\n");
    // PLAYPAL starts right behind the header, at 12 = 0xc.
    EXPECT_NE(master.find("\nPLAYPAL   MAIN.WAD                  20  x0000000c\n"), std::string::npos)
        << master;
    EXPECT_NE(master.find("\nE1M1      MAIN.WAD                   0  x00000000\n"), std::string::npos);
    EXPECT_NE(master.find("\nFLAT1     P.WAD                   4096  x0000000c\n"), std::string::npos);
    // Still 27 entries: the patch's FLAT1 took the place of the main WAD's instead of being added.
    EXPECT_EQ(std::count(master.begin(), master.end(), '\n'), 4 + 27);

    std::string list = ToFile([](FILE *f) { ListFileDirectory(f, WadFileList); });
    EXPECT_STARTS(list, "WAD File Directory\n==================\n\nWad File: MAIN.WAD\n\n"
                        "NAME____  SIZE__  START____  END______\n");
    // The end is the last byte, not the one after it: 12 + 20 - 1 = 31 = 0x1f.
    EXPECT_NE(list.find("\nPLAYPAL       20  x0000000c  x0000001f\n"), std::string::npos) << list;
    // An empty entry ends one byte before it starts.
    EXPECT_NE(list.find("\nE1M1           0  x00000000  xffffffff\n"), std::string::npos);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 6 + 27);
}

TEST_F(ListingsTest, DumpShowsHexAndTextOfEveryMatchingEntry) {
    OpenSmallMain();
    // The lower-case name finds PLAYPAL, and the heading shows the name as the directory has it.
    std::string dump = ToFile([](FILE *f) { DumpDirectoryEntry(f, "playpal"); });
    // The short second line isn't padded to the width of a full one: its text column follows three
    // blanks after the last byte and is itself four blanks, one for each unprintable byte.
    EXPECT_EQ(dump, "Contents of entry PLAYPAL (size = 20 bytes):\n"
                    "0000:  41 42 43 1F 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABC EFGHIJKLMNOP\n"
                    "0010:  10 11 12 13       \n");
    // A marker has a heading and no lines; THINGS belongs to both levels.
    EXPECT_EQ(ToFile([](FILE *f) { DumpDirectoryEntry(f, "E1M2"); }),
              "Contents of entry E1M2 (size = 0 bytes):\n");
    std::string things = ToFile([](FILE *f) { DumpDirectoryEntry(f, "THINGS"); });
    // The record is five little-endian 16-bit values: 128, 128, 90, 1 and 7. In the text column
    // 0x80 goes out unchanged, while zeros and the low values 1 and 7 become blanks.
    EXPECT_EQ(things, "Contents of entry THINGS (size = 10 bytes):\n"
                      "0000:  80 00 80 00 5A 00 01 00 07 00   \x80 \x80 Z     \n"
                      "Contents of entry THINGS (size = 10 bytes):\n"
                      "0000:  80 00 80 00 5A 00 01 00 07 00   \x80 \x80 Z     \n");
    // Offsets keep their low 16 bits; the last line of BIG starts at 70000 - 70000 % 16.
    std::string big = ToFile([](FILE *f) { DumpDirectoryEntry(f, "BIG"); });
    EXPECT_NE(big.find("\nFFF0: "), std::string::npos);
    // Searching from size - 2 skips the final newline and finds the one before the last line. As
    // 70000 is a multiple of 16, that line starts at 70000 - 16 = 69984.
    EXPECT_EQ(big.substr(big.rfind('\n', big.size() - 2) + 1, 6), "1160: "); // 69984 = 0x11160
    EXPECT_EQ(std::count(big.begin(), big.end(), '\n'), 1 + 4375);

    // The message for an unknown name goes to stdout, not to the file passed in, which stays
    // empty.
    testing::internal::CaptureStdout();
    std::string none = ToFile([](FILE *f) { DumpDirectoryEntry(f, "NOSUCH"); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Entry not in master directory]\n");
    EXPECT_EQ(none, "");
}

TEST_F(ListingsTest, SaveExtractAndInsertWriteExactBytes) {
    OpenSmallMain();
    Bytes big = Pattern(70000, 3);
    std::string savedtext = ToFile([](FILE *f) { SaveDirectoryEntry(f, "big"); }, "wb");
    Bytes saved(savedtext.begin(), savedtext.end());
    Bytes header;
    for (char c : std::string("PWAD"))
        header.push_back(static_cast<uint8_t>(c));
    // The result is a patch WAD of one entry, although BIG comes from an IWAD: directory count 1
    // at offset 12, and the data at 28, after the 12-byte header and the 16-byte directory entry.
    Put32(header, 1), Put32(header, 12), Put32(header, 28), Put32(header, 70000), PutName(header, "BIG");
    Bytes want = header;
    want.insert(want.end(), big.begin(), big.end());
    EXPECT_EQ(saved, want);

    std::string marker = ToFile([](FILE *f) { SaveDirectoryEntry(f, "E1M1"); }, "wb");
    Bytes mk;
    for (char c : std::string("PWAD"))
        mk.push_back(static_cast<uint8_t>(c));
    // An empty entry gets the same 28 bytes with size 0, and its start is still 28 rather than the
    // 0 it has in the main WAD.
    Put32(mk, 1), Put32(mk, 12), Put32(mk, 28), Put32(mk, 0), PutName(mk, "E1M1");
    EXPECT_EQ(Bytes(marker.begin(), marker.end()), mk);

    std::string raw = ToFile([](FILE *f) { SaveEntryToRawFile(f, "Big"); }, "wb");
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), big);

    WriteFile("raw.bin", big);
    FILE *in = std::fopen("raw.bin", "rb");
    // Wrapping the raw bytes under the same name must give exactly the file that saving the entry
    // gave.
    std::string inserted = ToFile([in](FILE *f) { SaveEntryFromRawFile(f, in, "BIG"); }, "wb");
    std::fclose(in);
    EXPECT_EQ(Bytes(inserted.begin(), inserted.end()), want);

    WriteFile("empty.bin", {});
    in = std::fopen("empty.bin", "rb");
    // Eight characters fill the name field completely, leaving no room for a terminating zero. An
    // input of no bytes is accepted.
    std::string empty = ToFile([in](FILE *f) { SaveEntryFromRawFile(f, in, "LONGNAME"); }, "wb");
    std::fclose(in);
    Bytes e;
    for (char c : std::string("PWAD"))
        e.push_back(static_cast<uint8_t>(c));
    Put32(e, 1), Put32(e, 12), Put32(e, 28), Put32(e, 0), PutName(e, "LONGNAME");
    EXPECT_EQ(Bytes(empty.begin(), empty.end()), e);

    testing::internal::CaptureStdout();
    EXPECT_EQ(ToFile([](FILE *f) { SaveDirectoryEntry(f, "NOSUCH"); }, "wb"), "");
    EXPECT_EQ(ToFile([](FILE *f) { SaveEntryToRawFile(f, "NOSUCH"); }, "wb"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Entry not in master directory]\n[Entry not in master directory]\n");
}

TEST_F(ListingsTest, ZerosReadBackExactlyWhetherHoleOrWritten) {
    // Short runs are written; long ones become a hole in a regular file and
    // are written through a pipe.  Either way the bytes that follow land
    // where they belong, and a run at the very end still makes the file
    // long enough.
    for (int32_t size : {0, 1, 4095, 65536, 65537, 3 * 65536 + 5, 6084817}) {
        SCOPED_TRACE(size);
        std::string text = ToFile(
            [&](FILE *f) {
                WriteBytes(f, "ab", 2);
                WriteZeros(f, size);
                WriteBytes(f, "cd", 2);
                WriteZeros(f, size);
            },
            "wb");
        ASSERT_EQ(text.size(), size_t(4 + 2 * size));
        std::string want = "ab" + std::string(size_t(size), '\0') + "cd" + std::string(size_t(size), '\0');
        EXPECT_TRUE(text == want);
    }
    struct stat st;
    ASSERT_EQ(::stat("out.tmp", &st), 0);
    EXPECT_LT(st.st_blocks * 512, 2 * 6084817 / 4) << "the long runs take room on the disk";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Room in the pipe for all of it: the child ends before it is read.
    ASSERT_GE(::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20), 200004);
    ChildResult r = RunInChild([&] {
        ::close(fds[0]);
        FILE *f = ::fdopen(fds[1], "wb");
        WriteBytes(f, "ab", 2);
        WriteZeros(f, 200000);
        WriteBytes(f, "cd", 2);
        std::fclose(f);
    });
    ::close(fds[1]);
    std::string piped;
    char buf[65536];
    for (ssize_t got; (got = ::read(fds[0], buf, sizeof buf)) > 0;)
        piped.append(buf, size_t(got));
    ::close(fds[0]);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(piped == "ab" + std::string(200000, '\0') + "cd") << piped.size();
}

TEST_F(ListingsTest, TransferFailuresAreFatalWithTheirMessages) {
    OpenSmallMain();
    // An entry whose data runs past the end of its file is refused before
    // anything is written for it.
    Bytes damaged = SmallMain().Build();
    int32_t dirstart;
    // Bytes 8 to 11 of the header hold the directory's offset. A directory entry is start, size,
    // name, and PLAYPAL is the first, so its size lies 4 bytes in.
    std::memcpy(&dirstart, &damaged[8], 4);
    int32_t huge = 1 << 30;
    std::memcpy(&damaged[dirstart + 4], &huge, 4); // PLAYPAL's size
    WriteFile("DAMAGED.WAD", damaged);
    int fds[2];
    // A pipe can't seek, so the "raw without length" case has an input whose length can't be found
    // that way.
    ASSERT_EQ(::pipe(fds), 0);
    struct Case {
        const char *what;
        std::function<void()> fn;
        std::string message;
    } cases[] = {
        {"save damaged",
         [] {
             // The child begins with MAIN.WAD open, inherited from the parent, and has to drop it
             // before opening another main WAD.
             CloseWadFiles();
             OpenMainWad("DAMAGED.WAD");
             FILE *f = std::fopen("dmg.out", "wb");
             SaveDirectoryEntry(f, "PLAYPAL");
         },
         "error reading from \"DAMAGED.WAD\""},
        {"dump damaged",
         [] {
             CloseWadFiles();
             OpenMainWad("DAMAGED.WAD");
             DumpDirectoryEntry(stdout, "PLAYPAL");
         },
         "error reading from \"DAMAGED.WAD\""},
        {"build damaged",
         [] {
             CloseWadFiles();
             OpenMainWad("DAMAGED.WAD");
             BuildNewMainWad("NEW.WAD", 0);
         },
         "error reading from \"DAMAGED.WAD\""},
        {"short write",
         [] {
             // On Linux each write to /dev/full fails with "no space left". BIG is used because
             // its 70000 bytes overflow the stdio buffer, so the error shows up during the copy;
             // PLAYPAL's 20 bytes would wait for the flush.
             FILE *f = std::fopen("/dev/full", "wb");
             SaveEntryToRawFile(f, "BIG");
             std::fflush(f);
         },
         "error writing to file"},
        {"short read",
         [] {
             WriteFile("ten.bin", Bytes(10, 1));
             FILE *in = std::fopen("ten.bin", "rb");
             FILE *f = std::fopen("x.out", "wb");
             // Asks for 20 bytes from a file of 10.
             CopyBytes(f, in, 20);
         },
         "error reading from file"},
        {"raw without length",
         [&] {
             FILE *in = ::fdopen(fds[0], "rb");
             FILE *f = std::fopen("x.out", "wb");
             SaveEntryFromRawFile(f, in, "X");
         },
         "error reading from raw file"},
        {"build unopenable", [] { BuildNewMainWad("no/such/folder/NEW.WAD", 0); },
         "unable to open file \"no/such/folder/NEW.WAD\""},
    };
    for (const Case &c : cases) {
        // A fatal error ends the process, so each case needs a child of its own; exit status 5
        // marks such an end.
        ChildResult r = RunInChild(c.fn);
        EXPECT_EQ(r.status, 5) << c.what;
        EXPECT_NE(r.out.find("\nProgram Error: *** " + c.message + " ***\n"), std::string::npos)
            << c.what << ": " << r.out;
    }
    ::close(fds[0]);
    ::close(fds[1]);
    // The child's fopen created this file. It must still be empty, without even a WAD header,
    // because the range check comes before the first write.
    EXPECT_EQ(ReadFile("dmg.out").size(), 0u);
}

TEST_F(ListingsTest, NewMainWadReproducesAWellFormedSource) {
    OpenSmallMain();
    testing::internal::CaptureStdout();
    BuildNewMainWad("NEW.WAD", 0);
    std::string out = testing::internal::GetCapturedStdout();
    // Equality to the byte holds because the source already stores its data in directory order and
    // has its empty markers at start 0.
    EXPECT_EQ(ReadFile("NEW.WAD"), ReadFile("MAIN.WAD"));
    EXPECT_STARTS(out, "Building a new Main Wad file \"NEW.WAD\" (size approx 10000K)\nSize: 0K\r");
    EXPECT_NE(out.find("Size: 0K\rSize: 0K\r"), std::string::npos);
    // 70000 / 1024 is 68.4, and the small entries before BIG don't lift the total to 69K. The
    // figure repeats because F_START adds no bytes.
    EXPECT_NE(out.find("Size: 68K\rSize: 68K\r"), std::string::npos); // after BIG, then F_START
    // 27 entries: one directory line before the first, then the cleared line.
    EXPECT_EQ(out.substr(out.find("Outputting")),
              "Outputting directory 0000...\r" + std::string(28, ' ') + "\r");
}

TEST_F(ListingsTest, NewDirectoryKeepsZeroStartsOfEmptyEntriesAndRunsPositionsOtherwise) {
    // A source whose data lies out of order, with an empty entry at a non-zero
    // start and an entry whose data is the source's own header, at offset 0:
    // that one is copied and placed like any other, as a new main WAD (B) and
    // as a compound patch WAD (G) of the source opened as a patch.
    for (const char *type : {"IWAD", "PWAD"}) {
        SCOPED_TRACE(type);
        bool patch = type[0] == 'P';
        Bytes src;
        for (const char *c = type; *c; c++)
            src.push_back(static_cast<uint8_t>(*c));
        Put32(src, 5), Put32(src, 12 + 8);
        Bytes a = {1, 2, 3, 4, 5}, b = {6, 7, 8};
        src.insert(src.end(), b.begin(), b.end()); // B at 12
        src.insert(src.end(), a.begin(), a.end()); // A at 15
        Put32(src, 15), Put32(src, 5), PutName(src, "A");
        Put32(src, 0), Put32(src, 12), PutName(src, "HEAD");
        Put32(src, 0), Put32(src, 0), PutName(src, "ZERO");
        Put32(src, 99), Put32(src, 0), PutName(src, "MARK");
        Put32(src, 12), Put32(src, 3), PutName(src, "B");
        WriteFile("ODD.WAD", src);
        Bytes head(src.begin(), src.begin() + 12);
        ChildResult r = RunInChild([&] {
            if (patch) {
                OpenSmallMain();
                OpenPatchWad("ODD.WAD");
            } else
                OpenMainWad("ODD.WAD");
            BuildNewMainWad("NEW.WAD", patch);
        });
        ASSERT_EQ(r.status, 0) << r.out;
        Bytes want;
        for (const char *c = type; *c; c++)
            want.push_back(static_cast<uint8_t>(*c));
        Put32(want, 5), Put32(want, 32);
        want.insert(want.end(), a.begin(), a.end());
        want.insert(want.end(), head.begin(), head.end());
        want.insert(want.end(), b.begin(), b.end());
        Put32(want, 12), Put32(want, 5), PutName(want, "A");
        Put32(want, 17), Put32(want, 12), PutName(want, "HEAD");
        Put32(want, 0), Put32(want, 0), PutName(want, "ZERO");
        Put32(want, 29), Put32(want, 0), PutName(want, "MARK");
        Put32(want, 29), Put32(want, 3), PutName(want, "B");
        EXPECT_EQ(ReadFile("NEW.WAD"), want);
    }
}

TEST_F(ListingsTest, CompoundPatchWadHoldsOnlyWhatThePatchesBring) {
    OpenSmallMain();
    fixture::LevelData room2 = SquareRoom();
    // Makes this room differ from the main WAD's E1M2, so the comparison shows whose level was
    // written.
    room2.things[0].x = 64;
    Wad p1("PWAD"), p2("PWAD");
    p1.AddLevel("E1M2", room2).Add("NEW1", {1, 2, 3});
    p2.AddLevel("E1M1", SquareRoom()).Add("FLAT1", Pattern(4096, 1)).Add("NEW2", {4});
    p1.Write("P1.WAD");
    p2.Write("P2.WAD");
    testing::internal::CaptureStdout();
    OpenPatchWad("P1.WAD");
    OpenPatchWad("P2.WAD");
    CloseUnusedWadFiles();
    // The second argument 1 asks for the patches' entries alone; PLAYPAL, BIG and the F_ markers
    // are left out.
    BuildNewMainWad("GROUP.WAD", 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Building a compound Patch Wad file \"GROUP.WAD\".\n"), std::string::npos);
    // The main WAD's order for what replaces its entries, then the added ones.
    Wad want("PWAD");
    want.AddLevel("E1M1", SquareRoom()).AddLevel("E1M2", room2);
    want.Add("FLAT1", Pattern(4096, 1)).Add("NEW1", {1, 2, 3}).Add("NEW2", {4});
    EXPECT_EQ(ReadFile("GROUP.WAD"), want.Build());
}

} // namespace
