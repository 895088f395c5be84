// Entering the map editor.  The editor itself is not built yet.
#include "edit/edit.h"

#include <cstdio>

void EditLevel(int, int, Bool) {
    std::printf("[The level editor is not available yet.]\n");
}
