// Merging large patch WADs gives the master directory, and the messages,
// of the merge rule followed entry by entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/levelbuilder.h"
#include "support/wadwriter.h"
#include "wads/wads.h"

using namespace fixture;

namespace {

// One directory entry as the reference merge keeps it.
struct RefEntry {
    std::string name;
    int wad; // index in the order the WADs were opened
    int32_t start, size;
};

const char *const kLevelEntries[10] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                       "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

bool RefIsLevelName(std::string n) {
    n.resize(8, '\0');
    return n[0] == 'E' && n[2] == 'M' && n[4] == '\0';
}

bool RefIsLevelEntry(const std::string &n) {
    return std::find(std::begin(kLevelEntries), std::end(kLevelEntries), n) != std::end(kLevelEntries);
}

// The directory of a WAD file as it lies in the file.
std::vector<RefEntry> DirectoryOf(const Bytes &b, int wad) {
    auto get32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    std::vector<RefEntry> d;
    int32_t n = get32(4), start = get32(8);
    for (int32_t i = 0; i < n; i++) {
        size_t at = size_t(start) + size_t(i) * 16;
        std::string name(reinterpret_cast<const char *>(&b[at + 8]), 8);
        name.resize(std::strlen(name.c_str()));
        d.push_back({name, wad, get32(at), get32(at + 4)});
    }
    return d;
}

// The merge rule with the master directory searched from its head for every
// entry: a name the master directory lacks is appended (a new level's
// entries after its marker); a level the master directory has takes the
// patch's ten entries in place when its own ten follow the marker in the
// usual order, else each by name among its own, or after them; any other
// name replaces the first entry of that name.  Returns what the merge prints.
std::string RefMerge(std::vector<RefEntry> &master, const std::vector<RefEntry> &patch) {
    std::string out;
    const size_t none = size_t(-1);
    int levels = 0, appended = 0, irregular = 0;
    size_t marker = 0, cur = none;
    for (const RefEntry &d : patch) {
        if (irregular > 0 && RefIsLevelEntry(d.name)) {
            size_t tail = marker;
            cur = none;
            for (int k = 0; k < 10 && tail + 1 < master.size() && !RefIsLevelName(master[tail + 1].name);
                 k++) {
                tail++;
                if (cur == none && master[tail].name == d.name) cur = tail;
            }
            if (cur == none) {
                master.insert(master.begin() + long(tail + 1), d);
                cur = tail + 1;
            }
            irregular--;
        } else if (levels > 0) {
            cur++;
            if (cur >= master.size() || master[cur].name != d.name) return out + "out of step at " + d.name;
            levels--;
        } else if (appended > 0 && RefIsLevelEntry(d.name)) {
            out += "   [Adding new entry " + d.name + "]\n";
            master.push_back(d);
            cur = master.size() - 1;
            appended--;
        } else {
            appended = irregular = 0;
            size_t found = none;
            for (size_t i = 0; i < master.size() && found == none; i++)
                if (master[i].name == d.name) found = i;
            if (found == none) {
                out += "   [Adding new entry " + d.name + "]\n";
                master.push_back(d);
                cur = master.size() - 1;
                if (RefIsLevelName(d.name)) appended = 10;
            } else if (RefIsLevelName(d.name)) {
                out += "   [Updating level " + d.name + "]\n";
                cur = found;
                bool regular = found + 10 < master.size();
                for (int k = 0; regular && k < 10; k++)
                    regular = master[found + 1 + size_t(k)].name == kLevelEntries[k];
                if (regular)
                    levels = 10;
                else {
                    marker = found;
                    irregular = 10;
                }
            } else {
                out += "   [Updating entry " + d.name + "]\n";
                cur = found;
            }
        }
        master[cur] = d;
    }
    return out;
}

std::string Listing(const std::vector<RefEntry> &master) {
    std::string s;
    for (const RefEntry &e : master)
        s += e.name + " " + std::to_string(e.wad) + " " + std::to_string(e.start) + " " +
             std::to_string(e.size) + "\n";
    return s;
}

// The program's master directory in the same form.
std::string MasterListing() {
    std::vector<RefEntry> m;
    for (MDirPtr e = MasterDir; e; e = e->next) {
        int wad = 0;
        for (WadPtr w = WadFileList; w && w != e->wadfile; w = w->next)
            wad++;
        char n[9];
        EntryName(n, e->dir.name);
        m.push_back({n, wad, e->dir.start, e->dir.size});
    }
    return Listing(m);
}

// Small deterministic pseudo-random numbers.
struct Random {
    uint32_t s;
    uint32_t operator()(uint32_t n) {
        s = s * 1103515245u + 12345u;
        return (s >> 8) % n;
    }
};

Bytes Data(Random &rnd) {
    return Bytes(rnd(3) == 0 ? 0 : 1 + rnd(6), uint8_t(rnd(256)));
}

// Level blocks as patches bring them: some whole, some cut short, some in
// another order.  The last two only where the rule takes them: for levels
// that are new or irregular in the master directory, which stay irregular
// as such blocks never bring NODES.
void AddLevelBlock(Wad &w, const std::string &marker, Random &rnd, bool whole) {
    w.Add(marker);
    std::vector<std::string> names(std::begin(kLevelEntries), std::end(kLevelEntries));
    if (!whole) {
        names.erase(names.begin() + 6);
        if (rnd(2)) std::swap(names[rnd(9)], names[rnd(9)]);
        names.resize(1 + rnd(9));
    }
    for (const std::string &n : names)
        w.Add(n, Data(rnd));
}

// A main WAD whose first level has no REJECT and its entries out of order,
// a level without entries, a stray level-entry name before the levels and
// a few names twice.
Wad LargeMain(Random &rnd) {
    Wad m("IWAD");
    m.Add("PLAYPAL", Bytes(16, 1)).Add("SEGS", Bytes(2, 9));
    m.AddLevel("E1M1", SquareRoom());
    std::swap(m.entries[3], m.entries[4]);
    m.entries.erase(m.entries.begin() + 11); // REJECT
    for (int l = 2; l <= 6; l++)
        m.AddLevel("E1M" + std::to_string(l), SquareRoom());
    m.Add("E1M7"); // a marker with nothing after it
    m.AddLevel("E1M8", SquareRoom());
    for (int i = 0; i < 1200; i++)
        m.Add("L" + std::to_string(i % 1100), Data(rnd)); // L0..L99 twice
    return m;
}

Wad LargePatch(Random &rnd, int entries) {
    static const char *const existing[] = {"E1M2", "E1M3", "E1M4", "E1M5", "E1M6", "E1M8"};
    Wad p("PWAD");
    while (int(p.entries.size()) < entries) {
        uint32_t what = rnd(100);
        if (what < 40)
            p.Add("L" + std::to_string(rnd(1300)), Data(rnd)); // mostly replacing, some new
        else if (what < 75)
            p.Add("N" + std::to_string(rnd(800)), Data(rnd)); // new, then replaced within the patch
        else if (what < 80)
            AddLevelBlock(p, existing[rnd(6)], rnd, true);
        else if (what < 85)
            AddLevelBlock(p, rnd(2) ? "E1M1" : "E1M7", rnd, false); // irregular in the master
        else if (what < 90)
            AddLevelBlock(p, "E" + std::to_string(2 + rnd(2)) + "M" + std::to_string(1 + rnd(9)), rnd, false);
        else
            p.Add(kLevelEntries[rnd(10)], Data(rnd)); // alone: replaces the first of its name
    }
    return p;
}

} // namespace

