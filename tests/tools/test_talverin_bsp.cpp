// talverin-bsp as a batch program: what it links (no display, input or sound
// library) and how it puts its files in place (all of them together at the
// end; each target is the old file or the complete new one whenever the
// program stops, and a run that ends leaves no temporary file).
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

// The shared libraries an executable names in its dynamic section
// (DT_NEEDED), read from the file itself; empty for a file that is not a
// 64-bit ELF executable with a dynamic section.
std::vector<std::string> NeededLibraries(const std::string &path) {
    Bytes f = ReadFile(path);
    std::vector<std::string> needed;
    auto fits = [&f](uint64_t off, uint64_t size) { return off <= f.size() && size <= f.size() - off; };
    Elf64_Ehdr eh;
    if (!fits(0, sizeof eh)) return needed;
    std::memcpy(&eh, f.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return needed;
    std::vector<Elf64_Phdr> ph;
    for (int i = 0; i < eh.e_phnum; i++) {
        uint64_t off = eh.e_phoff + uint64_t(i) * eh.e_phentsize;
        if (!fits(off, sizeof(Elf64_Phdr))) return needed;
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
    return needed;
}

// Libraries of a display, of input or of sound.
bool ShowsOrSounds(const std::string &lib) {
    for (const char *part : {"SDL", "png", "X11", "Xext", "xcb", "wayland", "GL", "EGL", "asound", "pulse",
                             "pipewire", "jack", "udev", "dbus", "drm", "gbm"})
        if (lib.find(part) != std::string::npos) return true;
    return false;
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

TEST_F(TalverinBspTest, LinksNoDisplayInputOrSoundLibrary) {
    std::vector<std::string> bsp = NeededLibraries(Binary("talverin-bsp"));
    ASSERT_FALSE(bsp.empty()) << "talverin-bsp has no dynamic section to read";
    for (const std::string &lib : bsp)
        EXPECT_FALSE(ShowsOrSounds(lib)) << "talverin-bsp links " << lib;
    // The same reading of the editor finds its display library: the check
    // sees what it looks for.
    std::vector<std::string> editor = NeededLibraries(Binary("talverin"));
    bool sdl = false;
    for (const std::string &lib : editor)
        sdl = sdl || lib.find("libSDL2") != std::string::npos;
    EXPECT_TRUE(sdl) << "the editor's dynamic section names no libSDL2";
}
