// The 3D preview: the level in memory seen from inside, drawn the way the
// game draws it (walls front to back by a BSP of the preview's own, floors
// and ceilings in spans, the sky, the light tables of COLORMAP, sprites).
//
// The preview works on copies: building its BSP adds no vertex to the level
// and changes none of the level's arrays or change flags.
#pragma once

#include <cstdint>

#include "zelk/talverin.h"

// Opens the preview from the editor: at the current Thing, facing its angle,
// when the mode is Things and a Thing is current, else at the map point
// under the pointer facing north.  Outside every Sector, and in the
// 16-colour mode, a message says why and nothing opens.  Returns when the
// user leaves; after Enter the map is centred on the camera's place.
void Preview3D(int editmode, int curobject);

// ---- The renderer itself (for the tests and the benchmark) ------------------

// Where the eye is: map coordinates, the height of the eye and the binary
// angle of the view (0 east, 16384 north).
struct PreviewCamera {
    double x = 0, y = 0, z = 0;
    uint16_t angle = 0;
};

// Prepares the level in memory for drawing: the BSP, the sides, the Sectors,
// the light tables and the graphics caches.  False (nothing prepared) when
// the level has no LineDef that can be drawn.
bool PreviewPrepare();
// Releases what PreviewPrepare made.  Safe to call at any time.
void PreviewRelease();

// The Sector the game puts the point in (through the BSP), -1 when none.
int PreviewSectorAt(double x, double y);

// Draws the view into width x height palette indices, row by row.  The
// picture is the game's: 90 degrees across a 4:3 picture whose width is
// min(width, fullheight * 4 / 3), fullheight being the height of the whole
// screen the view sits in (the view may be shorter by a status line); a
// wider picture shows more at the sides.
void PreviewRender(const PreviewCamera &cam, uint8_t *out, int width, int height, int fullheight);

// The palette index that marks a missing texture or flat.
uint8_t PreviewMissingColour();
