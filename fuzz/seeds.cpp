// The seed inputs of every fuzz target: small valid files made with the WAD
// writer.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fixtures.h"
#include "fuzz/fuzz.h"
#include "fuzz/sessions.h"

using namespace fixture;

namespace {

// Writes the starting inputs of the fuzz targets, one directory per target below the root kept in
// Top. WriteSeeds sets Top before anything else, because Seed builds each path from it. A few WADs
// are built once in memory and reused: Join packs them into one input, Text turns scripts into
// bytes, and CompactLevel encodes a level in the byte form of the save target.
std::string Top;

void Seed(const std::string &target, const std::string &name, const Bytes &data) {
    std::filesystem::create_directories(Top + "/" + target);
    WriteFile(Top + "/" + target + "/" + name, data);
}

Bytes Text(const std::string &s) {
    return Bytes(s.begin(), s.end());
}

Bytes Join(std::initializer_list<Bytes> files) {
    Bytes out;
    for (const Bytes &f : files) {
        // The address test puts a separator before a later file even when the ones before it were
        // empty and out still has no bytes, so each file keeps its position in the input.
        if (!out.empty() || &f != files.begin()) {
            const char *sep = fuzz::kFileSeparator;
            out.insert(out.end(), sep, sep + std::strlen(sep));
        }
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// A compact level of the save target (see fuzz/save.cpp).
Bytes CompactLevel(int flags, const LevelData &l) {
    // Six header bytes: the flags, then five counts. The records follow in the same order as the
    // counts, and a count has to fit in one byte.
    Bytes b = {static_cast<uint8_t>(flags),
               static_cast<uint8_t>(l.vertexes.size()),
               static_cast<uint8_t>(l.linedefs.size()),
               static_cast<uint8_t>(l.sidedefs.size()),
               static_cast<uint8_t>(l.sectors.size()),
               static_cast<uint8_t>(l.things.size())};
    // A missing reference, -1, is stored as 255, so 255 cannot name a real object here.
    auto ref = [](int v) { return static_cast<uint8_t>(v == -1 ? 255 : v); };
    for (auto &v : l.vertexes) {
        // With bit 0 set a coordinate is one byte in steps of 8, so 128 becomes 16 and 256 becomes
        // 32. Otherwise Put16 stores it whole.
        if (flags & 1) {
            b.push_back(static_cast<uint8_t>(v.x / 8));
            b.push_back(static_cast<uint8_t>(v.y / 8));
        } else {
            Put16(b, v.x);
            Put16(b, v.y);
        }
    }
    for (auto &d : l.linedefs)
        for (int v : {int(d.start), int(d.end), int(d.flags), int(d.sidedef1), int(d.sidedef2)})
            b.push_back(ref(v));
    for (auto &s : l.sidedefs) {
        b.push_back(ref(s.sector));
        b.push_back(1 << 4);
    }
    for (auto &s : l.sectors) {
        b.push_back(static_cast<uint8_t>(s.floorh / 8));
        // The ceiling is stored as its distance from 128 in steps of 8: 128 gives 0, and 112 gives
        // -2, stored as 254. The floor counts from 0, so 16 gives 2.
        b.push_back(static_cast<uint8_t>((s.ceilh - 128) / 8));
        b.push_back(static_cast<uint8_t>(s.light));
    }
    for (auto &t : l.things) {
        b.push_back(static_cast<uint8_t>(t.x / 8));
        b.push_back(static_cast<uint8_t>(t.y / 8));
        b.push_back(static_cast<uint8_t>(t.type));
    }
    return b;
}

// An editing session of the editor target (see fuzz/sessions.h): script
// lines ("key Ins") as they stand in the event table, and the mouse as
// "move X Y BUTTONS", "click X Y BUTTONS", "drag X Y X2 Y2",
// "menu TITLE ITEM", "left X Y" and "wheel DOWN", with numbers 0..255
// (128 128 is the screen centre).
Bytes Session(std::vector<uint8_t> settings, const std::vector<std::string> &events) {
    Bytes b = settings;
    for (const std::string &ev : events) {
        static const std::pair<const char *, fuzz::EventKind> mouse[] = {
            {"move ", fuzz::EV_MOVE}, {"click ", fuzz::EV_CLICK}, {"drag ", fuzz::EV_DRAG},
            {"menu ", fuzz::EV_MENU}, {"left ", fuzz::EV_LEFT},   {"wheel ", fuzz::EV_WHEEL}};
        int code = -1;
        std::string args;
        for (auto &[word, kind] : mouse)
            if (ev.rfind(word, 0) == 0) {
                code = fuzz::EventByte(kind);
                args = ev.substr(std::strlen(word));
            }
        if (code < 0) code = fuzz::EventByte(fuzz::EV_LINE, ev.c_str());
        if (code < 0) {
            std::fprintf(stderr, "no editor event \"%s\"\n", ev.c_str());
            std::abort();
        }
        b.push_back(static_cast<uint8_t>(code));
        for (size_t at = 0; at < args.size();) {
            size_t end = args.find(' ', at);
            if (end == std::string::npos) end = args.size();
            b.push_back(static_cast<uint8_t>(std::stoi(args.substr(at, end - at))));
            at = end + 1;
        }
    }
    return b;
}

} // namespace

namespace fuzz {

void WriteSeeds(const std::string &dir) {
    Top = dir;
    Bytes main = fuzz::SampleMainWad().Build();
    Bytes patch = fuzz::SamplePatchWad().Build();
    Wad other("PWAD");
    other.Add("PLAYPAL", MakePalette());
    other.Add("PATCHA", PackPicture({4, 4, 0, 0, std::vector<int>(16, 7)}));
    other.Add("F2_START").Add("FLAT3", Bytes(100, 9)).Add("F2_END");
    Bytes third = other.Build();
    Wad tiny("IWAD");
    tiny.AddLevel("E1M1", SquareRoom());
    Bytes small = tiny.Build();

    for (const char *t : {"wads", "level", "texnames", "pictures"}) {
        Seed(t, "main", main);
        Seed(t, "small", small);
        Seed(t, "main-patch", Join({main, patch}));
        Seed(t, "main-patch-other", Join({main, patch, third}));
    }

    // A heap of 16 KiB and of 64 KiB beyond the WADs: the swapper runs,
    // memory runs out.
    Seed("level", "main-heap16k", Join({main, Bytes{0x00, 0x40, 0x00, 0x00}}));
    Seed("level", "main-patch-heap64k", Join({main, patch, Bytes{0x00, 0x00, 0x01, 0x00}}));

    Seed("config", "defaults",
         Text("# TALVERIN.INI\nexpert = yes\nmain = HERETIC.WAD\n"
              "file = MYLEVEL.WAD   OTHER.WAD\nwalltexture = SANDSQ2\nreminder1 = no\n"));
    Seed("config", "every-type",
         Text("debug=on\nzoom = 70000\nvideo=-3\npwad = A.WAD\npwad = B.WAD\n"
              "bgi = VGA256\nsplitfactor = 12x\nceilheight=  -8  \r\n"
              "select0 = FALSE\nfloortexture = FLOOR03 \n"));
    Seed("config", "errors", Text("expert yes\n"));

    Seed("prompt", "listings",
         Text("?\nW\nM\nL MAIN.WAD\nL PATCH.WAD LIST.TXT\nM MASTER.TXT\nD PNAMES\n"
              "D TEXTURE1 DUMP.TXT\nQ\n"));
    Seed("prompt", "transfers",
         Text("S THINGS ONE.WAD\nX PLAYPAL PAL.RAW\nI PAL.RAW NEWPAL\nR NEWPAL.WAD\n"
              "R ONE.WAD\nW\nG GROUP.WAD\nB NEW.WAD\nB MAIN.WAD\nX THINGS PATCH.WAD\n"
              "I MAIN.WAD MAIN\nQ\n"));
    Seed("prompt", "editor", Text("E 1 2\n"));
    Seed("prompt", "create", Text("c 1 1\n"));
    Seed("prompt", "viewer", Text("v SPRA0\n"));
    Seed("prompt", "bad-arguments",
         Text("E 0\nE 4 2\nE 1 99999999999\nS\nS TOOLONGNAME X\nX A.B C\nI\n"
              "L NOWAD.WAD\nR MISSING.WAD\nZ\n\nquit\n"));

    LevelData two;
    two.vertexes = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}};
    two.sectors = {{0, 128, "", "", 160, 0, 0}, {16, 112, "", "", 200, 0, 0}};
    for (int16_t s : {0, 0, 0, 1, 1, 1, 0, 1})
        two.sidedefs.push_back({0, 0, "", "", "", s});
    two.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {3, 0, 1, 0, 0, 2, -1},
                    {2, 4, 1, 0, 0, 3, -1}, {4, 5, 1, 0, 0, 4, -1}, {5, 3, 1, 0, 0, 5, -1},
                    {2, 3, 4, 0, 0, 6, 7}};
    two.things = {{32, 32, 0, 1, 7}};
    Seed("save", "square-grid", CompactLevel(1, SquareRoom()));
    Seed("save", "square", CompactLevel(0, SquareRoom()));
    Seed("save", "two-rooms-grid", CompactLevel(1, two));
    Seed("save", "two-rooms-direct", CompactLevel(3, two));
    Seed("save", "two-rooms-unchanged", CompactLevel(4 | 1, two));
    Bytes heap = CompactLevel(8 | 1, two);
    heap.insert(heap.begin() + 6, 3); // 4 KiB
    Seed("save", "two-rooms-heap", heap);

