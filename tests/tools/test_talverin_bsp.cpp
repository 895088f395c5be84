// talverin-bsp as a batch program: what it links (no display, input or sound
// library) and how it puts its files in place (all of them together at the
// end; each target is the old file or the complete new one whenever the
// program stops, and a run that ends leaves no temporary file).
#include <algorithm>
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/child.h"
#include "support/fulldisk.h"
#include "support/levelbuilder.h"
#include "support/wadwriter.h"

using namespace fixture;
namespace fs = std::filesystem;

namespace {

std::string Binary(const char *name) {
    return std::string(TALVERIN_BINARY_DIR) + "/" + name;
}

// How an executable is linked, read from the file itself: statically (no
// interpreter, no dynamic section), or with the shared libraries its dynamic
// section names (DT_NEEDED).  Neither for a file that is not a 64-bit ELF
// executable.
struct Linking {
    bool elf = false, isstatic = false;
    std::vector<std::string> needed;
};

Linking LinkingOf(const std::string &path) {
    Bytes f = ReadFile(path);
    Linking link;
    std::vector<std::string> &needed = link.needed;
    auto fits = [&f](uint64_t off, uint64_t size) { return off <= f.size() && size <= f.size() - off; };
    Elf64_Ehdr eh;
    if (!fits(0, sizeof eh)) return link;
    std::memcpy(&eh, f.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return link;
    std::vector<Elf64_Phdr> ph;
    for (int i = 0; i < eh.e_phnum; i++) {
        uint64_t off = eh.e_phoff + uint64_t(i) * eh.e_phentsize;
        if (!fits(off, sizeof(Elf64_Phdr))) return link;
        Elf64_Phdr p;
        std::memcpy(&p, f.data() + off, sizeof p);
        ph.push_back(p);
    }
    // A dynamic entry's address, as an offset in the file.
    auto offset_of = [&ph](uint64_t vaddr) -> uint64_t {
        for (const Elf64_Phdr &p : ph)
            if (p.p_type == PT_LOAD && vaddr >= p.p_vaddr && vaddr < p.p_vaddr + p.p_filesz)
                return vaddr - p.p_vaddr + p.p_offset;
        return UINT64_MAX;
    };
    link.elf = true;
    link.isstatic = std::none_of(ph.begin(), ph.end(), [](const Elf64_Phdr &p) {
        return p.p_type == PT_INTERP || p.p_type == PT_DYNAMIC;
    });
    for (const Elf64_Phdr &p : ph) {
        if (p.p_type != PT_DYNAMIC || !fits(p.p_offset, p.p_filesz)) continue;
        std::vector<Elf64_Dyn> dyn(p.p_filesz / sizeof(Elf64_Dyn));
        std::memcpy(dyn.data(), f.data() + p.p_offset, dyn.size() * sizeof(Elf64_Dyn));
        uint64_t strtab = UINT64_MAX;
        for (const Elf64_Dyn &d : dyn)
            if (d.d_tag == DT_STRTAB) strtab = offset_of(d.d_un.d_ptr);
        for (const Elf64_Dyn &d : dyn)
            if (d.d_tag == DT_NEEDED && strtab != UINT64_MAX && fits(strtab + d.d_un.d_val, 1)) {
                const char *s = reinterpret_cast<const char *>(f.data() + strtab + d.d_un.d_val);
                needed.emplace_back(s, strnlen(s, f.size() - (strtab + d.d_un.d_val)));
            }
    }
    return link;
}

// Libraries of a display, of input or of sound.
bool ShowsOrSounds(const std::string &lib) {
    for (const char *part : {"SDL", "png", "X11", "Xext", "xcb", "wayland", "GL", "EGL", "asound", "pulse",
                             "pipewire", "jack", "udev", "dbus", "drm", "gbm"})
        if (lib.find(part) != std::string::npos) return true;
    return false;
}

// The folder's files, those left behind by a save that never ended among them.
std::set<std::string> Temporaries(const std::string &folder) {
    std::set<std::string> s;
    for (const std::string &f : FolderNames(folder))
        if (f.find(".TMP-") != std::string::npos) s.insert(f);
    return s;
}

class TalverinBspTest : public testing::Test {
  protected:
    void SetUp() override { dir = TempDir("talverinbsp"); }
    void TearDown() override { fs::remove_all(dir); }
    ChildResult Tool(const std::string &args) {
        return RunCommand(Binary("talverin-bsp") + " " + args, "", dir);
    }
    // What every target held before the run: another WAD altogether.
    Bytes OldFile() {
        Wad w("PWAD");
        w.AddLevel("E4M4", SquareRoom());
        return w.Build();
    }
    std::string dir;
};

} // namespace

// Whether the file holds the name of a function of a display, input or
// sound library: a statically linked program that holds their code holds
// their names too (in its symbols, and in the libraries' own messages).
bool HoldsDisplayOrSoundCode(const std::string &path) {
    Bytes f = ReadFile(path);
    std::string text(f.begin(), f.end());
    for (const char *name : {"SDL_Init", "SDL_CreateWindow", "png_create_write_struct", "snd_pcm_open",
                             "pa_simple_new", "xcb_connect", "XOpenDisplay", "wl_display_connect"})
        if (text.find(name) != std::string::npos) return true;
    return false;
}

TEST_F(TalverinBspTest, LinksNoDisplayInputOrSoundLibrary) {
    Linking bsp = LinkingOf(Binary("talverin-bsp"));
    ASSERT_TRUE(bsp.elf) << "talverin-bsp is not an ELF executable to read";
    if (bsp.isstatic)
        EXPECT_FALSE(HoldsDisplayOrSoundCode(Binary("talverin-bsp")));
    else
        ASSERT_FALSE(bsp.needed.empty()) << "talverin-bsp has no dynamic section to read";
    for (const std::string &lib : bsp.needed)
        EXPECT_FALSE(ShowsOrSounds(lib)) << "talverin-bsp links " << lib;
    // The same readings of the editor find its display library: the checks
    // see what they look for.
    Linking editor = LinkingOf(Binary("talverin"));
    bool sdl = false;
    for (const std::string &lib : editor.needed)
        sdl = sdl || lib.find("libSDL2") != std::string::npos;
    EXPECT_TRUE(sdl) << "the editor's dynamic section names no libSDL2";
    EXPECT_TRUE(HoldsDisplayOrSoundCode(Binary("talverin")));
}

TEST_F(TalverinBspTest, ARunPutsEveryLevelInPlaceAndLeavesNoTemporaryFile) {
    Wad w("IWAD");
    w.AddLevel("E1M1", SquareRoom());
    w.AddLevel("E1M2", RowOfRooms(2));
    w.AddLevel("E1M3", RowOfRooms(30));
    w.Write(dir + "/MAIN.WAD");
    fs::create_directory(dir + "/out");
    Bytes old = OldFile();
    WriteFile(dir + "/out/E1M2.WAD", old); // one target replaced, the others new
    ChildResult r = Tool("MAIN.WAD -o out");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(FolderNames(dir + "/out"), (std::set<std::string>{"E1M1.WAD", "E1M2.WAD", "E1M3.WAD"}));
    // Each file is the one a run saving that level alone writes.
    for (const char *l : {"E1M1", "E1M2", "E1M3"}) {
        ChildResult one = Tool(std::string("MAIN.WAD -o one ") + l);
        ASSERT_EQ(one.status, 0) << one.out;
        EXPECT_EQ(ReadFile(dir + "/out/" + l + ".WAD"), ReadFile(dir + "/one/" + l + ".WAD")) << l;
        EXPECT_NE(ReadFile(dir + "/out/" + l + ".WAD"), old) << l;
    }
    EXPECT_TRUE(Temporaries(dir + "/one").empty());
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"MAIN.WAD", "one", "out"}));
}