TEST(WadsMerge, LargePatchesGiveTheMasterDirectoryOfTheRule) {
    std::string dir = TempDir("merge");
    Random rnd{19};
    Wad m = LargeMain(rnd);
    std::vector<Wad> patches = {LargePatch(rnd, 3000), LargePatch(rnd, 2500), LargePatch(rnd, 3000)};
    std::vector<std::string> files = {dir + "/MAIN.WAD"};
    m.Write(files[0]);
    std::vector<RefEntry> ref = DirectoryOf(m.Build(), 0);
    std::string want;
    for (size_t i = 0; i < patches.size(); i++) {
        files.push_back(dir + "/P" + std::to_string(i) + ".WAD");
        patches[i].Write(files.back());
        want += "Loading patch WAD file: " + files.back() + "...\n";
        want += RefMerge(ref, DirectoryOf(patches[i].Build(), int(i + 1)));
    }
    ASSERT_EQ(want.find("out of step"), std::string::npos)
        << want.substr(want.size() > 300 ? want.size() - 300 : 0);
    // The fixture reaches the cases that change which entry of a name comes
    // first: a REJECT put into E1M1 before any other.
    ASSERT_NE(want.find("Updating level E1M1"), std::string::npos);
    ASSERT_NE(want.find("Updating level E1M7"), std::string::npos);
    want += Listing(ref);

    ChildResult r = RunInChild([&] {
        OpenMainWad(files[0].c_str());
        std::printf("=>");
        for (size_t i = 1; i < files.size(); i++)
            OpenPatchWad(files[i].c_str());
        std::printf("%s", MasterListing().c_str());
    });
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    std::string got = r.out.substr(r.out.find("=>") + 2);
    EXPECT_EQ(got.size(), want.size());
    // The first difference, not two listings of thousands of lines.
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        at++;
    EXPECT_EQ(at, want.size()) << "differs at: ...\n"
                               << want.substr(at > 200 ? at - 200 : 0, 400) << "\n--- got ---\n"
                               << got.substr(at > 200 ? at - 200 : 0, 400);
}

