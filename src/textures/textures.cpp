// The texture and sprite browser.  The sprite chooser is not built yet.
#include "textures/textures.h"

#include <cstdio>

void ViewSprites(const char *) {
    std::printf("[The sprite viewer is not available yet.]\n");
}
