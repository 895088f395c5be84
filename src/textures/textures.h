// The texture and sprite browser.
#pragma once

// The sprite viewer of the command prompt: opens graphics, lets the user
// browse the sprites starting at startname (or the first one when null), and
// returns to the text screen.
void ViewSprites(const char *startname);
