// The checks that run before every save: the player starting positions (also
// before quitting) and the names the game must know.
#include <cstdio>
#include <cstring>

#include "edit/edit.h"
#include "editobj/checks.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "swapmem/swapmem.h"
#include "things/things.h"
#include "zelk/game.h"
#include "zelk/zelk.h"

Bool CheckStartingPos() {
    ObjectsNeeded(KIND_THING, 0);
    bool player[5] = {false, false, false, false, false};
    int dm = 0;
    for (int n = 0; n < NumThings; n++) {
        int type = Things[n].type;
        if (type >= 1 && type <= 4) player[type] = true;
        if (type == 11) dm++;
    }
    if (!player[1]) {
        char msg[100];
        std::snprintf(msg, sizeof msg, "Warning: there is no player 1 starting point!  %s will crash if",
                      CurrentGame().crashname);
        Beep();
        return Confirm(-1, -1, msg, "you play with this level.  Do you really want to save it?");
    }
    if (Expert) return 1;
    for (int p = 2; p <= 4; p++)
        if (!player[p]) {
            char msg[100];
            std::snprintf(msg, sizeof msg,
                          "Warning: there is no player %d starting point.  You will not be able to", p);
            return !Confirm(-1, -1, msg,
                            "use this level for multi-player games.  Press Y to return to the editor.");
        }
    if (dm >= 4) return 1;
    char msg[100];
    if (dm == 0)
        std::snprintf(msg, sizeof msg,
                      "Warning: there are no DeathMatch starting points.  You need at least four");
    else if (dm == 1)
        std::snprintf(msg, sizeof msg,
                      "Warning: there is only one DeathMatch starting point.  You need at least four");
    else
        std::snprintf(msg, sizeof msg,
                      "Warning: there are only %d DeathMatch starting points.  You need at least four", dm);
    return !Confirm(-1, -1, msg,
                    "starting points to play DeathMatch games.  Press Y to return to the editor.");
}

namespace {

// Whether a texture field (8 characters, unterminated when full) names one of
// the list.  An empty list says nothing about what the game has: a main WAD
// without texture definitions (or with no flats) is not checked against.
bool Unlisted(const char field[8], char **list, int numelems, char name[9]) {
    std::memcpy(name, field, 8);
    name[8] = '\0';
    return numelems > 0 && !IsTextureNameInList(name, list, numelems);
}

} // namespace

Bool CheckGameNames() {
    char msg[100] = "";
    char name[9];
    // The wall list always holds "-"; only more than that is a list.
    int numwalls = NumWTexture > 1 ? NumWTexture : 0;
    ObjectsNeeded(KIND_SIDEDEF, 0);
    for (int n = 0; n < NumSideDefs && !msg[0]; n++) {
        const SideDef &sd = SideDefs[n];
        for (const char *field : {sd.tex1, sd.tex2, sd.tex3})
            if (Unlisted(field, WTexture, numwalls, name)) {
                std::snprintf(msg, sizeof msg,
                              "Warning: SideDef #%d: no open WAD has the wall texture \"%s\".", n, name);
                break;
            }
    }
    ObjectsNeeded(KIND_SECTOR, 0);
    for (int n = 0; n < NumSectors && !msg[0]; n++) {
        const Sector &s = Sectors[n];
        if (Unlisted(s.floort, FTexture, NumFTexture, name))
            std::snprintf(msg, sizeof msg, "Warning: Sector #%d: no open WAD has the floor texture \"%s\".",
                          n, name);
        else if (Unlisted(s.ceilt, FTexture, NumFTexture, name))
            std::snprintf(msg, sizeof msg, "Warning: Sector #%d: no open WAD has the ceiling texture \"%s\".",
                          n, name);
    }
    ObjectsNeeded(KIND_THING, 0);
    for (int n = 0; n < NumThings && !msg[0]; n++)
        if (!IsKnownThingType(Things[n].type))
            std::snprintf(msg, sizeof msg, "Warning: Thing #%d has the type %d, which %s does not know.", n,
                          Things[n].type, CurrentGame().name);
    if (!msg[0]) return TRUE;
    LogMessage(": %s\n", msg);
    if (Expert) return TRUE;
    char question[100];
    std::snprintf(question, sizeof question, "%s may refuse to play this level.  Save it anyway?",
                  CurrentGame().name);
    Beep();
    return Confirm(-1, -1, msg, question);
}
