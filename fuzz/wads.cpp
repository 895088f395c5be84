// Opening a main WAD and patch WADs and merging their directories, then
// everything that reads the merged directory as a whole: the listings and
// building a new main WAD and a compound patch WAD from it.
//
// Input: up to four files separated by "#WAD#"; the first is the main WAD.
#include <cstdio>

#include "fuzz/fuzz.h"
#include "wads/wads.h"

int FuzzWads(const uint8_t *data, size_t size) {
    std::vector<fuzz::Bytes> files = fuzz::SplitFiles(data, size, 4);
    fuzz::Run([&] {
        fuzz::OpenWads(files);
        ListMasterDirectory(stdout);
        for (WadPtr w = WadFileList; w; w = w->next)
            ListFileDirectory(stdout, w);
        // The first entry of each kind of name, as the prompt's D command.
        int dumps = 0;
        for (MDirPtr m = MasterDir; m && dumps < 4; m = m->next, dumps++) {
            char name[9];
            EntryName(name, m->dir.name);
            DumpDirectoryEntry(stdout, name);
        }
        BuildNewMainWad("NEWMAIN.WAD", 0);
        if (WadFileList && WadFileList->next) BuildNewMainWad("GROUP.WAD", 1);
    });
    return 0;
}

TALVERIN_FUZZ_TARGET(FuzzWads)
