// Object operations: the primitive changes of the level (inserting objects)
// and the geometric lookups on LineDefs and Sectors.
#pragma once

#include "zelk/talverin.h"

// Appends one object of kind objtype; its number is the new count - 1.
// copyfrom names an object of the same kind whose properties it takes, -1
// gives a blank object with the default values, and for a Vertex -2 places
// it at exactly (xpos, ypos) without snapping or widening the map bounds (the
// node builder's split points).  A kind without an array, or an array already
// holding 32767 objects, gets a beep and nothing is inserted.
void InsertObject(int objtype, int copyfrom, int xpos, int ypos);
// InsertObject, and whether the object was made: a full array (32767
// objects) refuses it with a beep, and the caller must then not touch the
// last object, which is an old one.
bool InsertedObject(int objtype, int copyfrom, int xpos, int ypos);

// IsLineDefInside, which the BLOCKMAP needs too, is in levels/levels.h.

// The Sector found by geometry on the given side of LineDef ld1 (firstside 1:
// its first side, any other value: its second side), or -1.
int GetOppositeSector(int ld1, int firstside);

// The ray GetOppositeSector casts from the middle of a LineDef, for callers
// that offer it only some of the LineDefs (in number order) and must get the
// same answer: start it, try each candidate, then take the result.
struct OppositeRay {
    int ld1, x1, y1, dx1, dy1;
    bool vertical, growing;
    int bestld;
    int64_t bestdist, bestmdist;
};
void OppositeRayStart(OppositeRay *ray, int ld1, int firstside);
void OppositeRayTry(OppositeRay *ray, int ld2);
int OppositeRayResult(const OppositeRay *ray);

// ---------------------------------------------------------------------------
// Selection lists, picking and highlighting; deleting, copying, moving,
// rotating and scaling; vertex and LineDef operations.
//
// Every operation here declares the level arrays it reads with
// ObjectsNeeded and reads the array pointers from the globals again after
// anything that may allocate (adding to a list included), because the
// swapper may move any array at any allocation.
// ---------------------------------------------------------------------------

// One entry of a list of object numbers: newest first, each number at most
// once.  A list does not know the kind of its objects; callers pass it along.
struct SelectionList;
typedef SelectionList *SelPtr;
struct SelectionList {
    SelPtr next;    // null at the end of the list
    int16_t objnum; // never negative
};

// True if some entry holds objnum.
Bool IsSelected(SelPtr list, int objnum);
// Adds objnum at the front; callers that might add a number twice test
// IsSelected first.  A negative number is a fatal BUG.
void SelectObject(SelPtr *list, int objnum);
// Removes the first entry, counted from the front, that holds objnum.
void UnSelectObject(SelPtr *list, int objnum);
// Frees every entry; the list becomes null.
void ForgetSelection(SelPtr *list);

// Highest valid object number of the kind, or -1.
int GetMaxObjectNum(int objtype);
// The object of the kind (Things, LineDefs, Vertexes, Sectors) picked by the
// map rectangle (x0, y0)-(x1, y1), given in any corner order; -1 if none.
int GetCurObject(int objtype, int x0, int y0, int x1, int y1);
// A new list (owned by the caller) of the objects inside the rectangle.
SelPtr SelectObjectsInBox(int objtype, int x0, int y0, int x1, int y1);
// Draws the highlight of one object in exclusive-or mode, so that drawing
// it twice removes it.  Colour 12 marks related objects and stops there.
void HighlightObject(int objtype, int objnum, int color);
// HighlightObject(objtype, n, 2) for every entry, front to back.
void HighlightSelection(int objtype, SelPtr list);

// Deletes one object with its dependants, renumbering every reference:
// a Vertex takes its LineDefs along, a LineDef its SideDefs (except one that
// another LineDef still uses), a Sector its SideDefs.  Sets MadeChanges, and
// MadeMapChanges for Vertexes, LineDefs and SideDefs.
void DeleteObject(int objtype, int objnum);
// Deletes every listed object with its dependants; the list is empty after.
void DeleteObjects(int objtype, SelPtr *list);
// Duplicates the listed objects in place (with their Vertexes, SideDefs and
// LineDefs as the kind requires); each entry then names its copy.  An array
// that is full (32767 objects) stops the copying with a beep; what was
// copied stays consistent.
void CopyObjects(int objtype, SelPtr obj);
// Moves the listed objects by the distance from the reference point to
// (newx, newy), snapped to grid when grid > 0; with a null list it only sets
// the reference point (returns true).  Returns false when nothing had to
// move.  A move that would take a coordinate outside -32768..32767 is
// refused and nothing moves: the first refusal of a drag beeps and explains
// in a message box and returns true (the map must be redrawn over the box);
// later refusals in the same drag return false quietly.
Bool MoveObjectsToCoords(int objtype, SelPtr obj, int newx, int newy, int grid);
// The representative map position of an object; left unchanged for kinds
// without one.
void GetObjectCoords(int objtype, int objnum, int *xpos, int *ypos);
// Centres the view on an object and zooms in until the pointer picks it.
void GoToObject(int objtype, int objnum);
// Rotates (radians, counter-clockwise) and scales the listed objects about
// their centre.  Refused with a message, nothing changed, when a coordinate
// would leave -32768..32767.
void RotateAndScaleObjects(int objtype, SelPtr obj, double angle, double scale);
// Inserts `sides` blank Vertexes on a circle around (centerx, centery),
// counter-clockwise from due east.  Returns false, with nothing inserted,
// when a Vertex would lie outside -32768..32767 (with a message) or the
// Vertexes would not fit in the array (with a beep); callers must then not
// build anything on the Vertexes.
Bool InsertPolygonVertices(int centerx, int centery, int sides, int radius);

// The smallest tag >= 1 that no LineDef and no Sector uses.
int FindFreeTag();
// Exchanges the sides of the listed LineDefs, and with swapvertices also
// their ends.
void FlipLineDefs(SelPtr obj, Bool swapvertices);
// Deletes each listed Vertex that is the end of exactly one LineDef and the
// start of exactly one other, joining the two LineDefs.
void DeleteVerticesJoinLineDefs(SelPtr obj);
// Merges the listed Vertexes into the first one; the list is emptied.
void MergeVertices(SelPtr *list);
// Merges moved Vertexes with Vertexes at the same place, splits LineDefs
// that they lie on and merges LineDefs that become superimposed, asking
// first unless Expert is set.  True if anything was found.
Bool AutoMergeVertices(SelPtr *list);
// Splits each listed LineDef in two at a new Vertex in its middle.
void SplitLineDefs(SelPtr obj);
