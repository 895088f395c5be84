// The texture and sprite choosers: the name chooser with a live preview,
// run in the 256-colour mode.
#include "textures/textures.h"

#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "memory/memory.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "wads/wads.h"

namespace {

// Runs the name chooser in the 256-colour mode.  On the temporary 320 x 200
// mode (or the 16-colour fall-back) the caller's position does not fit and
// is replaced by (tempx0, -1).
void ChooseWithPreview(int x0, int y0, int tempx0, const char *prompt, int listsize, const char *const *list,
                       int listdisp, char *name, int width, int height, NamePreviewHook hook) {
    HidePointer();
    SwitchToVGA256();
    if (!(GfxMode < 0 && !GfxPictureMode)) {
        x0 = tempx0;
        y0 = -1;
    }
    InputNameFromListWithFunc(x0, y0, prompt, listsize, list, listdisp, name, width, height, hook);
    SwitchToVGA16();
    ShowPointer();
}

} // namespace

void ChooseFloorTexture(int x0, int y0, const char *prompt, int listsize, const char *const *list,
                        char *name) {
    ChooseWithPreview(x0, y0, -1, prompt, listsize, list, 5, name, 64, 64, DisplayFloorTexture);
}

void ChooseWallTexture(int x0, int y0, const char *prompt, int listsize, const char *const *list,
                       char *name) {
    ChooseWithPreview(x0, y0, 0, prompt, listsize, list, 11, name, 256, 128, DisplayWallTexture);
}

int SortSprites(const void *a, const void *b) {
    return std::strcmp(*static_cast<const char *const *>(a), *static_cast<const char *const *>(b));
}

void ChooseSprite(int x0, int y0, const char *prompt, const char *sname) {
    // The sprites lie between the first S_START and the next S_END (or the
    // end of the directory).
    MDirPtr first = FindMasterDir(MasterDir, "S_START");
    if (first) first = first->next;
    int listsize = 0;
    for (MDirPtr m = first; m && std::strncmp(m->dir.name, "S_END", 8) != 0; m = m->next)
        listsize++;
    char **list = nullptr;
    if (listsize > 0) {
        list = static_cast<char **>(GetFarMemory(static_cast<uint32_t>(listsize) * sizeof(char *)));
        MDirPtr m = first;
        for (int n = 0; n < listsize; n++, m = m->next) {
            list[n] = static_cast<char *>(GetMemory(9));
            EntryName(list[n], m->dir.name);
        }
        std::qsort(list, static_cast<size_t>(listsize), sizeof(char *), SortSprites);
    }
    // Without any sprite the chooser starts empty (it offers nothing to pick).
    char name[9] = "";
    if (sname)
        std::strncpy(name, sname, 8);
    else if (listsize > 0)
        std::strcpy(name, list[0]);
    name[8] = '\0';
    ChooseWithPreview(x0, y0, 0, prompt, listsize, list, 11, name, 256, 128, DisplayPic);
    // The sprite chooser is a viewer: the name the user ended on is dropped.
    for (int n = 0; n < listsize; n++)
        FreeMemory(list[n]);
    if (list) FreeFarMemory(list);
}

void ViewSprites(const char *startname) {
    InitGfx();
    ChooseSprite(-1, -1, "Sprite viewer", startname);
    TermGfx();
}
