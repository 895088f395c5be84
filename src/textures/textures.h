// The texture and sprite browser: drawing flats, pictures and composed wall
// textures straight out of the WAD files, and choosing textures and sprites
// by name with a live preview.
#pragma once

// Preview hooks of the name chooser.  Each draws the named graphic into the
// screen rectangle (x0, y0)-(x1, y1) (inclusive corners) with palette
// indices as stored; the game palette must already be loaded.

// Draws the flat texname as one 64 x 64 block with its top-left corner at
// (x0, y0); a flat that is not in the master directory shows as a dark grey
// cross over the rectangle.
void DisplayFloorTexture(int x0, int y0, int x1, int y1, const char *texname);

// Draws the picture (sprite or wall patch) picname with its top-left corner
// at (x0, y0), whatever its own offsets, clipped to the rectangle.  Returns
// at once when a key is waiting; a missing picture shows as a dark grey
// cross.
void DisplayPic(int x0, int y0, int x1, int y1, const char *picname);

// Draws the wall texture texname from its patches inside the rectangle, and
// its size as "WxH" in the label box to the left of the rectangle (at
// (x0 - 171, y0 + 40), where the name chooser leaves room for it).  Returns
// at once when a key is waiting.
void DisplayWallTexture(int x0, int y0, int x1, int y1, const char *texname);

// Stores the width and height of the wall texture texname (looked up in
// TEXTURE1, then TEXTURE2, ignoring case, over 8 characters), or -1 and -1
// when there is no such texture.
void GetWallTextureSize(int *xsize_r, int *ysize_r, const char *texname);

// Choosers.  Each switches to the 256-colour mode for the time of the
// dialog and back afterwards.  `name` is the current name in and the chosen
// one out (empty when the user cancelled); it must have room for 8
// characters and the terminator.  `list` is ascending (WTexture, FTexture).
void ChooseFloorTexture(int x0, int y0, const char *prompt, int listsize, const char *const *list,
                        char *name);
void ChooseWallTexture(int x0, int y0, const char *prompt, int listsize, const char *const *list, char *name);

// Lets the user browse every sprite of the master directory (the entries
// between S_START and S_END), starting at sname (cut to 8 characters) or at
// the first sprite when sname is null.  Nothing is returned.
void ChooseSprite(int x0, int y0, const char *prompt, const char *sname);

// Comparison of two sprite names for sorting (a and b point to char *):
// byte-wise, upper and lower case differ.
int SortSprites(const void *a, const void *b);

// The prompt's sprite viewer: opens graphics, runs the sprite chooser from
// startname (or the first sprite when null) and returns to text mode.
void ViewSprites(const char *startname);
