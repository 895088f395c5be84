// Graphics layer: graphics modes, the game palette, the sixteen colour
// numbers, screen drawing, and the map view with drawing in map coordinates.
//
// Colours are always named by the PC's sixteen colour numbers (gfx/colours.h); in
// 256-colour modes they are translated to entries of the game palette.  Raw
// palette indices above 15 pass through unchanged.  The write mode, line
// thickness, single pixels, image blocks and the drawing window come
// straight from the platform (platform/display.h, included here).
#pragma once

#include "gfx/colours.h"
#include "gfx/geometry.h"
#include "platform/display.h"
#include "zelk/talverin.h"

// ---- Graphics modes and screen ----------------------------------------------

// 0: text mode.  2: the 16-colour VGA mode.  Negative: a 256-colour mode
// with the game palette, minus the driver's mode number.
extern int16_t GfxMode;
// Set while the temporary 320 x 200 picture mode of SwitchToVGA256 is on
// (a 640 x 400 editing mode has GfxMode -1 too, but is not that mode).
extern Bool GfxPictureMode;
// Largest valid coordinates of the current mode and their halves.
extern int ScrMaxX, ScrMaxY, ScrCenterX, ScrCenterY;

void InitGfx();
void TermGfx();
int SwitchToVGA256();
int SwitchToVGA16();

// For tests: back to the state at program start (text mode, no driver
// chosen or registered by this module yet).
void GfxResetForTests();
// The mouse pointer's limits to the whole screen.
void ResetMouseLimits();

void SetColor(int color);
int TranslateToDoomColor(int color);
void SetDoomPalette(int playpalnum);

void ClearScreen();
void DrawScreenLine(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenBox(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenBox3D(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenBoxHollow(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenMeter(int Xstart, int Ystart, int Xend, int Yend, float value);
// Formats like printf (at most 119 characters are drawn).  A negative
// Xstart means the x of the previous call, a negative Ystart 10 pixels below
// the previous call's y.
void DrawScreenText(int Xstart, int Ystart, const char *msg, ...) TVR_PRINTF(3, 4);
// A circle in screen coordinates, in the current colour.
void DrawScreenCircle(int x, int y, int r);

// ---- Map view ---------------------------------------------------------------

// Screen pixels per map unit; the map point at the screen centre; the
// pointer in screen pixels.
extern float Scale;
extern int OrigX, OrigY;
extern int PointerX, PointerY;

// Map and screen coordinates.  Differences are formed in 16 bits, then
// scaled and truncated toward zero.  Results are not wrapped: a screen
// position far off the screen stays far off, and a map position beyond the
// 16-bit range near the map's edge is returned as it is (callers that store
// it check it).
int MapToScreenX(int mapx);
int MapToScreenY(int mapy);
int ScreenToMapX(int scrx);
int ScreenToMapY(int scry);
// The map point under the pointer.
int PointerMapX();
int PointerMapY();
// The map rectangle around the pointer that pickers search: its first corner
// has the smaller x and the larger y.
void GetPickBox(int *x0, int *y0, int *x1, int *y1);

void CenterMapAroundCoords(int xpos, int ypos);
// One step of the zoom ladder (..., 1/3, 1/2, 1, 2, 4): the scale after it.
float ZoomStepIn(float scale);
float ZoomStepOut(float scale);
// The limits callers test before a step.
Bool CanZoomIn();
Bool CanZoomOut();
// Sets Scale, keeping the map point under the pointer under it.
void ZoomAroundPointer(float newscale);

void DrawMapLine(int mapXstart, int mapYstart, int mapXend, int mapYend);
void DrawMapCircle(int mapXcenter, int mapYcenter, int mapRadius);
void DrawMapVector(int mapXstart, int mapYstart, int mapXend, int mapYend);
// The same from screen coordinates (those MapToScreenX/Y give).
void DrawScreenVector(int scrXstart, int scrYstart, int scrXend, int scrYend);
void DrawMapArrow(int mapXstart, int mapYstart, unsigned angle);
// The program's own pointer in exclusive-or mode: an X, or rulers.
void DrawPointer(int rulers);
