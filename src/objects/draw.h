// Drawn shapes: the points the user clicks while drawing (W in the editor),
// whether the next one may be added, and building the finished shape into
// the level from the written operations (InsertObject, the split of a
// LineDef at a vertex by the automatic vertex merge, the default textures
// and heights).  The editor keeps the points until the shape ends, so one
// shape is built in one go.
#pragma once

#include <vector>

struct SelectionList;
typedef SelectionList *SelPtr;

// One point of a drawn shape: on an existing vertex (vertex >= 0), on an
// existing LineDef that is split there (linedef >= 0), or free.  first: the
// point is the shape's first point, clicked again to close it.
struct DrawPoint {
    int x = 0, y = 0;
    int vertex = -1;
    int linedef = -1;
    bool first = false;
};

// The point for the pointer at map point (mx, my) with the pick box (x0, y0)
// - (x1, y1) and grid step grid (0: none), given the points so far.  Vertices
// in the pick box win, then the first point, then LineDefs; a free point is
// put on the grid, or on a multiple of 8 where new vertices go.  False when
// no point can go there (off the map, or no place on the LineDef that a new
// vertex can take).
bool DrawPointAt(int mx, int my, int x0, int y0, int x1, int y1, int grid, const std::vector<DrawPoint> &pts,
                 DrawPoint *point);

// Whether point may follow the points so far: not when the LineDef from the
// last point would have length 0, run along or cross an existing LineDef or
// the shape's own lines without a point there, or when the first point
// would close a shape of fewer than three points.
bool DrawPointAllowed(const std::vector<DrawPoint> &pts, const DrawPoint &point);

// Whether adding point ends the shape: it closes on the first point, or it
// lies on existing geometry as the first point does (a line from wall to
// wall) and the path holds a LineDef that is not there yet.
bool DrawPointEndsShape(const std::vector<DrawPoint> &pts, const DrawPoint &point);

// Builds the shape of the points (the last one may be the first again,
// marked first): vertices, splits, LineDefs, and for a closed shape its
// Sector.  closed: the shape was ended by its last point, which closes it
// on itself or, through existing LineDefs, on existing geometry.  Returns the
// new Sector, or -1 for an open path; the new LineDefs go into *linedefs.
// Sets MadeChanges and MadeMapChanges when anything was built.
int BuildDrawnShape(const std::vector<DrawPoint> &pts, bool closed, SelPtr *linedefs);
