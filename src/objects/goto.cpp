// Moving the view to an object, for the editor's jump command and the checks.
#include <cstdlib>

#include "gfx/geometry.h"
#include "gfx/gfx.h"
#include "levels/levels.h"
#include "mouse/mouse.h"
#include "objects/objects.h"
#include "swapmem/swapmem.h"

void GoToObject(int objtype, int objnum) {
    int xpos = 0, ypos = 0;
    GetObjectCoords(objtype, objnum, &xpos, &ypos);
    CenterMapAroundCoords(xpos, ypos);
    float oldscale = Scale;
    auto picked = [objtype]() {
        int x0, y0, x1, y1;
        GetPickBox(&x0, &y0, &x1, &y1);
        return GetCurObject(objtype, x0, y0, x1, y1);
    };
    while (CanZoomIn() && picked() != objnum)
        Scale = ZoomStepIn(Scale);
    if (objtype == KIND_SECTOR && GetCurObject(KIND_SECTOR, OrigX, OrigY, OrigX, OrigY) != objnum) {
        Scale = oldscale;
        ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, 0);
        int found = -1;
        for (int n = 0; n < NumLineDefs && found < 0; n++) {
            const LineDef &ld = LineDefs[n];
            if ((ld.sidedef1 >= 0 && SideDefs[ld.sidedef1].sector == objnum) ||
                (ld.sidedef2 >= 0 && SideDefs[ld.sidedef2].sector == objnum))
                found = n;
        }
        if (found >= 0) {
            int x2 = 0, y2 = 0;
            GetObjectCoords(KIND_LINEDEF, found, &x2, &y2);
            int d = ComputeDist(std::abs(xpos - x2), std::abs(ypos - y2)) / 7;
            if (d <= 1) d = 2;
            CenterMapAroundCoords(x2 + (xpos - x2) / d, y2 + (ypos - y2) / d);
        }
    }
    if (UseMouse) SetMouseCoords(PointerX, PointerY);
}
