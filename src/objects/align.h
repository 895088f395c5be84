// Texture alignment, offered by the miscellaneous-operations menu.  As for
// the Sector operations (objects/sectorops.h), a problem the user can fix is
// reported in a message box after a beep.
#pragma once

#include "objects/objects.h"

// The ceiling height from which the SideDef's textures hang: that of its
// own Sector, or of the Sector on the other side of its LineDef when that
// ceiling lies strictly between the own floor and ceiling.  0 when the
// SideDef has no Sector; another side without a Sector is ignored.
int GetTextureRefHeight(int sidedef);
// Sets the vertical offsets of the listed SideDefs so that their textures
// line up with those of the first one.  The list is emptied.
void AlignTexturesY(SelPtr *sdlist);
// Asks how to align (menu, and the initial offset for some choices), then
// sets the horizontal offsets along the chain of LineDefs whose sides are
// listed, carrying the length of the wall modulo the texture's width.  The
// list is consumed as far as the alignment got; the caller discards the
// rest.
void AlignTexturesX(SelPtr *sdlist);