    // E1M3 has every start; E1M1 comes from the patch WAD; level 3 is a new
    // level in place of E1M2.
    const uint8_t e1m1 = 0, e1m2 = 1, e1m3 = 2, fresh = 3;
    Seed("editor", "insert-drag-delete",
         Session({e1m3, 0}, {"key Ins",
                             "move 150 100 0",
                             "key Ins",
                             "key Enter",
                             "key 1",
                             "key Esc",
                             "key Esc",
                             "key V",
                             "move 90 90 0",
                             "key Ins",
                             "move 170 90 0",
                             "key Ins",
                             "drag 170 90 180 160",
                             "key M",
                             "key D",
                             "move 60 60 0",
                             "key D",
                             "key Del",
                             "key Y",
                             "key L",
                             "key N",
                             "key Del",
                             "key Y",
                             "key T",
                             "click 150 100 1",
                             "key Del"}));
    Seed("editor", "draw-a-sector",
         Session({e1m2 | SESSION_EXPERT, 0},
                 {"key V",         "move 40 40 0", "key Ins",      "key M",         "move 40 80 0",
                  "key Ins",       "key M",        "move 80 80 0", "key Ins",       "key M",
                  "key Shift+Ins", "key Ins",      "key Enter",    "key 1",         "type 32767",
                  "key Enter",     "key Esc",      "key Tab",      "key Shift+Tab", "key Enter",
                  "key 2",         "type WALL2",   "key Enter",    "key Esc",       "key Esc"}));
    Seed("editor", "edit-dialogs",
         Session({e1m1, 0}, {"key T",     "key Enter", "key 1",       "type 3001", "key Enter",  "key 2",
                             "key Down",  "key Enter", "key Esc",     "key L",     "key Enter",  "key 1",
                             "key Enter", "key Esc",   "key S",       "key Enter", "key 3",      "type FLAT1",
                             "key Enter", "key Esc",   "key F5",      "key 1",     "type WALL1", "key Enter",
                             "key F5",    "key 6",     "type -32768", "key Enter", "key J",      "type 128",
                             "key Enter", "key F1",    "key Esc"}));
    Seed("editor", "operations-menus",
         Session({e1m3, 0x20},
                 {"key L",     "key M",      "key N",      "key M",   "key F8",    "key 1",   "type 128",
                  "key Enter", "key F8",     "key 2",      "key Esc", "key F9",    "key 1",   "key Enter",
                  "key Enter", "key F10",    "key 1",      "key Esc", "key F10",   "key 2",   "key Y",
                  "key Esc",   "key F10",    "key 4",      "key Esc", "key Alt+F", "key Esc", "key Alt+M",
                  "key 2",     "menu 100 3", "menu 240 1", "key Esc", "key Alt+C", "key 3",   "key Esc"}));
    Seed("editor", "save-and-quit",
         Session({e1m3 | SESSION_EXPERT, 0},
                 {"key Ins", "key F2", "key Enter", "key V", "key N", "key D", "move 100 60 0", "key D",
                  "key F2", "type NEW.WAD", "key Enter", "key F3", "key Enter", "type E2M1", "key Enter",
                  "key Q", "key Enter"}));
    Seed("editor", "save-into-the-patch",
         Session({e1m1, 0}, {"key V", "drag 128 128 100 100", "key F2", "key Enter", "key Enter", "key Y",
                             "key Ins", "key F2", "key Enter", "key Enter", "key Y", "key Esc", "key Y"}));
    Seed("editor", "new-level",
         Session({fresh | SESSION_NO_MOUSE, 0x44},
                 {"key F9",    "key 1",    "type 128", "key Enter",    "key Enter", "key T",     "key Ins",
                  "key Enter", "key 2",    "key Esc",  "key Left",     "key Left",  "key Space", "key Up",
                  "key +",     "key +",    "key G",    "key Shift+G",  "key H",     "key R",     "key I",
                  "key PgUp",  "key Home", "key Q",    "type NEW.WAD", "key Enter", "key Y",     "key Y"}));
    Seed(
        "editor", "unfinished-rescue",
        Session({e1m2 | SESSION_UNFINISHED, 0}, {"key Ins", "move 60 200 0", "key Ins", "key V", "key Ins"}));
    // A room drawn with W (clicks, a point taken back, the wheel), undone and
    // redone, then saved with the precise nodes.
    Seed("editor", "draw-undo-redo-precise",
         Session({e1m3 | SESSION_EXPERT, 0x60},
                 {"key W",        "left 90 90",  "left 90 170",    "left 120 200",     "key Backspace",
                  "left 170 170", "wheel 0",     "wheel 1",        "left 170 90",      "left 90 90",
                  "key Ctrl+Z",   "key Ctrl+Y",  "key Ctrl+Z",     "key Ctrl+Shift+Z", "key W",
                  "left 60 60",   "left 60 200", "key Esc",        "key Ctrl+Z",       "key W",
                  "left 200 60",  "left 220 60", "click 220 60 2", "key F5\nkey 8",    "key F2",
                  "key Enter",    "key Ctrl+Z",  "key Q"}));
    // Find/Change and its repeat, the 3D preview from a Thing and from the
    // pointer, and test play.
    Seed("editor", "find-preview-testplay",
         Session({e1m3, 0}, {"key F7",    "key T",          "key F4",    "key 1",          "type 3001",
                             "key Enter", "key Enter",      "key Esc",   "key Shift+F4",   "key Alt+S",
                             "key 2",     "key F6",         "key Up",    "key Shift+Up",   "key Left",
                             "key PgUp",  "key Shift+PgDn", "key Right", "key Down",       "key Enter",
                             "key S",     "move 128 128 0", "key F6",    "move 140 128 0", "key F6",
                             "key F7",    "key F5\nkey 8",  "key F7",    "key S",          "key F4",
                             "key 3",     "type FLAT1",     "key Enter", "key 2",          "key Esc",
                             "key Esc"}));
    Seed("editor", "small-heap",
         Session({e1m3 | SESSION_HEAP, 0x81, 40},
                 {"key V", "key Ins", "key F9", "key 2", "key Enter", "key Enter", "key F10", "key 1",
                  "key Esc", "key F2", "key Enter"}));
}

} // namespace fuzz
