#include "qa/qa_fixture.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/xvfb.h"

namespace qafix {

const char *const kFreedoom = "/usr/share/games/doom/freedoom1.wad";
const char *const kEngine = "/usr/games/chocolate-doom";

fixture::ChildResult RunEditor(const std::string &dir, const std::vector<std::string> &script,
                               const std::string &prompt, const std::string &options) {
    std::string path = dir + "/session.txt";
    std::ofstream f(path);
    for (const std::string &l : script)
        f << l << "\n";
    f.close();
    return fixture::RunCommand("TALVERIN_DISPLAY=headless TALVERIN_INPUT=" + path + " " +
                                   std::string(TALVERIN_BINARY_DIR) + "/talverin +reminder1 -w " + kFreedoom +
                                   " " + options,
                               prompt, dir);
}

namespace {

int Get16(const fixture::Bytes &b, size_t at) {
    // The cast restores the sign: bytes C0 FF give 0xFFC0, which is -64. A SideDef number of FF FF
    // becomes -1, meaning none.
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}
int32_t Get32(const fixture::Bytes &b, size_t at) {
    // The top byte is widened to unsigned first, because shifting 0x80 or more by 24 would
    // overflow an int.
    return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
}
std::string Name(const fixture::Bytes &b, size_t at) {
    // The eight-byte string supplies its own terminator, so a full-length name such as STARTAN3
    // survives, while a shorter one ends at its first NUL.
    return std::string(reinterpret_cast<const char *>(&b[at]), 8).c_str();
}

} // namespace

SavedLevel ReadSavedLevel(const std::string &path, const std::string &marker) {
    SavedLevel l;
    fixture::Bytes b = fixture::ReadFile(path);
    if (b.size() < 12) return l;
    int32_t n = Get32(b, 4), dir = Get32(b, 8);
    for (int32_t i = 0; i < n; i++) {
        size_t at = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        if (at + 16 > b.size() || Name(b, at + 8) != marker) continue;
        // A marker at index 6 takes entries 7 to 16. An entry reaching past the file ends the
        // collecting but keeps those before it.
        for (int32_t k = i + 1; k < n && k <= i + 10; k++) {
            size_t e = static_cast<size_t>(dir) + 16 * static_cast<size_t>(k);
            size_t start = static_cast<size_t>(Get32(b, e)), size = static_cast<size_t>(Get32(b, e + 4));
            if (e + 16 > b.size() || start + size > b.size()) break;
            l.entries[Name(b, e + 8)] = fixture::Bytes(b.begin() + start, b.begin() + start + size);
        }
        break;
    }
    // Indexing creates missing entries as empty ones, so their loops add no records. Callers must
    // therefore test for emptiness, not just presence.
    const fixture::Bytes &th = l.entries["THINGS"], &ld = l.entries["LINEDEFS"], &sd = l.entries["SIDEDEFS"],
                         &v = l.entries["VERTEXES"], &sec = l.entries["SECTORS"];
    auto i16 = [](const fixture::Bytes &e, size_t at) { return static_cast<int16_t>(Get16(e, at)); };
    // An incomplete last record is dropped: 25 bytes give two Things.
    for (size_t i = 0; i + 10 <= th.size(); i += 10)
        l.things.push_back({i16(th, i), i16(th, i + 2), i16(th, i + 4), i16(th, i + 6), i16(th, i + 8)});
    for (size_t i = 0; i + 14 <= ld.size(); i += 14)
        l.linedefs.push_back({i16(ld, i), i16(ld, i + 2), i16(ld, i + 4), i16(ld, i + 6), i16(ld, i + 8),
                              i16(ld, i + 10), i16(ld, i + 12)});
    for (size_t i = 0; i + 30 <= sd.size(); i += 30)
        l.sidedefs.push_back({i16(sd, i), i16(sd, i + 2), Name(sd, i + 4), Name(sd, i + 12), Name(sd, i + 20),
                              i16(sd, i + 28)});
    for (size_t i = 0; i + 4 <= v.size(); i += 4)
        l.vertexes.push_back({i16(v, i), i16(v, i + 2)});
    for (size_t i = 0; i + 26 <= sec.size(); i += 26)
        l.sectors.push_back({i16(sec, i), i16(sec, i + 2), Name(sec, i + 4), Name(sec, i + 12),
                             i16(sec, i + 20), i16(sec, i + 22), i16(sec, i + 24)});
    return l;
}

fixture::Bytes Demo(int episode, int mission, const std::vector<Tic> &tics) {
    // Version 109 (1.9), skill 2 (the third), episode, map, no deathmatch,
    // respawn, fast or nomonsters, console player 0, player 1 only.
    fixture::Bytes d = {
        109, 2, static_cast<uint8_t>(episode), static_cast<uint8_t>(mission), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (const Tic &t : tics) {
        // Negative moves are stored as two's complement, so -50 becomes 206.
        d.push_back(static_cast<uint8_t>(t.forward));
        d.push_back(static_cast<uint8_t>(t.side));
        d.push_back(t.turn);
        d.push_back(t.buttons);
    }
    // Ends the demo. A tic with forward -128 would write this same byte and end it early. With 300
    // tics the result is 13 + 1200 + 1 = 1214 bytes.
    d.push_back(0x80);
    return d;
}

GameRun PlayDemo(const std::string &dir, const std::string &patchwad, const fixture::Bytes &demo) {
    GameRun r;
    if (!std::filesystem::exists(kEngine)) {
        r.skipped = "Debian package chocolate-doom is missing: the game does not play the level";
        return r;
    }
    fixture::XServer x("640x480x24");
    if (x.display().empty()) {
        r.skipped = "Xvfb (Debian package xvfb) cannot be started: the game does not play the level";
        return r;
    }
    std::filesystem::create_directories(dir + "/home");
    fixture::WriteFile(dir + "/walk.lmp", demo);
    // Statistics left by an earlier run in this folder must not pass for this one's.
    std::filesystem::remove(dir + "/stats.txt");
    // Without -nogui the engine shows its closing message in a dialog and
    // waits; a timed demo ends through the engine's error exit with the
    // line "timed N gametics in M realtics", any other error without it.
    fixture::ChildResult g = fixture::RunCommand(
        "HOME=" + dir + "/home DISPLAY=" + x.display() + " timeout 120 " + kEngine + " -iwad " + kFreedoom +
        " -file " + patchwad + " -timedemo " + dir + "/walk.lmp -statdump " + dir +
        "/stats.txt -nogui -nosound -nomusic -width 320 -height 200");
    r.status = g.status;
    r.out = g.out;
    std::smatch m;
    // Without the closing line gametics stays -1, which tells a failed or timed-out run from a
    // finished demo.
    if (std::regex_search(r.out, m, std::regex("timed ([0-9]+) gametics"))) r.gametics = std::stoi(m[1]);
    if (std::filesystem::exists(dir + "/stats.txt")) {
        fixture::Bytes s = fixture::ReadFile(dir + "/stats.txt");
        r.statdump.assign(s.begin(), s.end());
    }
    return r;
}

} // namespace qafix
