// The check of the player starting positions that runs before every save
// and before quitting.
#include <cstdio>

#include "edit/edit.h"
#include "levels/levels.h"
#include "menus/menus.h"
#include "swapmem/swapmem.h"
#include "zelk/zelk.h"

// Decides whether a save or a quit may go on, and returns nonzero if so. One pass over the Things
// notes the player starts (types 1 to 4) and counts type 11, the DeathMatch starts. The tests then
// run from the gravest down and stop at the first that fails, so at most one question is asked. A
// missing player 1 is asked about even when Expert is set, which skips the rest.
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
        Beep();
        return Confirm(-1, -1, "Warning: there is no player 1 starting point!  HERETIC will crash if",
                       "you play with this level.  Do you really want to save it?");
    }
    if (Expert) return 1;
    for (int p = 2; p <= 4; p++)
        if (!player[p]) {
            char msg[100];
            std::snprintf(msg, sizeof msg,
                          "Warning: there is no player %d starting point.  You will not be able to", p);
            // The answer is inverted because Y means going back here: yes returns 0 and stops the
            // save.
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