TEST_F(TalverinBspTest, AFatalErrorPartWayKeepsTheLevelsSavedBeforeItAndTheOldFilesAfter) {
    // E1M2 has LineDefs but no vertices: loading it is a fatal error, after
    // E1M1 was saved and before E1M3 is.
    LevelData broken = SquareRoom();
    broken.vertexes.clear();
    Wad w("IWAD");
    w.AddLevel("E1M1", RowOfRooms(2));
    w.AddLevel("E1M2", broken);
    w.AddLevel("E1M3", SquareRoom());
    w.Write(dir + "/MAIN.WAD");
    ChildResult ref = Tool("MAIN.WAD -o ref E1M1");
    ASSERT_EQ(ref.status, 0) << ref.out;

    fs::create_directory(dir + "/out");
    Bytes old = OldFile();
    for (const char *l : {"E1M1", "E1M2", "E1M3"})
        WriteFile(dir + "/out/" + l + ".WAD", old);
    ChildResult r = Tool("MAIN.WAD -o out");
    EXPECT_EQ(r.status, 5) << r.out;
    std::string line = ref.out.substr(ref.out.find("E1M1: "));
    line = line.substr(0, line.find(" s\n") - 5); // without the time
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_NE(r.out.find("Program Error: *** level E1M2 has 4 LineDefs but no Vertexes ***"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadFile(dir + "/out/E1M1.WAD"), ReadFile(dir + "/ref/E1M1.WAD"));
    EXPECT_EQ(ReadFile(dir + "/out/E1M2.WAD"), old);
    EXPECT_EQ(ReadFile(dir + "/out/E1M3.WAD"), old);
    EXPECT_EQ(FolderNames(dir + "/out"), (std::set<std::string>{"E1M1.WAD", "E1M2.WAD", "E1M3.WAD"}));
}

TEST_F(TalverinBspTest, AnOutputThatIsAnInputStopsTheRunWithTheLevelsBeforeItInPlace) {
    Wad w("IWAD");
    w.AddLevel("E1M1", SquareRoom());
    w.Write(dir + "/MAIN.WAD");
    Wad p("PWAD");
    p.AddLevel("E2M1", RowOfRooms(2));
    p.Write(dir + "/E2M1.WAD");
    Bytes patch = ReadFile(dir + "/E2M1.WAD");
    ChildResult ref = Tool("MAIN.WAD -o ref E1M1");
    ASSERT_EQ(ref.status, 0) << ref.out;
    // E2M1 would be saved over the patch it is read from.
    ChildResult r = Tool("MAIN.WAD E2M1.WAD -o . E1M1 E2M1");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("E2M1.WAD is one of the WAD files read"), std::string::npos) << r.out;
    EXPECT_EQ(ReadFile(dir + "/E1M1.WAD"), ReadFile(dir + "/ref/E1M1.WAD"));
    EXPECT_EQ(ReadFile(dir + "/E2M1.WAD"), patch);
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"E1M1.WAD", "E2M1.WAD", "MAIN.WAD", "ref"}));
}

