// Entering and leaving the editor for one level, choosing the level, and
// choosing the file to save it into.
#include "edit/edit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/gfx.h"
#include "levels/levels.h"
#include "levels/save.h"
#include "memory/memory.h"
#include "menus/menus.h"
#include "mouse/mouse.h"
#include "platform/system.h"
#include "wads/wads.h"
#include "zelk/zelk.h"

namespace {

// Two file names name one file: equal without regard to case, or reaching
// the same existing file.
bool SameFile(const char *a, const char *b) {
    return PlatformCompareNoCase(a, b) == 0 || PlatformSameFile(a, b);
}

// The backup name of a file name: the part from the last "." replaced by
// ".BAK", or ".BAK" appended when there is no ".".
std::string BackupName(const char *name) {
    std::string s = name;
    size_t dot = s.rfind('.');
    // A dot before the last path separator belongs to a folder name.
    size_t slash = s.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) s.erase(dot);
    return s + ".BAK";
}

// The open WAD file that the answer names, or none.
WadPtr OpenWadNamed(const char *name) {
    for (WadPtr w = WadFileList; w; w = w->next)
        if (SameFile(w->filename, name)) return w;
    return nullptr;
}

// Whether the backup of w could be made without touching a file that is
// still read: it must be neither the answer itself nor another open WAD.
bool BackupIsFree(WadPtr w, const char *answer, const std::string &backup) {
    if (SameFile(backup.c_str(), answer)) return false;
    for (WadPtr o = WadFileList; o; o = o->next)
        if (o != w && SameFile(o->filename, backup.c_str())) return false;
    return true;
}

// Why a save into the name would fail, for the message box; null when it
// would not.
const char *SaveProblem(const char *name) {
    switch (PlatformCheckFileBeside(name)) {
    case PLATFORM_FILE_OK:
        return nullptr;
    case PLATFORM_FILE_FOLDER:
        return "it is a folder";
    case PLATFORM_FILE_SPECIAL:
        return "it is a device or a FIFO, not a file";
    case PLATFORM_FILE_DANGLING:
        return "it is a link to nothing";
    case PLATFORM_FILE_NO_FOLDER:
        return "its folder does not exist";
    case PLATFORM_FILE_READ_ONLY:
        return "the file is read-only";
    default:
        return "no new file can be created in its folder";
    }
}

// Tells the user why the answer cannot be used; the dialog then asks again.
void RefuseName(const char *name, const char *why) {
    char line[120];
    std::snprintf(line, sizeof line, "Unable to open file \"%s\": %s.", name, why);
    // A line wider than the screen names the problem only.
    if (8 * static_cast<int>(std::strlen(line)) + 22 > ScrMaxX)
        std::snprintf(line, sizeof line, "Unable to open this file: %s.", why);
    Beep();
    Notify(-1, -1, line, "Please choose another name for the new WAD file.");
}

} // namespace

void EditLevel(int episode, int mission, Bool newlevel) {
    ReadWTextureNames();
    ReadFTextureNames();
    InitGfx();
    CheckMouseDriver();
    if (episode < 1 || mission < 1) SelectLevel(&episode, &mission);
    if (episode > 0 && mission > 0) {
        ClearScreen();
        ReadLevelData(episode, mission);
        if (newlevel) {
            ForgetLevelData();
            MapMinX = MapMinY = -4000;
            MapMaxX = MapMaxY = 4000;
            // The empty level matches none of the derived entries (VERTEXES,
            // SEGS, NODES, ...) of the level it replaces, which a save
            // without changed geometry would copy: like a level whose
            // vertices the loader renumbered, it counts as changed geometry.
            VerticesRenumbered = 1;
        }
        LogMessage(": Editing E%dM%d...\n", episode, mission);
        EditorLoop(episode, mission);
        LogMessage(": Finished editing E%dM%d...\n", episode, mission);
        TermGfx();
        ForgetLevelData();
        Level = nullptr;
    } else
        TermGfx();
    ForgetWTextureNames();
    ForgetFTextureNames();
}

void SelectLevel(int *episode, int *mission) {
    std::vector<const char *> names;
    for (MDirPtr m = MasterDir; m; m = m->next)
        if (m->dir.size == 0 && IsLevelName(m->dir.name)) names.push_back(m->dir.name);
    // The chooser expects its list in ascending order; patch WADs append new
    // levels at the end of the directory.
    std::sort(names.begin(), names.end(), [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
    if (*episode < 1) *episode = 1;
    if (*mission < 1) *mission = 1;
    char answer[16];
    std::memset(answer, 0, sizeof answer);
    std::snprintf(answer, sizeof answer, "E%dM%d", *episode, *mission);
    InputNameFromList(-1, -1, "Select an episode and a mission number:", static_cast<int>(names.size()),
                      names.data(), answer);
    if (answer[0])
        std::sscanf(answer, "E%dM%d", episode, mission);
    else
        *episode = *mission = 0;
}

char *GetWadFileName(int episode, int mission) {
    char *name = static_cast<char *>(GetMemory(80));
    std::memset(name, 0, 80);
    if (Level && Level->wadfile && std::strcmp(Level->wadfile->filename, MainWad) != 0)
        std::snprintf(name, 80, "%s", Level->wadfile->filename);
    else
        std::snprintf(name, 80, "E%dM%d.WAD", episode, mission);
    // Files that no master entry names any more (the backup of an earlier
    // save, say) are closed, so they no longer count as in use.
    CloseUnusedWadFiles();
    for (;;) {
        do
            InputFileName(-1, -1, "Name of the new WAD file:", 79, name);
        while (name[0] && SameFile(name, MainWad));
        if (!name[0]) {
            FreeMemory(name);
            return nullptr;
        }
        if (const char *why = SaveProblem(name)) {
            RefuseName(name, why);
            continue;
        }
        WadPtr w = OpenWadNamed(name);
        if (!w) return name;
        std::string backup = BackupName(w->filename);
        if (BackupIsFree(w, name, backup)) {
            // The save renames the file only once the new one is complete.
            SetSaveBackup(w, name, backup.c_str());
            return name;
        }
        // Renaming would replace or delete a file that is still read.
        char line[120];
        std::snprintf(line, sizeof line, "The file \"%s\" is in use.", backup.c_str());
        Beep();
        Notify(-1, -1, line, "Please choose another name for the new WAD file.");
    }
}