TEST(WadsMerge, AnEntryPutIntoALevelBecomesTheFirstOfItsNameOnlyWhenNoneLiesBefore) {
    // E1M1 lacks REJECT and E1M2 has one: a patch's E1M1 puts a REJECT into
    // E1M1, and a REJECT alone after it then replaces that one.  E1M3 lacks
    // SEGS, which a lump before the levels has: that lump stays the first.
    std::string dir = TempDir("merge");
    Wad m("IWAD");
    m.Add("SEGS", {1});
    m.AddLevel("E1M1", SquareRoom()).AddLevel("E1M2", SquareRoom()).AddLevel("E1M3", SquareRoom());
    m.entries.erase(m.entries.begin() + 28); // E1M3's SEGS
    m.entries.erase(m.entries.begin() + 10); // E1M1's REJECT
    m.Write(dir + "/MAIN.WAD");
    Wad p("PWAD");
    p.AddLevel("E1M1", SquareRoom()).Add("REJECT", {7, 7});
    p.AddLevel("E1M3", SquareRoom()).Add("SEGS", {8, 8, 8});
    p.Write(dir + "/P.WAD");
    ChildResult r = RunInChild([&] {
        OpenMainWad((dir + "/MAIN.WAD").c_str());
        OpenPatchWad((dir + "/P.WAD").c_str());
        std::printf("=>");
        int n = 0;
        for (MDirPtr e = MasterDir; e; e = e->next, n++)
            if (e->dir.size > 1 && e->dir.size < 4)
                std::printf(" %d:%.8s/%d", n, e->dir.name, int(e->dir.size));
        std::printf("\n");
    });
    ASSERT_EQ(r.status, 0) << r.out;
    // SEGS at 0 replaced; REJECT at 11, inside E1M1, replaced; E1M2's REJECT (20) not.
    EXPECT_EQ(r.out.substr(r.out.find("=>")), "=> 0:SEGS/3 11:REJECT/2\n");
}