TEST_F(TalverinBspTest, KillingARunOfManyLevelsAtAnyMomentLeavesEachTargetOldOrNew) {
    const std::vector<std::string> levels = {"E1M1", "E1M2", "E1M3", "E1M4"};
    Wad w("IWAD");
    for (size_t i = 0; i < levels.size(); i++)
        w.AddLevel(levels[i], RowOfRooms(150 + 100 * int(i)));
    w.Write(dir + "/MAIN.WAD");
    std::string bsp = Binary("talverin-bsp"), wad = dir + "/MAIN.WAD";
    auto start = [&](const std::string &out) {
        std::fflush(stdout);
        pid_t pid = ::fork();
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::execl(bsp.c_str(), bsp.c_str(), "-j", "1", wad.c_str(), "-o", out.c_str(), (char *)nullptr);
            std::_Exit(127);
        }
        return pid;
    };
    auto wait = [](pid_t pid) {
        int ws = 0;
        ::waitpid(pid, &ws, 0);
        return ws;
    };
    auto t0 = std::chrono::steady_clock::now();
    int ws = wait(start(dir + "/ref"));
    ASSERT_TRUE(WIFEXITED(ws) && WEXITSTATUS(ws) == 0);
    auto took = std::chrono::steady_clock::now() - t0;
    std::vector<Bytes> fresh;
    for (const std::string &l : levels)
        fresh.push_back(ReadFile(dir + "/ref/" + l + ".WAD"));

    Bytes old = OldFile();
    fs::create_directory(dir + "/out");
    const int runs = 24;
    int partly = 0; // runs killed with some levels new and others old
    for (int i = 0; i <= runs; i++) {
        for (const std::string &l : levels)
            WriteFile(dir + "/out/" + l + ".WAD", old);
        pid_t pid = start(dir + "/out");
        std::this_thread::sleep_for(took * i / runs);
        ::kill(pid, SIGKILL);
        wait(pid);
        int renewed = 0;
        for (size_t k = 0; k < levels.size(); k++) {
            Bytes now = ReadFile(dir + "/out/" + levels[k] + ".WAD");
            EXPECT_TRUE(now == old || now == fresh[k])
                << "run " << i << ", " << levels[k] << ": a file of " << now.size() << " bytes";
            renewed += now == fresh[k];
        }
        partly += renewed > 0 && renewed < int(levels.size());
        // A kill may leave temporary files beside the targets, never
        // anything else.
        for (const std::string &f : FolderNames(dir + "/out"))
            if (f.find(".TMP-") != std::string::npos) {
                EXPECT_EQ(f.substr(0, 9), f.substr(0, 4) + ".WAD.") << f;
                fs::remove(dir + "/out/" + f);
            }
        EXPECT_EQ(FolderNames(dir + "/out").size(), levels.size()) << "run " << i;
    }
    std::printf("[ runs killed between two levels put in place: %d of %d ]\n", partly, runs + 1);
}
