// The editor end to end: build/talverin run headless with a piped prompt
// script and an input script, on fixture WADs and on freedoom1.wad; the saved
// files' level data and a few screens against expected images.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/screentext.h"
#include "support/levelbuilder.h"

namespace {

const char *const Freedoom = "/usr/share/games/doom/freedoom1.wad";

// The entries of a WAD file by position.
struct WadEntry {
    std::string name;
    fixture::Bytes data;
};

int32_t Get32(const fixture::Bytes &b, size_t at) {
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}
int16_t Get16(const fixture::Bytes &b, size_t at) {
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

std::vector<WadEntry> ReadWad(const std::string &path, std::string *type = nullptr) {
    fixture::Bytes b = fixture::ReadFile(path);
    std::vector<WadEntry> v;
    if (b.size() < 12) return v;
    if (type) *type = std::string(b.begin(), b.begin() + 4);
    int32_t n = Get32(b, 4), dir = Get32(b, 8);
    for (int32_t i = 0; i < n; i++) {
        size_t at = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        int32_t start = Get32(b, at), size = Get32(b, at + 4);
        std::string name(reinterpret_cast<const char *>(&b[at + 8]), 8);
        name = name.c_str();
        v.push_back({name, fixture::Bytes(b.begin() + start, b.begin() + start + size)});
    }
    return v;
}

// The ten entries of a level in a WAD, by name.
std::map<std::string, fixture::Bytes> LevelEntries(const std::vector<WadEntry> &wad,
                                                   const std::string &marker) {
    std::map<std::string, fixture::Bytes> m;
    for (size_t i = 0; i < wad.size(); i++)
        if (wad[i].name == marker) {
            for (size_t j = i + 1; j < wad.size() && j <= i + 10; j++)
                m[wad[j].name] = wad[j].data;
            break;
        }
    return m;
}

struct Pixels {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPng(const std::string &path, Pixels &p) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    p.width = image.width;
    p.height = image.height;
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    bool ok = png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr);
    png_image_free(&image);
    return ok;
}

// A level with its four player starts and four deathmatch starts, so that
// saving and quitting ask nothing about them: a square room around (0, 0).
fixture::LevelData Room() {
    fixture::LevelData l =
        fixture::RectangleRoom(-128, -128, 128, 128, {8, 96, "FLOOR01", "CEIL01", 144, 0, 0}, "WALL");
    l.linedefs[1].type = 1;
    l.linedefs[2].tag = 3;
    fixture::AddStarts(l, -96, 64);
    return l;
}

class EditorProgram : public testing::Test {
  protected:
    void SetUp() override {
        dir = fixture::TempDir("editor-e2e");
        fixture::Wad main("IWAD");
        main.AddLevel("E1M1", Room());
        main.AddLevel("E1M2", fixture::SquareRoom());
        main.Write(dir + "/MAIN.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs the program on the prompt commands with the input script;
    // the screen is 640 x 480 in the editor.  The mouse starts at the centre,
    // (319, 239), the map point (0, 0) of the room.
    fixture::ChildResult Run(const std::string &prompt, const std::vector<std::string> &script,
                             const std::string &options = "-w MAIN.WAD -v 0 -z 1", bool inDir = true) {
        std::ofstream s(dir + "/input.txt");
        for (const std::string &l : script)
            s << l << "\n";
        s.close();
        // A heap limit makes the status bar's free-memory figure the same on every run.
        std::string cmd = "TALVERIN_HEAP=16000000 TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + dir +
                          "/input.txt " + TALVERIN_BINARY_DIR + "/talverin +reminder1 " + options;
        return fixture::RunCommand(cmd, prompt, inDir ? dir : "");
    }
    // The mouse at a map point of the room at scale 1.
    static std::string At(int x, int y, int buttons = 0) {
        return "mouse " + std::to_string(319 + x) + " " + std::to_string(239 - y) + " " +
               std::to_string(buttons);
    }
    std::string Path(const std::string &n) const { return dir + "/" + n; }
    std::string dir;
};

const char *const Screens[] = {"things", "vertexes", "linedefs", "sectors", "help",
                               "file",   "edit",     "search",   "modes",   "helpmenu"};

TEST_F(EditorProgram, ScreensOfEveryModeMenuAndHelp) {
    std::vector<std::string> script = {At(-128, -128),
                                       "poll 2",
                                       "shot " + Path("things.png"),
                                       "key Tab",
                                       "poll 2",
                                       "shot " + Path("vertexes.png"),
                                       "key Tab",
                                       "poll 2",
                                       "shot " + Path("linedefs.png"),
                                       "key Tab",
                                       "poll 2",
                                       "shot " + Path("sectors.png"),
                                       "key F1",
                                       "shot " + Path("help.png"),
                                       "key Space",
                                       "key Alt+F",
                                       "shot " + Path("file.png"),
                                       "key Esc",
                                       "key t",
                                       "key Alt+E",
                                       "shot " + Path("edit.png"),
                                       "key Esc",
                                       "key Alt+S",
                                       "shot " + Path("search.png"),
                                       "key Esc",
                                       "key Alt+M",
                                       "shot " + Path("modes.png"),
                                       "key Esc",
                                       "key Alt+H",
                                       "shot " + Path("helpmenu.png"),
                                       "key Esc",
                                       "key Esc"};
    fixture::ChildResult r = Run("E 1 1\nQ\n", script);
    ASSERT_EQ(r.status, 0) << r.out;
    const char *update = std::getenv("TALVERIN_UPDATE_IMAGES");
    for (const char *name : Screens) {
        std::string shot = Path(std::string(name) + ".png");
        std::string expected = std::string(TALVERIN_SOURCE_DIR) + "/tests/edit/expected/" + name + ".png";
        if (update && *update)
            std::filesystem::copy_file(shot, expected, std::filesystem::copy_options::overwrite_existing);
        Pixels got, want;
        ASSERT_TRUE(ReadPng(shot, got)) << shot;
        ASSERT_TRUE(ReadPng(expected, want)) << expected << " (TALVERIN_UPDATE_IMAGES=1 writes it)";
        EXPECT_EQ(got.width, want.width) << name;
        EXPECT_EQ(got.height, want.height) << name;
        size_t differ = 0;
        for (size_t i = 0; i < got.rgb.size() && i < want.rgb.size(); i++)
            differ += got.rgb[i] != want.rgb[i];
        EXPECT_EQ(differ, 0u) << name << ": the screen differs from " << expected << " in " << differ
                              << " values";
    }
}

TEST_F(EditorProgram, SaveWithF2KeepsTheMapAndLeavesWithoutAsking) {
    // A Thing inserted on the grid of 64 at (100, -40), then F2 with the
    // proposed name; after the save Esc leaves at once.
    fixture::ChildResult r = Run(
        "E 1 1\nQ\n", {"key g", "key g", "key g", At(100, -40), "key Ins", "key F2", "key Enter", "key Esc"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::string type;
    auto wad = ReadWad(Path("E1M1.WAD"), &type);
    EXPECT_EQ(type, "PWAD");
    ASSERT_EQ(wad.size(), 11u);
    EXPECT_EQ(wad[0].name, "E1M1");
    auto saved = LevelEntries(wad, "E1M1");
    auto orig = LevelEntries(ReadWad(Path("MAIN.WAD")), "E1M1");
    ASSERT_EQ(saved["THINGS"].size(), 90u);
    EXPECT_EQ(Get16(saved["THINGS"], 80), 128);
    EXPECT_EQ(Get16(saved["THINGS"], 82), -64);
    for (const char *n : {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"})
        EXPECT_EQ(saved[n], orig[n]) << n;
}

TEST_F(EditorProgram, DragMergeJumpDeleteAndQuitSaving) {
    // Expert: no questions.  Vertex 0 dragged onto vertex 1 and merged; then
    // Thing 6 (x 48) reached with J and deleted at once; Q saves as OUT.WAD.
    fixture::ChildResult r =
        Run("E 1 1\nQ\n",
            {"key v", At(-128, -128), At(-128, -128, 2), At(-128, 0, 2), At(-128, 128, 2), At(-128, 128, 0),
             "key t", "key j", "type 6", "key Enter", "key Del", "key q", "type OUT.WAD", "key Enter"},
            "-w MAIN.WAD -v 0 -z 1 -e");
    ASSERT_EQ(r.status, 0) << r.out;
    auto saved = LevelEntries(ReadWad(Path("OUT.WAD")), "E1M1");
    EXPECT_EQ(saved["VERTEXES"].size(), 3u * 4);
    EXPECT_EQ(saved["LINEDEFS"].size(), 3u * 14);
    // Rebuilt: one convex sub-sector of three segs (and so no node).
    EXPECT_EQ(saved["SEGS"].size(), 3u * 12);
    EXPECT_EQ(saved["SSECTORS"].size(), 4u);
    ASSERT_EQ(saved["THINGS"].size(), 7u * 10);
    for (size_t t = 0; t < 7; t++)
        EXPECT_NE(Get16(saved["THINGS"], 10 * t), 48);
}

TEST_F(EditorProgram, NewLevelWithChainSectorAndLineDef) {
    // C makes E1M2 empty.  Four vertices inserted with the pointer, marked in
    // turn and chained with Shift+Ins into a closed loop of LineDefs; Ins
    // then makes a Sector inside; in the LineDefs mode Ins with no selection
    // adds the diagonal from vertex 0 to vertex 2.  A Thing is put in; Q asks
    // about the missing player 1 start, Y saves anyway.
    const int pts[4][2] = {{-64, -64}, {-64, 64}, {64, 64}, {64, -64}};
    std::vector<std::string> s = {"key v"};
    for (auto &p : pts)
        s.insert(s.end(), {At(p[0], p[1]), "key Ins"});
    s.push_back("key c");
    for (auto &p : pts)
        s.insert(s.end(), {At(p[0], p[1]), "poll 1", "key m"});
    s.insert(s.end(), {"key Shift+Ins", "key Ins", "key l", At(0, 100), "key Ins", "type 0", "key Enter",
                       "type 2", "key Enter", "key t", At(0, 0), "key Ins", "key q", "key y", "key Enter"});
    fixture::ChildResult r = Run("C 1 2\nQ\n", s, "-w MAIN.WAD -v 0 -z 1 -e");
    ASSERT_EQ(r.status, 0) << r.out;
    auto saved = LevelEntries(ReadWad(Path("E1M2.WAD")), "E1M2");
    ASSERT_EQ(saved["VERTEXES"].size(), 4u * 4);
    ASSERT_EQ(saved["LINEDEFS"].size(), 5u * 14);
    EXPECT_EQ(saved["SECTORS"].size(), 26u);
    EXPECT_EQ(saved["SIDEDEFS"].size(), 4u * 30);
    const fixture::Bytes &ld = saved["LINEDEFS"];
    for (int n = 0; n < 4; n++)
        EXPECT_EQ(Get16(ld, 14 * n + 10), n) << "first side of LineDef " << n;
    EXPECT_EQ(Get16(ld, 14 * 4), 0);
    EXPECT_EQ(Get16(ld, 14 * 4 + 2), 2);
    EXPECT_EQ(Get16(ld, 14 * 4 + 10), -1);
}

TEST_F(EditorProgram, NewLevelWithOnlyAThingKeepsNothingOfTheOldLevel) {
    // C makes E1M1 empty and only a Thing is put in: the save must not copy
    // the old E1M1's vertices, segs, nodes, REJECT and BLOCKMAP beside the
    // new level's empty LINEDEFS.  The status bar says from the start that
    // the derived data will be rebuilt.
    fixture::ChildResult r = Run(
        "C 1 1\nQ\n", {"poll 1", "shot new.png", "key t", At(0, 0), "key Ins", "key q", "key y", "key Enter"},
        "-w MAIN.WAD -v 0 -z 1 -e");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(Path("new.png")), "Editing Things on E1M1 #"));
    auto old = LevelEntries(ReadWad(Path("MAIN.WAD")), "E1M1");
    auto saved = LevelEntries(ReadWad(Path("E1M1.WAD")), "E1M1");
    ASSERT_EQ(saved.size(), 10u);
    EXPECT_EQ(saved["THINGS"].size(), 10u);
    for (const char *e : {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "NODES", "SECTORS", "REJECT"})
        EXPECT_TRUE(saved[e].empty()) << e;
    EXPECT_NE(saved["BLOCKMAP"], old["BLOCKMAP"]);
}

TEST_F(EditorProgram, SaveAsAnotherLevelNumber) {
    // F3: the file first, then the level: E1M1 is saved as E1M2, with its own
    // map; F3 again choosing E1M2 (now the level being edited) keeps it.
    fixture::ChildResult r = Run("E 1 1\nQ\n",
                                 {"key F3", "type AS.WAD", "key Enter", "key Down", "key Enter", "key F3",
                                  "type AS2.WAD", "key Enter", "key Enter", "key Esc"},
                                 "-w MAIN.WAD -v 0 -z 1 -e");
    ASSERT_EQ(r.status, 0) << r.out;
    auto orig = LevelEntries(ReadWad(Path("MAIN.WAD")), "E1M1");
    for (const char *file : {"AS.WAD", "AS2.WAD"}) {
        auto wad = ReadWad(Path(file));
        ASSERT_FALSE(wad.empty()) << file;
        EXPECT_EQ(wad[0].name, "E1M2") << file;
        auto saved = LevelEntries(wad, "E1M2");
        for (const char *n : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"})
            EXPECT_EQ(saved[n], orig[n]) << file << " " << n;
    }
}

TEST_F(EditorProgram, ANameThatCannotBeSavedIntoIsAskedAgain) {
    namespace fs = std::filesystem;
    fs::create_directory(Path("DIR.WAD"));
    ASSERT_EQ(::mkfifo(Path("FIFO.WAD").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("nowhere/X.WAD", Path("DANGLING.WAD").c_str()), 0);
    const struct {
        const char *name;    // typed into the dialog
        const char *message; // the first line of the message box
    } bad[] = {
        {"dir.wad", "Unable to open file \"DIR.WAD\": it is a folder."},
        {"fifo.wad", "Unable to open file \"FIFO.WAD\": it is a device or a FIFO, not a file."},
        {"/dev/null", "Unable to open file \"/DEV/NULL\": it is a device or a FIFO, not a file."},
        {"dangling.wad", "Unable to open file \"DANGLING.WAD\": it is a link to nothing."},
        {"nosuch\\new.wad", "Unable to open file \"NOSUCH\\NEW.WAD\": its folder does not exist."},
    };
    // A Thing inserted, then F2 with each bad name and at last a good one;
    // after the save Esc leaves at once.
    std::vector<std::string> script = {At(100, -40), "key Ins", "key F2"};
    for (size_t i = 0; i < std::size(bad); i++) {
        script.push_back(std::string("type ") + bad[i].name);
        script.push_back("key Enter");
        script.push_back("shot " + Path("refused" + std::to_string(i) + ".png"));
        script.push_back("key Space");
    }
    for (const char *line : {"type good.wad", "key Enter", "key Esc"})
        script.push_back(line);
    fixture::ChildResult r = Run("E 1 1\nQ\n", script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("Program Error"), std::string::npos) << r.out;
    for (size_t i = 0; i < std::size(bad); i++)
        EXPECT_TRUE(fixture::ShowsText(fixture::ReadScreenShot(Path("refused" + std::to_string(i) + ".png")),
                                       bad[i].message))
            << bad[i].name;
    auto saved = LevelEntries(ReadWad(Path("GOOD.WAD")), "E1M1");
    EXPECT_EQ(saved["THINGS"].size(), 9u * 10);
    // The bad names are as they were, and nothing else was written.
    EXPECT_TRUE(fs::is_empty(Path("DIR.WAD")));
    EXPECT_TRUE(fs::is_fifo(Path("FIFO.WAD")));
    EXPECT_TRUE(fs::is_symlink(Path("DANGLING.WAD")));
    std::set<std::string> files;
    for (auto &e : fs::directory_iterator(dir))
        if (e.path().extension() != ".png") files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"MAIN.WAD", "input.txt", "GOOD.WAD", "DIR.WAD", "FIFO.WAD",
                                            "DANGLING.WAD"}));
}

TEST_F(EditorProgram, EditWithoutLevelOffersTheList) {
    // "E" alone: the list opens on E1M1; Down and Enter choose E1M2, which
    // F2 saves under its own name.  "C 1" (no level) does the same for a new
    // level; Esc in the list goes back to the prompt.
    fixture::ChildResult r =
        Run("E\nC 1\nE 1\nQ\n",
            {"key Down", "key Enter", "key F2", "key Enter", "key Esc", "key Enter", "key Esc", "key Esc"},
            "-w MAIN.WAD -v 0 -z 1 -e");
    ASSERT_EQ(r.status, 0) << r.out;
    auto saved = LevelEntries(ReadWad(Path("E1M2.WAD")), "E1M2");
    EXPECT_EQ(saved["LINEDEFS"].size(), 4u * 14);
    EXPECT_NE(r.out.find("Goodbye"), std::string::npos);
}

TEST_F(EditorProgram, DeleteAsksWithoutExpertAndEscConfirms) {
    // A LineDef deleted after "y"; Esc asks about the unsaved change, "n"
    // stays, the second Esc with "y" leaves: nothing is written.
    fixture::ChildResult r =
        Run("E 1 1\nQ\n", {"key l", At(0, 0), "key Del", "key y", "key Esc", "key n", "key Esc", "key y"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(std::filesystem::exists(Path("E1M1.WAD")));
    // The confirmation came: a script without the answers runs out of keys.
    r = Run("E 1 1\nQ\n", {"key l", At(0, 0), "key Del"});
    EXPECT_EQ(r.status, 5);
    EXPECT_NE(r.out.find("used up"), std::string::npos) << r.out;
}

TEST_F(EditorProgram, EditsFreedoomsLargestLevel) {
    if (!std::filesystem::exists(Freedoom)) GTEST_SKIP() << Freedoom << " is not installed";
    // Every mode, a box selection, a drag of a Thing, F2: geometry unchanged,
    // so the map entries are copied and only THINGS differs.
    fixture::ChildResult r =
        Run("E 1 5\nQ\n", {"key Tab",         "key Tab",     "key Tab",         "key Tab",         "key 2",
                           "mouse 300 200 0", "key Shift+M", "mouse 340 240 0", "poll 2",          "key m",
                           "key c",           "key n",       "key d",           "mouse 330 230 0", "poll 2",
                           "key d",           "key F2",      "type E1M5.WAD",   "key Enter",       "key Esc"},
            std::string("-e -w ") + Freedoom);
    ASSERT_EQ(r.status, 0) << r.out;
    auto saved = LevelEntries(ReadWad(Path("E1M5.WAD")), "E1M5");
    auto orig = LevelEntries(ReadWad(Freedoom), "E1M5");
    EXPECT_EQ(saved["LINEDEFS"].size(), 6951u * 14);
    for (const char *n :
         {"LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS", "SEGS", "SSECTORS", "NODES", "BLOCKMAP"})
        EXPECT_EQ(saved[n], orig[n]) << n;
    EXPECT_NE(saved["THINGS"], orig["THINGS"]);
    EXPECT_EQ(saved["THINGS"].size(), orig["THINGS"].size());
}

} // namespace

TEST_F(EditorProgram, EnterOpensTheEditMenuOfTheCurrentObject) {
    // Thing 0 at (-96, 64) under the pointer: Enter, "Change Angle", North.
    fixture::ChildResult r = Run("E 1 1\nQ\n", {At(-96, 64), "poll 2", "key Enter", "type 2", "type 1", "poll 2",
                                               "key F2", "key Enter", "key Esc"});
    ASSERT_EQ(r.status, 0) << r.out;
    auto saved = LevelEntries(ReadWad(Path("E1M1.WAD")), "E1M1");
    ASSERT_EQ(saved["THINGS"].size(), 80u);
    EXPECT_EQ(Get16(saved["THINGS"], 4), 90);
    EXPECT_EQ(Get16(saved["THINGS"], 14), 0);
}

TEST_F(EditorProgram, CheckKeyRepairsAndTheEditorForgetsVanishedObjects) {
    // A copy of LineDef 0 (with its own SideDef): F10, cross-references, and
    // with Expert the duplicate goes at once.  The LineDef last under the
    // pointer and selected is the one removed; the editor must go on safely.
    fixture::LevelData l = Room();
    l.sidedefs.push_back(l.sidedefs[0]);
    l.linedefs.push_back({0, 1, 1, 0, 0, 4, -1});
    fixture::Wad main("IWAD");
    main.AddLevel("E1M1", l);
    main.Write(Path("MAIN.WAD"));
    fixture::ChildResult r = Run("E 1 1\nQ\n",
                                 {"key l", "key Home", "key End", "key m", At(-128, 0), "poll 2", "key F10", "type 3",
                                  "key Space", "key Space", "key Space", "key Space", "poll 3", "key n", "key F2",
                                  "key Enter", "key Esc"},
                                 "-w MAIN.WAD -v 0 -z 1 -e");
    ASSERT_EQ(r.status, 0) << r.out;
    auto saved = LevelEntries(ReadWad(Path("E1M1.WAD")), "E1M1");
    EXPECT_EQ(saved["LINEDEFS"].size(), 4u * 14);
    EXPECT_EQ(saved["SIDEDEFS"].size(), 4u * 30);
}
