// Test play: the level written to a temporary patch WAD and the game engine
// run on it with the open WADs.
#include "levels/testplay.h"

#include <cstdio>
#include <cstring>

#include "levels/levels.h"
#include "levels/save.h"
#include "levels/saveui.h"
#include "menus/menus.h"
#include "platform/input.h"
#include "platform/process.h"
#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/game.h"
#include "zelk/zelk.h"

namespace {

// The temporary WAD while a test play is under way, else empty.  Removing
// it allocates nothing, as the fatal-error handler must not.
std::string PlayFile;

// Where Debian's chocolate-doom package puts the engines, which is not on
// the PATH of every user (root's, for one).
const char *const kGamesFolder = "/usr/games/";

// The program to start: a name without a folder as PATH finds it, else
// from the games folder.
std::string EngineToRun(const char *engine) {
    std::string found = PlatformFindProgram(engine);
    if (found.empty() && !std::strchr(engine, '/'))
        found = PlatformFindProgram(std::string(kGamesFolder) + engine);
    return found.empty() ? std::string(engine) : found;
}

void RemovePlayFile() {
    if (!PlayFile.empty()) std::remove(PlayFile.c_str());
    PlayFile.clear();
}

void Tell(const char *line1, const std::string &line2) {
    LogMessage("%s %s\n", line1, line2.c_str());
    Beep();
    Notify(-1, -1, line1, line2.c_str());
}

} // namespace

const char *TestPlayEngine() {
    if (EngineProgram && *EngineProgram) return EngineProgram;
    return Game == GAME_DOOM ? "chocolate-doom" : "chocolate-heretic";
}

std::vector<std::string> EngineArgWords(const char *text) {
    std::vector<std::string> words;
    const char *p = text ? text : "";
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p) break;
        const char *start = p;
        while (*p && *p != ' ' && *p != '\t')
            p++;
        words.emplace_back(start, p);
    }
    return words;
}

std::vector<std::string> TestPlayArguments(const std::string &engine, const std::string &tempwad, int episode,
                                           int mission) {
    std::vector<std::string> args = {engine};
    // The first open WAD is the main WAD.  The engine finds files by their
    // exact names; the program found them whatever the case.
    if (WadFileList) {
        args.push_back("-iwad");
        args.push_back(PlatformResolveName(WadFileList->filename));
    }
    args.push_back("-file");
    for (WadPtr w = WadFileList ? WadFileList->next : nullptr; w; w = w->next)
        args.push_back(PlatformResolveName(w->filename));
    args.push_back(tempwad);
    args.push_back("-warp");
    args.push_back(std::to_string(episode));
    args.push_back(std::to_string(mission));
    for (std::string &w : EngineArgWords(EngineArgs))
        args.push_back(std::move(w));
    return args;
}

bool TestPlayLevel(int episode, int mission) {
    if (!Level) ProgError("BUG: no level to play (this is a BUG!)");
    char levelname[9];
    EntryName(levelname, Level->dir.name);
    const char *engine = TestPlayEngine();

    // The engines take a patch WAD only by the extension of its name.
    std::string prefix = std::string("TALVERIN-") + levelname + "-";
    std::string tempwad;
    FILE *file = PlatformCreateTempFile(prefix.c_str(), tempwad, ".wad");
    if (!file) {
        Tell("The level could not be written for the game:",
             std::string("no new file in ") + PlatformTempFolder());
        return false;
    }
    PlayFile = tempwad;
    SaveUiMessage("Writing %s for the game...", levelname);
    LogMessage(": Test play of %s: writing \"%s\"...\n", levelname, tempwad.c_str());
    if (!WriteLevelForPlay(file)) {
        std::fclose(file);
        RemovePlayFile();
        return false;
    }
    bool written = std::fflush(file) == 0 && !std::ferror(file);
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        RemovePlayFile();
        Tell("The level could not be written for the game:", tempwad);
        return false;
    }

    std::vector<std::string> args = TestPlayArguments(EngineToRun(engine), tempwad, episode, mission);
    std::string line;
    for (const std::string &a : args)
        line += (line.empty() ? "" : " ") + a;
    LogMessage(": Test play: %s\n", line.c_str());
    SaveUiMessage("Playing %s with %s...", levelname, engine);
    std::fflush(stdout);
    std::fflush(stderr);
    // The window is kept alive meanwhile, and what is typed into it is lost.
    PlatformRunResult r = PlatformRunProgram(args, PlatformDiscardTypedKeys);
    RemovePlayFile();
    PlatformDiscardTypedKeys();

    char text[100];
    if (!r.started) {
        Tell("The game could not be started:", std::string(engine) + ": " + r.error);
        return false;
    }
    if (r.signalled) {
        std::snprintf(text, sizeof text, "The game was ended by signal %d.", r.status);
        Tell(text, engine);
        return false;
    }
    if (r.status != 0) {
        std::snprintf(text, sizeof text, "The game ended with exit status %d.", r.status);
        Tell(text, engine);
        return false;
    }
    LogMessage(": Test play of %s ended.\n", levelname);
    return true;
}

void ForgetTestPlayFile() {
    RemovePlayFile();
}
